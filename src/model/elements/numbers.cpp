/*
 * Gives number elements their values: measurements read the geometry of their parents, calculated
 * numbers evaluate a postfix expression, and a coordinates display writes into the three numbers
 * behind it. Two flags carry the outcome. A number can be defined while its value is not valid, in
 * which case it still exists but its value must not be used. Calculated numbers look at both flags
 * of their parents, so an invalid value spreads through chains of numbers. Parents must be
 * computed before the numbers that read them.
 */
#include "model/elements/numbers.h"

#include <span>

#include "expr/expression.h"
#include "expr/number_format.h"
#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/parents.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"

namespace kaln {

namespace {

// Polygon areas below this show as 0, so that rounding noise of a flat polygon is not shown.
constexpr double ZERO_AREA = 1e-6;

const PolygonElement& polygonOf(const Element* e) {
    return *static_cast<const PolygonElement*>(e);
}
double radiusOfCircle(const Element* e) {
    return static_cast<const CircleElement*>(e)->radius;
}
double radiusOfSphere(const Element* e) {
    return static_cast<const SphereElement*>(e)->radius;
}

// The edge of a regular solid: its first two generated vertices are adjacent in all five.
bool polyhedronEdge(const Element* solid, double& edge) {
    // A missing vertex, or an element of another kind in its place, makes this fail, and
    // solidMeasure then does not call its formula.
    const Element* v1 = nth(solid, 1);
    const Element* v2 = nth(solid, 2);
    if (!v1 || !v2 || v1->kind != EK_POINT || v2->kind != EK_POINT)
        return false;
    edge = distance(positionOf(v1), positionOf(v2));
    return true;
}

// Lets the ten area and volume cases share the edge lookup; they differ just in the formula passed
// in. A result code of 0 from the formula counts as failure.
bool solidMeasure(const Element* solid, ResultCode (*measure)(double, double&), double& value) {
    double edge = 0.0;
    return polyhedronEdge(solid, edge) && measure(edge, value);
}

// Anything other than degrees or grads is left in radians. A right angle of about 1.5708 radians
// becomes 90 degrees or 100 grads.
double angleInUnit(double radians, AngleUnit unit) {
    switch (unit) {
    case Degrees: return radians * DEGREES_PER_RADIAN;
    case Grads: return radians * GRADS_PER_RADIAN;
    default: return radians;
    }
}

// The value of a measurement from its parents; false when the geometry cannot be measured.
bool measure(const Element& m, AngleUnit unit, double& value) {
    // The casts below trust that the measurement's type fits its parents; no kind is checked here.
    const Element* p0 = m.parent(0);
    switch (m.type) {
    case ET_DISTANCE_POINT_POINT:
        value = distance(positionOf(p0), positionOf(m.parent(1)));
        return true;
    case ET_DISTANCE_POINT_LINE: {
        const PointPair& line = lineOf(m.parent(1));
        Vec3 foot;
        return footOnLine(positionOf(p0), line.start, line.end, foot, value);
    }
    case ET_DISTANCE_POINT_PLANE: {
        const PlanePoints plane = m.parent(1)->supportingPlane();
        Vec3 foot;
        return footOnPlane(positionOf(p0), plane.p0, plane.p1, plane.p2, foot, value);
    }
    case ET_DISTANCE_LINE_LINE: {
        // Parallel lines (result 2) still give a distance: from the first line's first point.
        const PointPair& a = lineOf(p0);
        const PointPair& b = lineOf(m.parent(1));
        Vec3 onA;
        Vec3 onB;
        return closestPointsOfLines(a.start, a.end, b.start, b.end, onA, onB, value) != 0;
    }
    case ET_LENGTH: value = pairLength(lineOf(p0)); return true;
    // Radius times angle, as for the arc length, with a full turn as the angle. Radius 2 gives
    // about 12.57.
    case ET_CIRCUMFERENCE: value = FULL_TURN * radiusOfCircle(p0); return true;
    case ET_ARC_LENGTH: {
        const auto* arc = static_cast<const ArcElement*>(p0);
        // The sweep is in radians, so radius 3 with sweep 2 gives 6.
        value = arc->radius * arc->sweep;
        return true;
    }
    case ET_PERIMETER: {
        const PolygonElement& polygon = polygonOf(p0);
        value = polygonPerimeter(polygon.vertexCount, polygon.vertices.data());
        return true;
    }
    case ET_ANGLE: {
        double radians = 0.0;
        if (!angleAtVertex(positionOf(p0), positionOf(m.parent(1)), positionOf(m.parent(2)),
                           radians))
            return false;
        // The angle unit affects this measurement alone; the other cases ignore it.
        value = angleInUnit(radians, unit);
        return true;
    }
    case ET_CIRCLE_AREA: {
        const double r = radiusOfCircle(p0);
        value = r * (r * PI_CONSTANT);
        return true;
    }
    case ET_POLYGON_AREA: {
        const PolygonElement& polygon = polygonOf(p0);
        double area = 0.0;
        if (!polygonArea(polygon.vertexCount, polygon.vertices.data(), area))
            return false;
        // An area of 4e-7 is reported as 0, while one of exactly 1e-6 is kept.
        value = area < ZERO_AREA ? 0.0 : area;
        return true;
    }
    case ET_SPHERE_AREA: return sphereArea(radiusOfSphere(p0), value) != 0;
    case ET_SPHERE_VOLUME: return sphereVolume(radiusOfSphere(p0), value) != 0;
    case ET_TETRAHEDRON_AREA: return solidMeasure(p0, tetrahedronArea, value);
    case ET_CUBE_AREA: return solidMeasure(p0, cubeArea, value);
    case ET_OCTAHEDRON_AREA: return solidMeasure(p0, octahedronArea, value);
    case ET_DODECAHEDRON_AREA: return solidMeasure(p0, dodecahedronArea, value);
    case ET_ICOSAHEDRON_AREA: return solidMeasure(p0, icosahedronArea, value);
    case ET_TETRAHEDRON_VOLUME: return solidMeasure(p0, tetrahedronVolume, value);
    case ET_CUBE_VOLUME: return solidMeasure(p0, cubeVolume, value);
    case ET_OCTAHEDRON_VOLUME: return solidMeasure(p0, octahedronVolume, value);
    case ET_DODECAHEDRON_VOLUME: return solidMeasure(p0, dodecahedronVolume, value);
    case ET_ICOSAHEDRON_VOLUME: return solidMeasure(p0, icosahedronVolume, value);
    default: return false;
    }
}

} // namespace

// The expression, codes and slots start empty, so compute reports an invalid value until the slots
// are filled.
CalculatedNumberElement::CalculatedNumberElement(int32_t type_, int32_t parentCount_)
    : NumberElement(type_, parentCount_) {}

// The coordinate numbers get their values from their coordinates display.
void NumberElement::compute(ElementList&, AngleUnit) {
    defined = 1;
    valueValid = 1;
}

// A measurement that cannot be taken stays defined, so that its label can say so.
void MeasurementElement::compute(ElementList&, AngleUnit unit) {
    defined = 1;
    valueValid = 1;
    // Works on a copy, because the helpers may write their output and still report failure. The
    // last good value then survives, with valueValid telling that it is out of date.
    double v = value;
    if (measure(*this, unit, v))
        value = v;
    else
        valueValid = 0;
}

// Only the parameter dialog and locus sweeps change the value.
void ParameterElement::compute(ElementList&, AngleUnit) {
    defined = 1;
    valueValid = 1;
}

void CalculatedNumberElement::compute(ElementList&, AngleUnit unit) {
    defined = 1;
    valueValid = 1;
    // An undefined parent makes the number itself undefined, whereas the failures further down
    // leave it defined and withdraw only the value.
    for (const Element* p : parents) {
        if (!p || !p->defined) {
            defined = 0;
            valueValid = 0;
            return;
        }
    }
    // Slot 0 is the result, the variables follow in letter order; arrays from a file may be
    // shorter than the parents need.
    if (slots.size() < parents.size() + 1) {
        valueValid = 0;
        return;
    }
    for (std::size_t i = 0; i < parents.size(); ++i) {
        const NumberElement* n = numberOf(parents[i]);
        // Covers a parent that exists but has no usable value, such as a measurement that could
        // not be taken.
        if (!n->valueValid) {
            valueValid = 0;
            return;
        }
        // The shift by one skips the result slot, so A goes to slot 1 and B to slot 2. Slots
        // behind the variables hold the constants and are not touched by this loop.
        slots[i + 1] = n->value;
    }
    // The evaluator works directly in the element's slots, so its result is found in slot 0. On
    // failure value keeps its former content.
    if (evaluatePostfix(std::span<const TokenCode>(codes), std::span<double>(slots), unit))
        value = slots[0];
    else
        valueValid = 0;
}

void CoordinatesElement::compute(ElementList&, AngleUnit) {
    const Vec3 p = positionOf(parent(0));
    const double xyz[3] = {p.x, p.y, p.z};
    // The three numbers must follow the display directly in the list, in the order x, y, z.
    Element* e = next();
    for (double c : xyz) {
        // Reaching the end of the list or another kind of element leaves the display undefined,
        // though numbers already passed keep their new values.
        if (!e || e->kind != EK_NUMBER) {
            defined = 0;
            return;
        }
        auto* n = static_cast<NumberElement*>(e);
        n->value = c;
        n->defined = 1;
        n->valueValid = 1;
        e = e->next();
    }
    defined = 1;
}

} // namespace kaln
