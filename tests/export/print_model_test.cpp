/*
 * Checks that drawn elements become printable meshes: closed shells, turned outwards, with the
 * right volume and size. The tests of buildPrintModel fill a Builder list, recompute it, build the
 * model and use bodyOf to find the body that belongs to an element's list position. The shape
 * tests skip the list and call the mesh functions directly on a body that already has one part. In
 * both groups checkShell supplies the edge counts and the volume, which are compared with values
 * from geometry formulas or from the program's own volume measurement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "export/mesh_shapes.h"
#include "export/print_model.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/spheres.h"
#include "model/list_edits.h"
#include "scene/drawn_geometry.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;
constexpr double PI = std::numbers::pi;

// The mean of the vertices, not the centre of mass; for a convex body it still lies inside, which
// is what facesOutwards needs. A body without vertices would divide by zero.
Vec3 centroid(const MeshBody& body) {
    Vec3 c;
    for (Vec3 p : body.positions)
        c = c + p;
    return (1.0 / static_cast<double>(body.positions.size())) * c;
}

// Every triangle of a convex body faces away from its centre.
bool facesOutwards(const MeshBody& body) {
    const Vec3 c = centroid(body);
    for (const MeshPart& part : body.parts)
        for (const MeshTriangle& t : part.triangles) {
            // The corner order gives the triangle's normal, which must point the same way as the
            // line from the centre to the triangle's middle. On a body with a hollow or a bend
            // this can fail although the shell is right, so the shape tests further down rely on a
            // positive volume instead.
            const Vec3 a = body.positions[t.position[0]];
            const Vec3 b = body.positions[t.position[1]];
            const Vec3 d = body.positions[t.position[2]];
            const Vec3 middle = (1.0 / 3.0) * (a + b + d);
            // Written as a negated comparison so that a triangle without area, or a coordinate
            // that is not a number, also counts as a failure.
            if (!(dot(cross(b - a, d - a), middle - c) > 0.0))
                return false;
        }
    return true;
}

// Returns nullptr when the element has no body, which the tests use to show that it was left out.
// The pointer leads into the model, so the model must outlive it.
const MeshBody* bodyOf(const PrintModel& model, int position) {
    for (const MeshBody& body : model.bodies)
        if (body.elementPosition == position)
            return &body;
    return nullptr;
}

// Pairs a solid's element type with the type of the element that measures its volume.
struct SolidCase {
    int32_t type;
    int32_t volumeMeasure;
    std::size_t faces;
};

class RegularSolidModel : public testing::TestWithParam<SolidCase> {};

// Each solid, off the axes and tilted, comes out as one closed shell turned outwards whose
// volume is the solid's own volume measurement.
TEST_P(RegularSolidModel, IsWatertightWithTheSolidsOwnVolume) {
    const SolidCase c = GetParam();
    Builder b;
    PointElement* v0 = b.point(2.3, -0.7, 1.1);
    StraightElement* axis = straight(b, ET_LINE, {1.0, 0.5, 0.2}, {1.4, 0.1, 1.9});
    for (auto& e : makePolyhedron(c.type, v0, axis, {1, 0, 0x00C08000}, {2, 0, 0x000000FF}))
        b.list.append(std::move(e));
    // The solid is the first element makePolyhedron returns and was appended right after the axis;
    // its faces follow it in the list.
    Element* solid = axis->next();
    Element* volume = b.add(c.volumeMeasure, {solid});
    // Both the measured value and the geometry the model is built from come from this step, so it
    // has to run before either is read.
    b.recompute();
    ASSERT_TRUE(volume->defined);
    const double expected = static_cast<NumberElement*>(volume)->value;

    // Lengths grow with the scale and volumes with its cube: at 10 mm per unit the expected volume
    // is 1000 times the measured one. The tolerance grows along with it and stays at one
    // millionth.
    for (double scale : {1.0, 10.0}) {
        PrintOptions options;
        options.millimetresPerUnit = scale;
        const PrintModel model = buildPrintModel(b.list, options);
        const MeshBody* body = bodyOf(model, b.list.positionOf(solid));
        ASSERT_NE(body, nullptr);
        const ShellCheck shell = checkShell(*body);
        EXPECT_TRUE(shell.watertight())
            << shell.openEdges << " open, " << shell.overusedEdges << " overused";
        EXPECT_EQ(shell.degenerate, 0u);
        EXPECT_TRUE(facesOutwards(*body));
        EXPECT_NEAR(shell.volume, expected * scale * scale * scale,
                    1e-6 * expected * scale * scale * scale);
        // The faces, each a polygon of its own as well, are not also plates.
        for (Element* e = solid->next(); e; e = e->next()) {
            if (e->type == ET_POLYGON) {
                EXPECT_EQ(bodyOf(model, b.list.positionOf(e)), nullptr);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FiveSolids, RegularSolidModel,
                         testing::Values(SolidCase{ET_TETRAHEDRON, ET_TETRAHEDRON_VOLUME, 4},
                                         SolidCase{ET_CUBE, ET_CUBE_VOLUME, 6},
                                         SolidCase{ET_OCTAHEDRON, ET_OCTAHEDRON_VOLUME, 8},
                                         SolidCase{ET_DODECAHEDRON, ET_DODECAHEDRON_VOLUME, 12},
                                         SolidCase{ET_ICOSAHEDRON, ET_ICOSAHEDRON_VOLUME, 20}));

// A solid with a face hidden is no longer closed: its shown faces become plates.
TEST(PrintModel, SolidWithAHiddenFaceGivesItsFacesAsPlates) {
    Builder b;
    PointElement* v0 = b.point(1, 0, 0);
    StraightElement* axis = straight(b, ET_LINE, {0, 0, 0}, {0, 0, 1});
    for (auto& e : makePolyhedron(ET_CUBE, v0, axis, {1, 0, 0x00C08000}, {2, 0, 0x000000FF}))
        b.list.append(std::move(e));
    b.recompute();
    Element* solid = axis->next();
    // The cube's elements were appended last, so the tail of the list is one of its faces.
    Element* lastFace = b.list.tail();
    lastFace->visible = 0;
    const PrintModel model = buildPrintModel(b.list, {});
    EXPECT_EQ(bodyOf(model, b.list.positionOf(solid)), nullptr);
    int plates = 0;
    for (Element* e = solid->next(); e; e = e->next())
        if (e->type == ET_POLYGON && bodyOf(model, b.list.positionOf(e)))
            ++plates;
    // Six faces less the hidden one.
    EXPECT_EQ(plates, 5);
}

TEST(PrintModel, SphereIsAClosedBallWithinOnePercentOfItsVolume) {
    // With the default options these become balls of radius 0.5, 20 and 300 mm, so the mesh has to
    // stay accurate over a wide range of sizes.
    for (double radius : {0.05, 2.0, 30.0}) {
        Builder b;
        Element* centre = b.point(1, 2, 3);
        Element* surface = b.point(1, 2, 3 + radius);
        auto* sphere = b.add<SphereElement>(ET_SPHERE, {centre, surface});
        // Shown points get bodies of their own, which would break the count of exactly one body
        // below.
        centre->visible = surface->visible = 0;
        b.recompute();
        const PrintModel model = buildPrintModel(b.list, {});
        ASSERT_EQ(model.bodies.size(), 1u);
        const MeshBody& body = model.bodies[0];
        EXPECT_EQ(body.elementPosition, b.list.positionOf(sphere));
        const ShellCheck shell = checkShell(body);
        EXPECT_TRUE(shell.watertight());
        EXPECT_TRUE(facesOutwards(body));
        const double r = radius * 10.0;
        const double v = 4.0 / 3.0 * PI * r * r * r;
        EXPECT_NEAR(shell.volume, v, 0.01 * v) << "radius " << radius;
        EXPECT_FLOAT_EQ(body.parts[0].opacity, SPHERE_OPACITY);
    }
}

TEST(PrintModel, HiddenAndUndefinedElementsAreLeftOut) {
    Builder b;
    Element* shown = b.point(0, 0, 0);
    Element* hidden = b.point(1, 0, 0);
    hidden->visible = 0;
    Element* a = b.point(2, 0, 0);
    // The polygon is at position 3, after the three points at 0, 1 and 2; the numbers passed to
    // bodyOf below rest on this order.
    Element* polygon = b.add(ET_POLYGON, {shown, hidden, a}); // collinear: undefined
    b.recompute();
    ASSERT_FALSE(polygon->defined);
    const PrintModel model = buildPrintModel(b.list, {});
    EXPECT_NE(bodyOf(model, 0), nullptr);
    EXPECT_EQ(bodyOf(model, 1), nullptr);
    EXPECT_NE(bodyOf(model, 2), nullptr);
    EXPECT_EQ(bodyOf(model, 3), nullptr);
    // The model is a temporary that lives until the end of this statement; the pointer is compared
    // with null and not followed.
    EXPECT_NE(bodyOf(buildPrintModel(b.list, {}, /*showHidden=*/true), 1), nullptr);
}

