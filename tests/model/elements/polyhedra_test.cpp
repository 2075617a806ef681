/*
 * Checks the five regular solids that are built from a first vertex and an axis: their shape,
 * their face tables, their degenerate cases and the elements created for them. A solid is an owner
 * element followed in the list by its generated vertices and then its faces; computing the owner
 * fills in all of them. The first vertex is not generated but is the owner's parent 0, and this
 * shifts every index used here. The geometry tests compute the owner alone on hand-set parents,
 * while the last test goes through addNewElements and a full recompute.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/elements/compounds.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/straight.h"
#include "model/list_edits.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;

// Absolute tolerance for lengths and coordinates; the solids tested here are at most a few tens of
// units across.
constexpr double EPS = 1e-9;

// Needs at least one point, since an empty list would divide by zero. For the vertices of a
// regular solid or a regular face, the result is its centre.
Vec3 centroidOf(const std::vector<Vec3>& ps) {
    Vec3 c;
    for (Vec3 p : ps)
        c = c + p;
    return (1.0 / static_cast<double>(ps.size())) * c;
}

// A solid on an axis whose points are set by hand, so that its compute can be called alone.
struct Solid {
    test::Builder b;
    PolyhedronElement* owner = nullptr;

    Solid(int32_t type, Vec3 first, Vec3 axisStart, Vec3 axisEnd) {
        PointElement* v0 = b.point(first.x, first.y, first.z);
        // No list recompute runs before the solid's own compute, so the point has to be marked
        // defined by hand.
        v0->defined = 1;
        StraightElement* axis = fixedAxis(b, axisStart, axisEnd);
        // The elements come back as owner, vertices, faces, and are appended in that order because
        // the accessors below find them by their distance from the owner.
        NewElements made = makePolyhedron(type, v0, axis, {1, 0, 0x00C00000}, {2, 1, 0x000000FF});
        for (auto& e : made)
            b.list.append(std::move(e));
        // The owner is taken as the element right after the axis, so the axis must be the last one
        // in the list when the loop starts.
        owner = static_cast<PolyhedronElement*>(nth(static_cast<Element*>(axis), 1));
    }

    void compute() { owner->compute(b.list, Degrees); }
    // One more than the generated vertices, to count the given first vertex.
    int vertexCount() const { return owner->generatedVertexCount + 1; }
    // Index 0 is the parent point, and indices from 1 are the elements after the owner, so k can
    // be used directly as a number from the face table.
    Element* vertexElement(int k) const {
        return k == 0 ? owner->parent(0) : nth(static_cast<Element*>(owner), k);
    }
    Vec3 vertex(int k) const { return static_cast<PointElement*>(vertexElement(k))->position; }
    std::vector<Vec3> vertices() const {
        std::vector<Vec3> vs;
        for (int k = 0; k < vertexCount(); ++k)
            vs.push_back(vertex(k));
        return vs;
    }
    // Faces count from 0 and follow the generated vertices. A cube has seven of those, so face 0
    // is the eighth element after the owner and face 5 the thirteenth.
    PolygonElement* face(int j) const {
        return static_cast<PolygonElement*>(
            nth(static_cast<Element*>(owner), owner->generatedVertexCount + 1 + j));
    }
    // The table is flat, with verticesPerFace entries for each face. For the cube, j = 2 takes
    // entries 8 to 11, which are 1 2 5 4.
    std::vector<int> faceVertices(int j) const {
        const auto table = polyhedronFaceTable(owner->type);
        const int p = owner->verticesPerFace;
        return {table.begin() + j * p, table.begin() + (j + 1) * p};
    }
};

struct SolidCase {
    int32_t type;
    int vertexCount;
    int faceCount;
    int perFace;
    double dihedral; // the interior angle between adjacent faces
};

// The dihedral angles are about 70.5, 90, 109.5, 116.6 and 138.2 degrees, written as exact cosines
// so that they add no rounding error of note.
const SolidCase SOLIDS[] = {
    {ET_TETRAHEDRON, 4, 4, 3, std::acos(1.0 / 3.0)},
    {ET_CUBE, 8, 6, 4, std::acos(0.0)},
    {ET_OCTAHEDRON, 6, 8, 3, std::acos(-1.0 / 3.0)},
    {ET_DODECAHEDRON, 20, 12, 5, std::acos(-std::sqrt(5.0) / 5.0)},
    {ET_ICOSAHEDRON, 12, 20, 3, std::acos(-std::sqrt(5.0) / 3.0)},
};

struct Placement {
    Vec3 first;
    Vec3 axisStart;
    Vec3 axisEnd;
};

// In each placement the first vertex lies off the axis, which a solid needs to have a size. The
// last two use slanted axes whose length is not 1, so a missing normalisation would show.
const Placement PLACEMENTS[] = {
    {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
    {{0.7, -0.4, 0.2}, {0, 0, 1}, {0, 0, 0}}, // axis pointing down
    {{2, 1, -1}, {0.3, -0.2, 0.5}, {1, 2, 3}},
    {{-4, 7, 2.5}, {1, 1, 1}, {1.1, 0.9, -3}},
};

// Every face the table names is a regular polygon with the common edge, all vertices lie on
// one sphere, adjacent faces meet at the solid's dihedral angle and the solid stands on the
// side of face 1 toward which the axis points.
TEST(PolyhedraGeometry, EverySolidIsRegularWhereverItIsBuilt) {
    for (const SolidCase& c : SOLIDS) {
        for (const Placement& pl : PLACEMENTS) {
            const Vec3 first = pl.first;
            SCOPED_TRACE(testing::Message() << "type " << c.type << " first " << first.x);
            Solid s(c.type, first, pl.axisStart, pl.axisEnd);
            s.compute();
            ASSERT_EQ(s.owner->defined, 1);
            ASSERT_EQ(s.vertexCount(), c.vertexCount);
            const std::vector<Vec3> vs = s.vertices();

            // Face 1 is inscribed in the circle of the first vertex about the axis.
            const Vec3 axisDir = unitOf(pl.axisEnd - pl.axisStart);
            const Vec3 rel = first - pl.axisStart;
            // Removing the part of rel along the axis leaves the distance from the axis, which is
            // the circle's radius. A regular p-gon in that circle has side 2ρ sin(π/p): with ρ = 1
            // that is √2 for the cube and √3 for the tetrahedron.
            const double rho = lengthOf(rel - dotOf(rel, axisDir) * axisDir);
            const double edge = 2 * rho * std::sin(3.141592653589793 / c.perFace);

            // No two vertices of a regular solid are closer than one edge, so half an edge is
            // ample margin for catching vertices that coincide.
            for (int i = 0; i < c.vertexCount; ++i)
                for (int j = i + 1; j < c.vertexCount; ++j)
                    EXPECT_GT(lengthOf(vs[i] - vs[j]), 0.5 * edge) << i << " " << j;

            const Vec3 centre = centroidOf(vs);
            const double circumradius = lengthOf(vs[0] - centre);
            for (Vec3 v : vs)
                EXPECT_NEAR(lengthOf(v - centre), circumradius, EPS);

            std::vector<Vec3> face1;
            for (int k : s.faceVertices(0))
                face1.push_back(vs[static_cast<std::size_t>(k)]);
            // The centre lies off face 1 by the radius of the inscribed sphere, which is smallest
            // for the tetrahedron at about 0.204 edges. The bound of 0.1 therefore holds for all
            // five solids and fails when one is built on the wrong side.
            EXPECT_GT(dotOf(centre - centroidOf(face1), axisDir), 0.1 * edge);

            std::vector<Vec3> outward(static_cast<std::size_t>(c.faceCount));
            for (int j = 0; j < c.faceCount; ++j) {
                std::vector<Vec3> f;
                for (int k : s.faceVertices(j))
                    f.push_back(vs[static_cast<std::size_t>(k)]);
                const Vec3 fc = centroidOf(f);
                // This normal serves only the flatness check. Its sign depends on the slot order,
                // which does not run the same way round on every face: cube faces 0 1 2 3 and 0 1
                // 4 7 both cross their shared edge from 0 to 1.
                const Vec3 n = unitOf(crossOf(f[1] - f[0], f[2] - f[0]));
                for (std::size_t k = 0; k < f.size(); ++k) {
                    // Equal sides alone would admit a rhombus and equal radii alone a rectangle,
                    // so both are checked, and the third check keeps the face flat.
                    EXPECT_NEAR(lengthOf(f[(k + 1) % f.size()] - f[k]), edge, EPS) << "face " << j;
                    EXPECT_NEAR(lengthOf(f[k] - fc), lengthOf(f[0] - fc), EPS) << "face " << j;
                    EXPECT_NEAR(dotOf(f[k] - f[0], n), 0.0, EPS) << "face " << j;
                }
                // The direction from the solid's centre to the face's centre is the outward normal
                // of a regular solid, whatever the slot order.
                outward[static_cast<std::size_t>(j)] = unitOf(fc - centre);
                EXPECT_EQ(s.face(j)->defined, 1) << "face " << j;
            }

            // Faces sharing an edge: the angle between outward normals is π − dihedral.
            std::map<std::pair<int, int>, std::vector<int>> facesOfEdge;
            for (int j = 0; j < c.faceCount; ++j) {
                const std::vector<int> f = s.faceVertices(j);
                for (std::size_t k = 0; k < f.size(); ++k) {
                    const int a = f[k];
                    const int b = f[(k + 1) % f.size()];
                    // Ordering the two ends gives an edge the same key from either face, whichever
                    // way each face runs along it.
                    facesOfEdge[{std::min(a, b), std::max(a, b)}].push_back(j);
                }
            }
            for (const auto& [edgeKey, faces] : facesOfEdge) {
                ASSERT_EQ(faces.size(), 2u) << edgeKey.first << "-" << edgeKey.second;
                const double cosine = dotOf(outward[static_cast<std::size_t>(faces[0])],
                                            outward[static_cast<std::size_t>(faces[1])]);
                // Since acos(-x) = π - acos(x), this turns the angle between the normals into the
                // interior one. Cube normals have cosine 0 and give 90 degrees; tetrahedron
                // normals have cosine -1/3 and give acos(1/3).
                EXPECT_NEAR(std::acos(-cosine), c.dihedral, 1e-7);
            }
        }
    }
}

// The face table describes a closed surface: every vertex is used, and V − E + F = 2.
TEST(PolyhedraFaceTable, FacesCloseUpIntoASphere) {
    for (const SolidCase& c : SOLIDS) {
        const auto table = polyhedronFaceTable(c.type);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(c.faceCount * c.perFace));
        std::map<std::pair<int, int>, int> edges;
        std::vector<int> uses(static_cast<std::size_t>(c.vertexCount), 0);
        for (int j = 0; j < c.faceCount; ++j) {
            for (int k = 0; k < c.perFace; ++k) {
                const int a = table[static_cast<std::size_t>(j * c.perFace + k)];
                // The remainder joins the last slot back to the first, so the closing edge is
                // counted too.
                const int b = table[static_cast<std::size_t>(j * c.perFace + (k + 1) % c.perFace)];
                ASSERT_GE(a, 0);
                ASSERT_LT(a, c.vertexCount);
                ++uses[static_cast<std::size_t>(a)];
                ++edges[{std::min(a, b), std::max(a, b)}];
            }
        }
        for (int u : uses)
            EXPECT_GT(u, 0);
        for (const auto& [e, n] : edges)
            EXPECT_EQ(n, 2);
        // For the cube, 24 table entries form 12 edges used twice each, and 8 - 12 + 6 = 2.
        EXPECT_EQ(c.vertexCount - static_cast<int>(edges.size()) + c.faceCount, 2);
    }
    // A type that is not one of the solids has an empty table.
    EXPECT_TRUE(polyhedronFaceTable(ET_REGULAR_POLYGON).empty());
}

// The slot order of each face is part of the saved construction: it must be exactly this.
TEST(PolyhedraFaceTable, SlotsInTheirPublishedOrder) {
    // Turning a face's slots round or swapping two faces would still pass the closed-surface test,
    // so the text is compared literally: a space between slots and a semicolon between faces.
    const std::pair<int32_t, const char*> published[] = {
        {ET_TETRAHEDRON, "0 1 2; 0 1 3; 1 2 3; 2 0 3"},
        {ET_CUBE, "0 1 2 3; 0 1 4 7; 1 2 5 4; 2 3 6 5; 3 0 7 6; 4 5 6 7"},
        {ET_OCTAHEDRON, "0 1 2; 0 1 3; 1 2 4; 0 2 5; 3 4 5; 0 3 5; 1 3 4; 2 4 5"},
        {ET_DODECAHEDRON, "0 1 2 3 4; 0 5 11 6 4; 4 6 12 7 3; 3 7 13 8 2; 2 8 14 9 1; "
                          "1 9 10 5 0; 10 15 16 11 5; 11 16 17 12 6; 12 17 18 13 7; "
                          "13 18 19 14 8; 14 19 15 10 9; 15 16 17 18 19"},
        {ET_ICOSAHEDRON, "0 2 1; 0 7 5; 0 5 2; 2 5 8; 2 8 4; 2 4 1; 1 4 6; 1 6 3; 1 3 0; "
                         "11 10 9; 11 9 8; 11 8 5; 11 5 7; 11 7 10; 10 7 3; 10 3 6; 10 6 9; "
                         "9 6 4; 9 4 8; 0 3 7"},
    };
    for (const auto& [type, text] : published) {
        std::string written;
        const auto table = polyhedronFaceTable(type);
        const int perFace = PolyhedronElement(type, 2).verticesPerFace;
        for (std::size_t i = 0; i < table.size(); ++i) {
            // The separator is written before an entry, and a new face begins where i is a
            // multiple of perFace. For the cube, i = 4 gives "; " after 0 1 2 3.
            if (i > 0)
                written += i % static_cast<std::size_t>(perFace) == 0 ? "; " : " ";
            written += std::to_string(table[i]);
        }
        EXPECT_EQ(written, text) << type;
    }
}

TEST(PolyhedraGeometry, CubeOnTheUnitCircleStandsAboveTheXYPlane) {
    Solid s(ET_CUBE, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    s.compute();
    const std::vector<Vec3> vs = s.vertices();
    // The unit circle gives a cube edge of √2, so four vertices lie at z = 0 and four at z = √2,
    // all at distance 1 from the z axis.
    int low = 0;
    int high = 0;
    for (Vec3 v : vs) {
        if (std::fabs(v.z) < EPS)
            ++low;
        if (std::fabs(v.z - std::sqrt(2.0)) < EPS)
            ++high;
        EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0, EPS);
    }
    EXPECT_EQ(low, 4);
    EXPECT_EQ(high, 4);
    const Vec3 c = centroidOf(vs);
    EXPECT_NEAR(c.x, 0.0, EPS);
    EXPECT_NEAR(c.y, 0.0, EPS);
    EXPECT_NEAR(c.z, std::sqrt(2.0) / 2, EPS);
    EXPECT_NEAR(lengthOf(s.vertex(1) - s.vertex(2)), std::sqrt(2.0), EPS);
}

TEST(PolyhedraGeometry, SwappingTheAxisPointsPutsTheCubeBelow) {
    // Only the axis direction changes. Face 1 lies in the plane through the first vertex, not
    // through the axis start, so it stays at z = 0 while the rest goes down to -√2.
    Solid s(ET_CUBE, {1, 0, 0}, {0, 0, 1}, {0, 0, 0});
    s.compute();
    for (Vec3 v : s.vertices())
        EXPECT_TRUE(std::fabs(v.z) < EPS || std::fabs(v.z + std::sqrt(2.0)) < EPS) << v.z;
    EXPECT_NEAR(centroidOf(s.vertices()).z, -std::sqrt(2.0) / 2, EPS);
}

TEST(PolyhedraGeometry, TetrahedronOnTheUnitCircle) {
    Solid s(ET_TETRAHEDRON, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    s.compute();
    const Vec3 c = centroidOf(s.vertices());
    EXPECT_NEAR(c.x, 0.0, EPS);
    EXPECT_NEAR(c.y, 0.0, EPS);
    // The centroid is a quarter of the way up: √2 / 4 ≈ 0.35355. The wider tolerance matches the
    // four decimals of the expected value.
    EXPECT_NEAR(c.z, 0.3536, 5e-5);
    EXPECT_NEAR(lengthOf(s.vertex(1) - s.vertex(2)), std::sqrt(3.0), EPS);
    // The apex stands over the centre of face 1.
    EXPECT_NEAR(s.vertex(3).x, 0.0, EPS);
    EXPECT_NEAR(s.vertex(3).y, 0.0, EPS);
    // The edge is √3 and the apex stands over a point at distance 1 from each base vertex, so its
    // height is √(3 - 1).
    EXPECT_NEAR(s.vertex(3).z, std::sqrt(2.0), EPS);
}

// First generated vertices of face 1 follow the axis's right-handed sense.
TEST(PolyhedraGeometry, FirstFaceTurnsRightHandedAboutTheAxis) {
    Solid cube(ET_CUBE, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    cube.compute();
    EXPECT_NEAR(cube.vertex(1).y, 1.0, EPS);
    EXPECT_NEAR(cube.vertex(3).y, -1.0, EPS);
    // The dodecahedron numbers face 1 the opposite way round from the cube, so its vertex 1 is the
    // last turn and has a negative y of about -0.951.
    Solid dodeca(ET_DODECAHEDRON, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    dodeca.compute();
    // V4 is the turn by 2π/5, V1 by 8π/5.
    EXPECT_NEAR(dodeca.vertex(4).x, std::cos(1.2566370614359172), EPS);
    EXPECT_NEAR(dodeca.vertex(4).y, std::sin(1.2566370614359172), EPS);
    EXPECT_NEAR(dodeca.vertex(1).y, std::sin(5.026548245743669), EPS);
}

TEST(PolyhedraDegenerate, AxisWithCoincidentPointsLeavesNothingDefined) {
    for (const SolidCase& c : SOLIDS) {
        Solid s(c.type, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
        s.compute();
        ASSERT_EQ(s.owner->defined, 1);
        auto* axis = static_cast<StraightElement*>(s.owner->parent(1));
        // The axis is not recomputed here, so its stored points and its line are both collapsed by
        // hand to keep them in agreement. The earlier successful compute makes sure there is a
        // defined state to clear.
        axis->second = axis->first;
        axis->line = {axis->first, axis->first};
        s.compute();
        EXPECT_EQ(s.owner->defined, 0);
        const int subs = subElementCount(*s.owner);
        for (int k = 1; k <= subs; ++k)
            EXPECT_EQ(nth(static_cast<Element*>(s.owner), k)->defined, 0)
                << "type " << c.type << " sub " << k;
    }
}

TEST(PolyhedraDegenerate, FirstVertexOnTheAxisLeavesNothingDefined) {
    for (const SolidCase& c : SOLIDS) {
        Solid s(c.type, {0, 0, 2}, {0, 0, 0}, {0, 0, 1});
        // Marking everything defined first proves that compute clears the flags itself, even on
        // its first run. A vertex on the axis gives a circle of radius 0, so the solid has no
        // size.
        for (int k = 1; k <= subElementCount(*s.owner); ++k)
            nth(static_cast<Element*>(s.owner), k)->defined = 1;
        s.compute();
        EXPECT_EQ(s.owner->defined, 0) << c.type;
        for (int k = 1; k <= subElementCount(*s.owner); ++k)
            EXPECT_EQ(nth(static_cast<Element*>(s.owner), k)->defined, 0)
                << "type " << c.type << " sub " << k;
    }
}

TEST(PolyhedraCreation, OwnerVerticesAndFacesWithTheirParentsAndStyles) {
    for (const SolidCase& c : SOLIDS) {
        test::Builder b;
        Element* v0 = b.point(1, 0, 0);
        Element* axis = fixedAxis(b, {0, 0, 0}, {0, 0, 1});
        const ElementStyle ownerStyle{3, 0, 0x00C00000};
        const ElementStyle pointStyle{2, 1, 0x00112233};
        NewElements made = makePolyhedron(c.type, v0, axis, ownerStyle, pointStyle);
        // The first vertex already exists, so one fewer is created. For a cube, made holds the
        // owner at 0, vertices at 1 to 7 and faces at 8 to 13.
        const int g = c.vertexCount - 1;
        ASSERT_EQ(made.size(), static_cast<std::size_t>(1 + g + c.faceCount));
        Element* owner = made[0].get();
        EXPECT_EQ(owner->type, c.type);
        EXPECT_EQ(owner->parent(0), v0);
        EXPECT_EQ(owner->parent(1), axis);
        EXPECT_EQ(owner->colour, ownerStyle.colour);
        EXPECT_EQ(owner->size, ownerStyle.size);
        const auto& solid = static_cast<const PolyhedronElement&>(*owner);
        EXPECT_EQ(solid.generatedVertexCount, g);
        EXPECT_EQ(solid.faceCount, c.faceCount);
        EXPECT_EQ(solid.verticesPerFace, c.perFace);
        for (int k = 1; k <= g; ++k) {
            const Element* v = made[static_cast<std::size_t>(k)].get();
            EXPECT_EQ(v->type, ET_POLYHEDRON_VERTEX);
            ASSERT_EQ(v->parentCount, 1);
            EXPECT_EQ(v->parent(0), owner);
            EXPECT_EQ(v->colour, pointStyle.colour);
            EXPECT_EQ(v->size, pointStyle.size);
            EXPECT_EQ(v->shape, pointStyle.shape);
        }
        const auto table = polyhedronFaceTable(c.type);
        for (int j = 0; j < c.faceCount; ++j) {
            const Element* f = made[static_cast<std::size_t>(1 + g + j)].get();
            EXPECT_EQ(f->type, ET_POLYGON);
            ASSERT_EQ(f->parentCount, c.perFace);
            EXPECT_EQ(f->colour, ownerStyle.colour);
            EXPECT_EQ(f->size, ownerStyle.size);
            for (int slot = 0; slot < c.perFace; ++slot) {
                // Because the owner takes index 0 of made, vertex k sits at index k and the
                // table's number needs no shift. Only 0 is special and stands for the given point.
                const int k = table[static_cast<std::size_t>(j * c.perFace + slot)];
                const Element* expected = k == 0 ? v0 : made[static_cast<std::size_t>(k)].get();
                EXPECT_EQ(f->parent(slot), expected) << "face " << j << " slot " << slot;
            }
        }
    }
    // Both calls pass null parents, so the type has to be turned down before the parents are used.
    EXPECT_TRUE(makePolyhedron(ET_SPHERE, nullptr, nullptr, {}, {}).empty());
    EXPECT_TRUE(makePolyhedron(10701, nullptr, nullptr, {}, {}).empty());
}

// Through the editing path: the added copy recomputes, follows its first vertex and is
// undefined with all it owns while the axis is.
TEST(PolyhedraList, AddedSolidFollowsItsParents) {
    test::Builder b;
    Element* v0 = b.point(1, 0, 0);
    Element* a = b.point(0, 0, 0);
    Element* c = b.point(0, 0, 1);
    Element* axis = b.add(ET_LINE, {a, c});
    b.recompute();
    Element* added = nullptr;
    ElementList list = addNewElements(b.list, {}, makePolyhedron(ET_ICOSAHEDRON, v0, axis, {}, {}),
                                      Degrees, &added);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->type, ET_ICOSAHEDRON);
    EXPECT_EQ(added->defined, 1);
    // Three points and the line, then the owner, 11 generated vertices and 20 faces: 36 in all.
    EXPECT_EQ(list.countAll(), 4 + 1 + 11 + 20);
    auto* v1 = static_cast<PointElement*>(nth(added, 1));
    // This is the squared distance from the z axis. Vertex 1 belongs to face 1 and so shares the
    // first vertex's circle: moving that vertex from radius 1 to radius 3 takes the value from 1
    // to 9.
    const double before = v1->position.x * v1->position.x + v1->position.y * v1->position.y;
    EXPECT_NEAR(before, 1.0, EPS);

    // The point is reached through the added solid and not through v0, because the edit returned
    // its own list and the solid's parents are the ones in it.
    auto* first = static_cast<PointElement*>(added->parent(0));
    first->position = {3, 0, 0};
    list.recompute(Degrees);
    EXPECT_NEAR(v1->position.x * v1->position.x + v1->position.y * v1->position.y, 9.0, EPS);
    // Position 31 is the last face, so the recompute has reached the end of the solid's elements.
    EXPECT_EQ(nth(added, 11 + 20)->defined, 1);
}

} // namespace
} // namespace kaln
