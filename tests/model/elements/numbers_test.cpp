/*
 * Checks the elements that carry a number: measurements, parameters, calculated numbers and
 * coordinate displays, and also the bounds test of label rectangles. Two flags run through the
 * tests: defined belongs to the element, valueValid to its number, and an element can be defined
 * while its number is invalid. Some tests compute one element alone on parents prepared by hand.
 * Others recompute a whole list, where a number picks up what earlier elements produced in the
 * same pass. Angle results depend on the unit handed to the computation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "expr/expression.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/list_edits.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

constexpr double PI = 3.141592653589793;
// Tolerance for calculated numbers. The measurement tests allow 1e-9 instead.
constexpr double EPS = 1e-12;

// Parents whose geometry is set by hand, so that each measurement is computed on its own.
struct Figures {
    // Holds the list that owns the elements, so the pointers returned below are good only as long
    // as this object lives.
    test::Builder b;

    // defined is set by hand because only the measurement is computed, and nothing else would mark
    // the point as usable.
    PointElement* point(Vec3 p) {
        PointElement* e = b.point(p.x, p.y, p.z);
        e->defined = 1;
        return e;
    }
    StraightElement* straight(int32_t type, Vec3 first, Vec3 second) {
        return test::fixedStraight(b, type, first, second);
    }
    PlaneElement* plane(Vec3 p0, Vec3 p1, Vec3 p2) {
        // The plane has no parents and its three points are written directly. That way even a
        // collinear triple can be offered as a defined plane.
        auto* e = b.add<PlaneElement>(ET_PLANE_3_POINTS, {});
        e->planePoints = {p0, p1, p2};
        e->defined = 1;
        return e;
    }
    PolygonElement* polygon(std::vector<Vec3> vertices) {
        // The number of corners varies, so it is passed at creation, before the vertices are
        // filled in. append then takes ownership and returns the pointer to work with.
        auto e = createElement(ET_POLYGON, 0, 0, 0, static_cast<int32_t>(vertices.size()));
        auto* p = static_cast<PolygonElement*>(b.list.append(std::move(e)));
        p->vertices = vertices;
        p->defined = 1;
        return p;
    }
    CircleElement* circle(double r) {
        auto* e = b.add<CircleElement>(ET_CIRCLE_3_POINTS, {});
        e->radius = r;
        e->defined = 1;
        return e;
    }
    ArcElement* arc(double r, double sweep) {
        auto* e = b.add<ArcElement>(ET_ARC_3_POINTS, {});
        e->radius = r;
        e->sweep = sweep;
        e->defined = 1;
        return e;
    }
    SphereElement* sphere(double r) {
        auto* e = b.add<SphereElement>(ET_SPHERE, {});
        e->radius = r;
        e->defined = 1;
        return e;
    }
    MeasurementElement* measure(int32_t type, std::initializer_list<Element*> parents,
                                AngleUnit unit = Degrees) {
        // Only the measurement is computed, not the list, so the parents keep the geometry that
        // was set by hand.
        auto* m = b.add<MeasurementElement>(type, parents);
        m->compute(b.list, unit);
        return m;
    }
};

// build is a function and not a finished element, so that each case can create its parents in a
// Figures object of its own.
struct MeasureCase {
    std::string what;
    std::function<MeasurementElement*(Figures&)> build;
    double expected; // NaN: the measurement cannot be taken
};

const double INVALID = std::nan("");

TEST(NumbersMeasurements, ValuesAgainstHandComputedOnes) {
    const MeasureCase cases[] = {
        {"distance of two points",
         [](Figures& f) {
             return f.measure(ET_DISTANCE_POINT_POINT, {f.point({1, 2, 3}), f.point({4, 6, 3})});
         },
         5.0},
        {"distance of coincident points",
         [](Figures& f) {
             return f.measure(ET_DISTANCE_POINT_POINT, {f.point({1, 2, 3}), f.point({1, 2, 3})});
         },
         0.0},
        {"distance below 1e-8 is 0",
         [](Figures& f) {
             // 5e-9 is under the limit of 1e-8, so the value becomes exactly 0 but remains valid.
             return f.measure(ET_DISTANCE_POINT_POINT, {f.point({0, 0, 0}), f.point({0, 0, 5e-9})});
         },
         0.0},
        {"distance of 2e-8 is kept",
         [](Figures& f) {
             // Twice the limit, so the distance is kept. The tolerance of 1e-9 used below is fine
             // enough to tell 2e-8 from 0.
             return f.measure(ET_DISTANCE_POINT_POINT, {f.point({0, 0, 0}), f.point({0, 0, 2e-8})});
         },
         2e-8},
        {"point to line",
         [](Figures& f) {
             // The line is the z axis, so only x and y count: sqrt(1 + 4) = sqrt(5).
             return f.measure(ET_DISTANCE_POINT_LINE,
                              {f.point({1, 2, 3}), f.straight(ET_LINE, {0, 0, 0}, {0, 0, 1})});
         },
         std::sqrt(5.0)},
        {"point to a line of coincident points",
         [](Figures& f) {
             // Coincident points give the line no direction. The measure is invalid and does not
             // fall back to the distance from that single point, which would also be sqrt(5).
             return f.measure(ET_DISTANCE_POINT_LINE,
                              {f.point({1, 2, 3}), f.straight(ET_LINE, {1, 1, 1}, {1, 1, 1})});
         },
         INVALID},
        {"point to horizontal plane",
         [](Figures& f) {
             return f.measure(ET_DISTANCE_POINT_PLANE,
                              {f.point({1, 2, 3}), f.plane({0, 0, 1}, {1, 0, 1}, {0, 1, 1})});
         },
         2.0},
        {"origin to plane x+y+z=1",
         [](Figures& f) {
             // The distance is |0 + 0 + 0 - 1| divided by the length of the normal (1, 1, 1),
             // which is sqrt(3).
             return f.measure(ET_DISTANCE_POINT_PLANE,
                              {f.point({0, 0, 0}), f.plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1})});
         },
         1 / std::sqrt(3.0)},
        {"point to a plane of collinear points",
         [](Figures& f) {
             // Three collinear points have no normal, so no plane distance exists.
             return f.measure(ET_DISTANCE_POINT_PLANE,
                              {f.point({0, 0, 5}), f.plane({0, 0, 0}, {1, 1, 1}, {2, 2, 2})});
         },
         INVALID},
        {"skew lines",
         [](Figures& f) {
             // The common perpendicular runs along z from 0 to 3. The offset of 7 along x does not
             // count.
             return f.measure(ET_DISTANCE_LINE_LINE, {f.straight(ET_LINE, {0, 0, 0}, {1, 0, 0}),
                                                      f.straight(ET_LINE, {7, 0, 3}, {7, 1, 3})});
         },
         3.0},
        {"parallel lines",
         [](Figures& f) {
             // The cross product of parallel directions is zero and gives no common perpendicular,
             // so this case needs its own way to the result. Only the offset of 2 across the lines
             // counts, not the 5 along them.
             return f.measure(ET_DISTANCE_LINE_LINE, {f.straight(ET_LINE, {0, 0, 0}, {1, 0, 0}),
                                                      f.straight(ET_LINE, {5, 2, 0}, {7, 2, 0})});
         },
         2.0},
        {"line to a line of coincident points",
         [](Figures& f) {
             return f.measure(ET_DISTANCE_LINE_LINE, {f.straight(ET_LINE, {0, 0, 0}, {1, 0, 0}),
                                                      f.straight(ET_LINE, {5, 2, 0}, {5, 2, 0})});
         },
         INVALID},
        {"segment length",
         [](Figures& f) {
             return f.measure(ET_LENGTH, {f.straight(ET_SEGMENT, {0, 0, 0}, {3, 4, 12})});
         },
         13.0},
        {"vector length",
         [](Figures& f) {
             return f.measure(ET_LENGTH, {f.straight(ET_VECTOR, {1, 1, 1}, {1, 1, -1})});
         },
         2.0},
        {"circumference", [](Figures& f) { return f.measure(ET_CIRCUMFERENCE, {f.circle(1.5)}); },
         3 * PI},
        {"arc length", [](Figures& f) { return f.measure(ET_ARC_LENGTH, {f.arc(2, PI / 3)}); },
         2 * PI / 3},
        {"perimeter with the closing side",
         [](Figures& f) {
             // The sides are 3 and 5, and the closing side from the last vertex back to the first
             // adds 4. Without it the sum would be 8.
             return f.measure(ET_PERIMETER, {f.polygon({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}})});
         },
         12.0},
        {"circle area", [](Figures& f) { return f.measure(ET_CIRCLE_AREA, {f.circle(1.5)}); },
         2.25 * PI},
        {"area of a tilted rectangle",
         [](Figures& f) {
             // The base runs from (0, 0) to (s, s) and has length 2, so with a height of 3 the
             // area is 6. The rectangle lies in no coordinate plane, so an area taken from one
             // projection would be wrong.
             const double s = std::sqrt(2.0);
             return f.measure(ET_POLYGON_AREA,
                              {f.polygon({{0, 0, 0}, {s, s, 0}, {s, s, 3}, {0, 0, 3}})});
         },
         6.0},
        {"area below 1e-6 shows as 0",
         [](Figures& f) {
             // The area is 1e-3 * 1e-3 / 2 = 5e-7, under the limit of 1e-6. It is shown as 0 and
             // stays valid, unlike that of the collinear polygon in the next case.
             return f.measure(ET_POLYGON_AREA,
                              {f.polygon({{0, 0, 0}, {1e-3, 0, 0}, {0, 1e-3, 0}})});
         },
         0.0},
        {"area of a collinear polygon",
         [](Figures& f) {
             return f.measure(ET_POLYGON_AREA, {f.polygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})});
         },
         INVALID},
        {"sphere area", [](Figures& f) { return f.measure(ET_SPHERE_AREA, {f.sphere(2)}); },
         16 * PI},
        {"sphere volume", [](Figures& f) { return f.measure(ET_SPHERE_VOLUME, {f.sphere(2)}); },
         32 * PI / 3},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.what);
        Figures f;
        MeasurementElement* m = c.build(f);
        // A measurement that cannot be taken is still a defined element. Only valueValid tells the
        // two outcomes apart.
        EXPECT_EQ(m->defined, 1);
        // NaN is unequal even to itself, so the marker has to be recognised with isnan.
        if (std::isnan(c.expected)) {
            EXPECT_EQ(m->valueValid, 0);
        } else {
            EXPECT_EQ(m->valueValid, 1);
            // The tolerance is relative for expected values above 1 and a fixed 1e-9 below that.
            EXPECT_NEAR(m->value, c.expected, 1e-9 * std::max(1.0, c.expected));
            // Where 0 is expected it must be exact, since a remainder such as 5e-10 would pass the
            // tolerance above.
            if (c.expected == 0.0) {
                EXPECT_EQ(m->value, 0.0);
            }
        }
    }
}

// p and q lie on the two arms, and the test puts the vertex at the origin.
struct AngleCase {
    Vec3 p;
    Vec3 q;
    AngleUnit unit;
    double expected;
};

TEST(NumbersMeasurements, AnglesInTheDocumentUnit) {
    const double c60 = 0.5;
    const double s60 = std::sqrt(3.0) / 2;
    // The arms differ in length, as with 3 and 5, to show that only their directions matter. The
    // straight angle is tried in all three units: 180, 200 and PI.
    const AngleCase cases[] = {
        {{1, 0, 0}, {-2, 0, 0}, Degrees, 180.0}, {{1, 0, 0}, {-2, 0, 0}, Grads, 200.0},
        {{1, 0, 0}, {-2, 0, 0}, Radians, PI},    {{3, 0, 0}, {0, 0, 5}, Degrees, 90.0},
        {{3, 0, 0}, {0, 0, 5}, Grads, 100.0},    {{1, 0, 0}, {c60, s60, 0}, Degrees, 60.0},
        {{1, 0, 0}, {1, 0, 0}, Degrees, 0.0},
    };
    for (const AngleCase& c : cases) {
        Figures f;
        MeasurementElement* m =
            f.measure(ET_ANGLE, {f.point(c.p), f.point({0, 0, 0}), f.point(c.q)}, c.unit);
        EXPECT_EQ(m->valueValid, 1);
        EXPECT_NEAR(m->value, c.expected, 1e-9) << c.expected << " unit " << c.unit;
    }
}

TEST(NumbersMeasurements, AngleWithItsVertexOnAnArmCannotBeTaken) {
    Figures f;
    PointElement* v = f.point({1, 2, 3});
    // The first arm is 5e-7 long and not zero, so points that are merely very close to the vertex
    // are refused as well.
    MeasurementElement* m = f.measure(ET_ANGLE, {f.point({1, 2, 3 + 5e-7}), v, f.point({0, 0, 0})});
    EXPECT_EQ(m->defined, 1);
    EXPECT_EQ(m->valueValid, 0);
    // Moving the arm point away makes it measurable again.
    static_cast<PointElement*>(m->parent(0))->position = {2, 2, 3};
    m->compute(f.b.list, Degrees);
    EXPECT_EQ(m->valueValid, 1);
    // The arms are now (1, 0, 0) and (-1, -2, -3). Their dot product is -1 and the second has
    // length sqrt(14), which gives about 105.5 degrees.
    EXPECT_NEAR(m->value, std::acos(-1 / std::sqrt(14.0)) * 180 / PI, 1e-9);
}

// The solid measures read the edge from the solid's first two generated vertices; the
// expected values come from the built solid itself: its faces' areas, and the pyramids they
// span with the centre.
TEST(NumbersMeasurements, AreasAndVolumesOfTheRegularSolids) {
    // The order matters: the index into this array is added to the tetrahedron's area and volume
    // types below, so it must follow the order of those types.
    const int32_t solids[] = {ET_TETRAHEDRON, ET_CUBE, ET_OCTAHEDRON, ET_DODECAHEDRON,
                              ET_ICOSAHEDRON};
    for (std::size_t i = 0; i < 5; ++i) {
        const int32_t type = solids[i];
        SCOPED_TRACE(type);
        Figures f;
        PointElement* v0 = f.point({1.3, -0.2, 0.4});
        StraightElement* axis = f.straight(ET_LINE, {0, 0, 0}, {0.1, 0.2, 1});
        for (auto& e : makePolyhedron(type, v0, axis, {}, {}))
            f.b.list.append(std::move(e));
        // makePolyhedron delivers the solid first and its generated vertices after it. All of them
        // were appended behind axis, so the next element is the solid.
        auto* solid = static_cast<PolyhedronElement*>(axis->next());
        // Computing the solid also places its generated vertices, so their positions may be read
        // only after this call.
        solid->compute(f.b.list, Degrees);
        ASSERT_EQ(solid->defined, 1);

        // Index 0 is the given vertex and index k the k-th generated one. The entries of the face
        // table are used as indices into this array.
        std::vector<Vec3> vs{v0->position};
        for (int k = 1; k <= solid->generatedVertexCount; ++k)
            vs.push_back(
                static_cast<PointElement*>(nth(static_cast<Element*>(solid), k))->position);
        Vec3 centre;
        for (Vec3 v : vs)
            centre = centre + v;
        // The mean of the vertices is the centre of a regular solid.
        centre = (1.0 / static_cast<double>(vs.size())) * centre;
        const auto table = polyhedronFaceTable(type);
        const auto p = static_cast<std::size_t>(solid->verticesPerFace);
        double area = 0.0;
        double volume = 0.0;
        // Each run of p entries in the table describes one face, so j moves from face to face.
        for (std::size_t j = 0; j < table.size(); j += p) {
            // A face with p corners splits into p - 2 triangles: one for a triangle, two for a
            // square, three for a pentagon.
            for (std::size_t k = 1; k + 1 < p; ++k) { // the fan of triangles from slot 0
                const Vec3 a = vs[static_cast<std::size_t>(table[j])];
                const Vec3 b = vs[static_cast<std::size_t>(table[j + k])];
                const Vec3 c = vs[static_cast<std::size_t>(table[j + k + 1])];
                const Vec3 u = b - a;
                const Vec3 w = c - a;
                const Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
                // The cross product is twice as long as the triangle is large, hence the division
                // by 2.
                area += std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) / 2;
                const Vec3 d = a - centre;
                // The dot product is six times the volume of the pyramid from the centre to this
                // triangle. Its sign depends on the order of the corners, and fabs removes that
                // dependence.
                volume += std::fabs(n.x * d.x + n.y * d.y + n.z * d.z) / 6;
            }
        }
        MeasurementElement* areaMeasure =
            f.measure(ET_TETRAHEDRON_AREA + static_cast<int32_t>(i), {solid});
        MeasurementElement* volumeMeasure =
            f.measure(ET_TETRAHEDRON_VOLUME + static_cast<int32_t>(i), {solid});
        EXPECT_EQ(areaMeasure->valueValid, 1);
        EXPECT_EQ(volumeMeasure->valueValid, 1);
        EXPECT_NEAR(areaMeasure->value, area, 1e-9 * area);
        EXPECT_NEAR(volumeMeasure->value, volume, 1e-9 * volume);
    }
}

TEST(NumbersParameters, KeepTheirValue) {
    test::Builder b;
    auto* p = b.add<ParameterElement>(ET_PARAMETER, {});
    p->value = 2.5;
    // Neither flag was set beforehand. The computation has to set both and leave the value alone.
    p->compute(b.list, Degrees);
    EXPECT_EQ(p->defined, 1);
    EXPECT_EQ(p->valueValid, 1);
    EXPECT_EQ(p->value, 2.5);
}

// A calculated number over the given parents, its expression compiled as the calculator does.
CalculatedNumberElement* calculated(test::Builder& b, std::string_view text,
                                    std::initializer_list<Element*> parents) {
    auto* c = b.add<CalculatedNumberElement>(ET_CALCULATED_NUMBER, parents);
    CompiledExpression compiled;
    // Only as many letters are allowed as there are parents, so two parents permit a and b. An
    // expression naming a further variable would fail to compile here.
    EXPECT_TRUE(compileExpression(text, VARIABLE_LETTERS.substr(0, parents.size()), compiled))
        << text;
    c->expression = std::string(text);
    c->codes = compiled.codes;
    c->slots = compiled.slots;
    return c;
}

// Both flags are set by hand, because the tests using this helper compute the calculated number
// alone and skip the parameter.
ParameterElement* parameter(test::Builder& b, double value) {
    auto* p = b.add<ParameterElement>(ET_PARAMETER, {});
    p->value = value;
    p->defined = 1;
    p->valueValid = 1;
    return p;
}

TEST(NumbersCalculated, EvaluatesItsVariablesInLetterOrder) {
    test::Builder b;
    ParameterElement* a = parameter(b, 3);
    ParameterElement* c = parameter(b, 4);
    CalculatedNumberElement* n = calculated(b, "a*2-b/8+0.5", {a, c});
    n->compute(b.list, Degrees);
    EXPECT_EQ(n->defined, 1);
    EXPECT_EQ(n->valueValid, 1);
    // With a = 3 and b = 4 this is 6 - 0.5 + 0.5 = 6. The variable c is the second parent and
    // therefore answers to the letter b.
    EXPECT_DOUBLE_EQ(n->value, 6.0);
    c->value = 16;
    n->compute(b.list, Degrees);
    // With b = 16 the result is 6 - 2 + 0.5 = 4.5.
    EXPECT_DOUBLE_EQ(n->value, 4.5);
}

TEST(NumbersCalculated, FunctionsUseTheDocumentAngleUnit) {
    test::Builder b;
    CalculatedNumberElement* n = calculated(b, "sin(a)", {parameter(b, 30)});
    n->compute(b.list, Degrees);
    EXPECT_NEAR(n->value, 0.5, EPS);
    // The same 30 is now read as radians, so the result changes although the parent did not.
    n->compute(b.list, Radians);
    EXPECT_NEAR(n->value, std::sin(30.0), EPS);
}

// Changing the unit changes the angle measure at the next recomputation, and the number
// computed from it sees the converted value.
TEST(NumbersCalculated, FollowsAnAngleMeasureAcrossUnits) {
    test::Builder b;
    Element* p = b.point(1, 0, 0);
    Element* v = b.point(0, 0, 0);
    Element* q = b.point(0, 4, 0);
    Element* angle = b.add(ET_ANGLE, {p, v, q});
    CalculatedNumberElement* half = calculated(b, "a/2", {angle});
    // The right angle measures 90, 100 or PI / 2 depending on the unit, and half follows with 45,
    // 50 or PI / 4. This works in a single pass because angle stands before half in the list.
    b.recompute(Degrees);
    EXPECT_NEAR(half->value, 45.0, EPS);
    b.recompute(Grads);
    EXPECT_NEAR(half->value, 50.0, EPS);
    b.recompute(Radians);
    EXPECT_NEAR(half->value, PI / 4, EPS);
}

TEST(NumbersCalculated, InvalidParentLeavesItDefinedButInvalid) {
    test::Builder b;
    Element* p = b.point(1, 0, 0);
    // The vertex coincides with p, so one arm has no length and the angle is invalid while still
    // defined.
    Element* v = b.point(1, 0, 0);
    Element* q = b.point(0, 4, 0);
    Element* angle = b.add(ET_ANGLE, {p, v, q});
    CalculatedNumberElement* n = calculated(b, "a+1", {angle});
    // An old value must not make the number look usable, so the test looks at valueValid after the
    // failed computation.
    n->value = 7;
    b.recompute(Degrees);
    EXPECT_EQ(n->defined, 1);
    EXPECT_EQ(n->valueValid, 0);
    static_cast<PointElement*>(v)->position = {0, 0, 0};
    b.recompute(Degrees);
    EXPECT_EQ(n->valueValid, 1);
    // With the vertex at the origin the angle is 90, and adding 1 gives 91.
    EXPECT_NEAR(n->value, 91.0, EPS);
}

TEST(NumbersCalculated, UndefinedParentMakesItUndefined) {
    test::Builder b;
    ParameterElement* a = parameter(b, 2);
    CalculatedNumberElement* n = calculated(b, "a*a", {a});
    n->compute(b.list, Degrees);
    ASSERT_EQ(n->valueValid, 1);
    // An undefined parent clears both flags, while an invalid one clears only valueValid. The
    // number is computed alone, so this hand-set flag stays in force.
    a->defined = 0;
    n->compute(b.list, Degrees);
    EXPECT_EQ(n->defined, 0);
    EXPECT_EQ(n->valueValid, 0);
}

TEST(NumbersCalculated, FailedEvaluationIsInvalid) {
    test::Builder b;
    ParameterElement* a = parameter(b, -1);
    // The logarithm of -1 has no real value. The parent is in order, so the number stays defined
    // and only its value is invalid.
    CalculatedNumberElement* n = calculated(b, "ln(a)", {a});
    n->compute(b.list, Degrees);
    EXPECT_EQ(n->defined, 1);
    EXPECT_EQ(n->valueValid, 0);
    a->value = std::exp(2.0);
    n->compute(b.list, Degrees);
    EXPECT_EQ(n->valueValid, 1);
    EXPECT_NEAR(n->value, 2.0, EPS);
}

TEST(NumbersCalculated, ConstantOnlyExpressionNeedsNoParents) {
    test::Builder b;
    // With no parents the set of allowed letters is empty, and pi still has to be understood as a
    // constant.
    CalculatedNumberElement* n = calculated(b, "2*pi", {});
    n->compute(b.list, Degrees);
    EXPECT_EQ(n->valueValid, 1);
    EXPECT_NEAR(n->value, 2 * PI, EPS);
}

// Arrays read from a file may not fit the parents or lack their end code.
TEST(NumbersCalculated, MalformedCodesOrSlotsAreInvalidNotFatal) {
    test::Builder b;
    ParameterElement* a = parameter(b, 2);
    ParameterElement* c = parameter(b, 3);
    CalculatedNumberElement* shortSlots = calculated(b, "a+b", {a, c});
    // The codes still come from an expression with two variables, but slots has been cut to two
    // entries. The mismatch must be noticed and must not lead to a read past the end.
    shortSlots->slots.resize(2);
    shortSlots->compute(b.list, Degrees);
    EXPECT_EQ(shortSlots->valueValid, 0);

    CalculatedNumberElement* unterminated = calculated(b, "a+b", {a, c});
    // Removes the end code, so the evaluation has to stop at the end of the array by itself.
    unterminated->codes.pop_back();
    unterminated->compute(b.list, Degrees);
    EXPECT_EQ(unterminated->valueValid, 0);

    CalculatedNumberElement* farSlot = calculated(b, "a+b", {a, c});
    // The first code no longer fits the slots of this expression, and the evaluation has to reject
    // it before using it.
    farSlot->codes[0] = -40;
    farSlot->compute(b.list, Degrees);
    EXPECT_EQ(farSlot->valueValid, 0);
}

TEST(NumbersCoordinates, CreatedWithThreeNumbersOfTheSameLook) {
    test::Builder b;
    Element* p = b.point(1, 2, 3);
    FontRecord font;
    font.height = -20;
    font.italic = 1;
    // The new elements are not in any list yet. Index 0 is the display and indices 1 to 3 are the
    // numbers for x, y and z.
    NewElements made = makeCoordinates(p, {0, 0, 0x00C0C0C0}, font, 4, 10, 30);
    ASSERT_EQ(made.size(), 4u);
    const auto& display = static_cast<const CoordinatesElement&>(*made[0]);
    EXPECT_EQ(display.type, ET_COORDINATES);
    EXPECT_EQ(display.parent(0), p);
    EXPECT_EQ(display.colour, 0x00C0C0C0u);
    EXPECT_EQ(display.font, font);
    EXPECT_EQ(display.labelRect.left, 10);
    EXPECT_EQ(display.labelRect.top, 30);
    EXPECT_EQ(subElementCount(display), 3);
    const int32_t types[] = {ET_COORDINATE_X, ET_COORDINATE_Y, ET_COORDINATE_Z};
    for (std::size_t k = 1; k <= 3; ++k) {
        const auto& n = static_cast<const NumberElement&>(*made[k]);
        EXPECT_EQ(n.type, types[k - 1]);
        // The parent of each number is the display and not the point, so the point reaches the
        // numbers only through the display.
        EXPECT_EQ(n.parent(0), made[0].get());
        EXPECT_EQ(n.colour, 0x00C0C0C0u);
        EXPECT_EQ(n.font, font);
        EXPECT_EQ(n.decimals, 4);
    }
}

TEST(NumbersCoordinates, CopyThePointIntoTheirNumbers) {
    test::Builder b;
    auto* p = b.point(1.5, -2, 3.25);
    Element* added = nullptr;
    // The result is a list of its own, and added receives the display in it. From here on the test
    // works with that list.
    ElementList list =
        addNewElements(b.list, {}, makeCoordinates(p, {}, FontRecord{}, 2, 0, 0), Degrees, &added);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->defined, 1);
    const double expected[] = {1.5, -2, 3.25};
    for (int k = 1; k <= 3; ++k) {
        const auto* n = static_cast<const NumberElement*>(nth(added, k));
        EXPECT_EQ(n->defined, 1);
        EXPECT_EQ(n->valueValid, 1);
        EXPECT_EQ(n->value, expected[k - 1]);
    }
    // The point is reached through the display's parent and not through p, because p was obtained
    // from the earlier list.
    static_cast<PointElement*>(added->parent(0))->position = {-7, 0, 1e-3};
    list.recompute(Degrees);
    // Exact equality is right here, since coordinates are copied without any arithmetic.
    EXPECT_EQ(static_cast<const NumberElement*>(nth(added, 1))->value, -7);
    EXPECT_EQ(static_cast<const NumberElement*>(nth(added, 3))->value, 1e-3);
}

TEST(NumbersCoordinates, WithoutItsNumbersTheDisplayIsUndefined) {
    test::Builder b;
    auto* p = b.point(1, 2, 3);
    p->defined = 1;
    // The display has its point but no three numbers behind it to receive the coordinates. It ends
    // up undefined even though its parent is defined.
    auto* display = b.add<CoordinatesElement>(ET_COORDINATES, {p});
    display->compute(b.list, Degrees);
    EXPECT_EQ(display->defined, 0);
}

TEST(NumbersCoordinates, ComponentNumbersKeepTheirValueWhenComputedAlone) {
    test::Builder b;
    // This number has no parents to compute from. Its own computation must keep the value, or it
    // would wipe out what the display had just written.
    auto* x = b.add<NumberElement>(ET_COORDINATE_X, {});
    x->value = 4.5;
    x->compute(b.list, Degrees);
    EXPECT_EQ(x->defined, 1);
    EXPECT_EQ(x->valueValid, 1);
    EXPECT_EQ(x->value, 4.5);
}

TEST(NumbersLabels, RectangleIncludesItsEdges) {
    // The bounds are left 10, top 20, right 110 and bottom 70. Corners count as inside, and one
    // unit further out on any side, such as x = 9 or y = 71, is outside.
    const LabelRect r{10, 20, 110, 70};
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_TRUE(r.contains(110, 70));
    EXPECT_TRUE(r.contains(110, 20));
    EXPECT_FALSE(r.contains(9, 45));
    EXPECT_FALSE(r.contains(111, 45));
    EXPECT_FALSE(r.contains(60, 19));
    EXPECT_FALSE(r.contains(60, 71));
}

} // namespace
} // namespace kaln