// The shapes every element is made of: closed, turned outwards, and as voluminous as the
// shape they stand for.
struct ShapeCase {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    void (*make)(MeshBody&);
    double volume; // < 0: only positive
};

MeshBody oneBody(void (*make)(MeshBody&)) {
    MeshBody body;
    // The shape functions are told to use part 0, so it has to exist before make runs.
    body.parts.push_back({0x00FF0000, 1.0f, {}});
    make(body);
    return body;
}

const ShapeCase SHAPES[] = {
    {"straight rod",
     [](MeshBody& b) {
         // A 3-4-5 triangle makes the rod 5 long, slanted to the axes; its volume is pi * 0.5 *
         // 0.5 * 5, about 3.93.
         const Vec3 chain[] = {{0, 0, 0}, {3, 4, 0}};
         mesh::addTube(b, 0, chain, 0.5, 16);
     },
     PI * 0.25 * 5.0},
    {"rod with a sharp turn and repeated points",
     [](MeshBody& b) {
         // The repeated first point gives a segment without a direction, and at (4, 0, 0) the path
         // turns back by about 173 degrees. The rod runs close to itself there, so no simple
         // formula gives its volume.
         const Vec3 chain[] = {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {0, 0.5, 0}, {0, 0.5, 3}};
         mesh::addTube(b, 0, chain, 0.3, 12);
     },
     -1},
    {"ball",
     [](MeshBody& b) {
         mesh::addBall(b, 0, {1, 1, 1}, 2.0, 20);
     },
     4.0 / 3.0 * PI * 8.0},
    {"ring",
     [](MeshBody& b) {
         // A ring of radius 5 and tube radius 0.5 has the volume 2 * pi^2 * 5 * 0.25, about 24.7.
         // The axis (0, 0.6, 0.8) already has length 1.
         mesh::addTorus(b, 0, {0, 0, 1}, {0, 0.6, 0.8}, 5.0, 0.5, 64, 16);
     },
     2.0 * PI* PI * 5.0 * 0.25},
    {"arrow",
     [](MeshBody& b) {
         // Of the length 10 the head takes 3, leaving a shaft of 7. Shaft and cone together make
         // 1.75 pi + pi, about 8.64.
         mesh::addArrow(b, 0, {0, 0, 0}, {0, 0, 10}, 0.5, 1.0, 3.0, 16);
     },
     PI * 0.25 * 7.0 + PI * 1.0 * 3.0 / 3.0},
    {"arrow shorter than its head",
     [](MeshBody& b) {
         // The arrow is about 1.41 long and its head is asked to be 3, so the head cannot keep its
         // full length.
         mesh::addArrow(b, 0, {0, 0, 0}, {1, 1, 0}, 0.5, 1.0, 3.0, 16);
     },
     -1},
    {"L-shaped plate",
     [](MeshBody& b) {
         // The area is 3 * 1 + 1 * 2 = 5. The corner at (1, 1) points inwards, so triangles that
         // assume a convex outline could cover the notch.
         const Vec3 l[] = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
         mesh::addSlab(b, 0, l, 0.2);
     },
     5.0 * 0.2},
    {"plate turned clockwise with a closing vertex",
     [](MeshBody& b) {
         // The last vertex repeats the first and must not add an edge of length zero. The plate is
         // 2 wide and sqrt(5) deep, which the expected volume writes as 4 * sqrt(1.25).
         const Vec3 q[] = {{0, 0, 0}, {0, 2, 1}, {2, 2, 1}, {2, 0, 0}, {0, 0, 0}};
         mesh::addSlab(b, 0, q, 0.5);
     },
     4.0 * std::sqrt(1.25) * 0.5},
};

class ShapeShells : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeShells, AreClosedAndOutward) {
    const ShapeCase c = GetParam();
    const MeshBody body = oneBody(c.make);
    // The volume is signed by the winding, as the positive bound below implies: a shell turned
    // inside out fails even where no exact figure is given. A plain 16-gon inscribed in a circle
    // has about 0.974 of its area, so a rod built that way would miss the one percent allowed
    // here.
    const ShellCheck shell = checkShell(body);
    EXPECT_TRUE(shell.watertight())
        << c.name << ": " << shell.openEdges << " open, " << shell.overusedEdges << " overused";
    EXPECT_EQ(shell.degenerate, 0u) << c.name;
    if (c.volume > 0)
        EXPECT_NEAR(shell.volume, c.volume, 0.01 * c.volume) << c.name;
    else
        EXPECT_GT(shell.volume, 0.0) << c.name;
    for (const Vec3& n : body.normals)
        EXPECT_NEAR(dot(n, n), 1.0, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeShells, testing::ValuesIn(SHAPES));

// A flat 4 × 4 grid of cells with the given cells left out, thickened by 0.1.
MeshBody flatGrid(std::vector<std::pair<int, int>> missing, bool wrap = false) {
    // Five rows and columns of points enclose 4 * 4 cells. Points are stored row by row, and so
    // are the cell flags, where cell (i, j) is at i * cellColumns() + j.
    mesh::SurfaceGrid grid;
    grid.rows = 5;
    grid.columns = 5;
    grid.wrapColumns = wrap;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            grid.points.push_back({static_cast<double>(i), static_cast<double>(j), 0});
    // Row and column counts and the wrap flag are set before this, since the number of cells is
    // taken from the grid itself.
    grid.cellValid.assign(static_cast<std::size_t>(grid.cellRows() * grid.cellColumns()), 1);
    for (auto [i, j] : missing)
        grid.cellValid[static_cast<std::size_t>(i * grid.cellColumns() + j)] = 0;
    MeshBody body;
    body.parts.push_back({0, 1.0f, {}});
    mesh::addThickSurface(body, 0, grid, 0.1);
    return body;
}

TEST(ThickSurface, FlatGridWithAHoleIsAClosedPlate) {
    // The two missing cells lie inside the grid, so the plate needs walls around the hole as well
    // as along its rim. Of 16 unit cells 14 remain.
    const MeshBody body = flatGrid({{1, 1}, {1, 2}});
    const ShellCheck shell = checkShell(body);
    EXPECT_TRUE(shell.watertight());
    EXPECT_NEAR(shell.volume, 14 * 0.1, 1e-9);
}

// Cells that touch only at a corner: the corner is taken twice, so no edge is met by four
// triangles.
TEST(ThickSurface, CellsMeetingAtOnePointStayTwoManifoldPieces) {
    // What remains is cells (0, 0) and (1, 1), which share no edge but meet at grid point (1, 1).
    const MeshBody body = flatGrid({{0, 1},
                                    {1, 0},
                                    {1, 2},
                                    {1, 3},
                                    {2, 1},
                                    {2, 2},
                                    {2, 3},
                                    {3, 0},
                                    {3, 1},
                                    {3, 2},
                                    {3, 3},
                                    {0, 2},
                                    {0, 3},
                                    {2, 0}});
    const ShellCheck shell = checkShell(body);
    EXPECT_TRUE(shell.watertight()) << shell.overusedEdges << " overused";
    EXPECT_NEAR(shell.volume, 2 * 0.1, 1e-9);
}

TEST(ThickSurface, TubeOfRingsClosesAroundAndAtItsEnds) {
    // Each row is one ring of 20 points. The point at 360 degrees is not stored again, because
    // wrapColumns joins the last column to the first.
    mesh::SurfaceGrid grid;
    grid.rows = 6;
    grid.columns = 20;
    grid.wrapColumns = true;
    for (int i = 0; i < grid.rows; ++i)
        for (int j = 0; j < grid.columns; ++j) {
            const double a = 2.0 * PI * j / grid.columns;
            grid.points.push_back({3 * std::cos(a), 3 * std::sin(a), static_cast<double>(i)});
        }
    grid.cellValid.assign(static_cast<std::size_t>(grid.cellRows() * grid.cellColumns()), 1);
    // A jump between rows 2 and 3 cuts the tube in two.
    for (int j = 0; j < grid.cellColumns(); ++j)
        grid.cellValid[static_cast<std::size_t>(2 * grid.cellColumns() + j)] = 0;
    MeshBody body;
    body.parts.push_back({0, 1.0f, {}});
    mesh::addThickSurface(body, 0, grid, 0.2);
    const ShellCheck shell = checkShell(body);
    EXPECT_TRUE(shell.watertight());
    // A shell of 0.2 around a 20-gon of radius 3, two pieces 2 units long.
    const double perimeter = 20 * 2 * 3 * std::sin(PI / 20);
    // Six rings make five rows of cells; without row 2, two rows remain on each side. The
    // perimeter is about 18.8, so the volume is about 15.0. The 2 percent leave room for how the
    // thickened wall meets at the corners of the 20-gon.
    EXPECT_NEAR(shell.volume, perimeter * 4.0 * 0.2, 0.02 * perimeter * 4.0 * 0.2);
}

TEST(RoundSides, FollowTheChordToleranceWithinTheirBounds) {
    EXPECT_EQ(mesh::roundSides(0.001), mesh::MIN_ROUND_SIDES);
    EXPECT_EQ(mesh::roundSides(1e9), mesh::MAX_ROUND_SIDES);
    // r * (1 - cos(pi / n)) is the gap between the arc and the middle of its chord. It must be
    // within the tolerance for n sides and beyond it for n - 1, so n is the smallest count that
    // will do. This holds for radii whose result is not cut off by the two bounds above.
    for (double r : {1.0, 5.0, 40.0}) {
        const int n = mesh::roundSides(r);
        EXPECT_LE(r * (1 - std::cos(PI / n)), mesh::CHORD_TOLERANCE_MM) << r;
        EXPECT_GT(r * (1 - std::cos(PI / (n - 1))), mesh::CHORD_TOLERANCE_MM) << r;
    }
}

} // namespace
} // namespace kaln

namespace kaln {
namespace {

double extentAlongZ(const MeshBody& body) {
    // The start values lie far beyond real coordinates, so the first vertex replaces both; a body
    // without vertices gives a huge negative extent.
    double lo = 1e300, hi = -1e300;
    for (Vec3 p : body.positions) {
        lo = std::min(lo, p.z);
        hi = std::max(hi, p.z);
    }
    return hi - lo;
}

// A line through a small figure is cut to the figure's box and a margin; alone it keeps the
// 98 units it is drawn with.
TEST(PrintModel, LinesAndPlanesAreCutToTheFigure) {
    Builder b;
    Element* a = b.point(0, 0, 0);
    Element* c = b.point(0, 0, 1);
    Element* line = b.add(ET_LINE, {a, c});
    // The third point joins the list before the plane does. The plane holds the x and z axes, so
    // its thickness runs along y and adds nothing to the extent along z.
    Element* plane = b.add(ET_PLANE_3_POINTS, {a, c, b.point(1, 0, 0)});
    plane->size = 4; // a square of 60 units
    b.recompute();
    PrintOptions options;
    // One millimetre per unit lets the extents below be read directly in units.
    options.millimetresPerUnit = 1.0;
    options.thickness = 0.1;
    {
        const PrintModel model = buildPrintModel(b.list, options);
        // The points span 1 unit; the margin is one unit each way.
        EXPECT_NEAR(extentAlongZ(*bodyOf(model, b.list.positionOf(line))), 3.0, 1e-6);
        // From 0 - 1 to 1 + 1 is 3, the same as for the line, although the plane is drawn much
        // larger.
        EXPECT_NEAR(extentAlongZ(*bodyOf(model, b.list.positionOf(plane))), 3.0, 1e-6);
        EXPECT_TRUE(checkShell(*bodyOf(model, b.list.positionOf(plane))).watertight());
    }
    // With the points hidden there is no figure left to cut to, even though the plane is still
    // shown. Hiding needs no new recompute, since visibility is read when the model is built.
    for (Element* e = b.list.head(); e; e = e->next())
        if (e->kind == EK_POINT)
            e->visible = 0;
    const PrintModel alone = buildPrintModel(b.list, options);
    EXPECT_NEAR(extentAlongZ(*bodyOf(alone, b.list.positionOf(line))), 2 * LINE_HALF_LENGTH, 1e-6);
}

} // namespace
} // namespace kaln
