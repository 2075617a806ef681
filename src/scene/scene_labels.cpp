/*
 * Composes the texts shown for numbers and coordinates, and finds where an element's name is
 * placed. The texts join the shown name to the formatted value, or to a given replacement when the
 * value is not valid. For placement, labelAnchor chooses a point and a pull by kind, and
 * nameLabelPoint moves that point towards the viewer.
 */
#include "scene/scene_labels.h"

#include <array>

#include "expr/number_format.h"
#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "scene/projection.h"

namespace kaln {

namespace {

// How far name labels are pulled from their anchor towards the viewer, so that a label is
// not buried inside its own element.
constexpr double POINT_LABEL_PULL = 0.5;
constexpr double LABEL_PULL = 0.1;
// Any negative pull means the anchor is used as it is; nameLabelPoint() tests the sign.
constexpr double NO_PULL = -1.0;
// A sphere's label floats this far above its top.
constexpr double SPHERE_LABEL_LIFT = 0.1;

} // namespace

bool hasName(const Element& e) {
    return e.name.has_value() && !e.name->empty();
}

std::string shownName(const Element& e) {
    return e.showLabel && hasName(e) ? *e.name : std::string();
}

// The number sub-elements of a coordinates display, null when the list is cut short.
std::array<NumberElement*, 3> coordinateNumbers(const CoordinatesElement& display) {
    std::array<NumberElement*, 3> numbers{};
    Element* e = display.next();
    for (auto& n : numbers) {
        if (!e || e->kind != EK_NUMBER)
            return {};
        n = static_cast<NumberElement*>(e);
        e = e->next();
    }
    return numbers;
}

std::string numberLabelText(const NumberElement& number, std::string_view invalidValueText) {
    // Name and value are joined with no separator, so a name such as "a = " has to bring its own.
    std::string text = shownName(number);
    if (number.valueValid)
        text += formatNumber(number.value, number.decimals);
    else
        text += invalidValueText;
    return text;
}

std::string coordinatesLabelText(const CoordinatesElement& display,
                                 std::string_view invalidValueText) {
    std::string text = shownName(display);
    const auto numbers = coordinateNumbers(display);
    if (!numbers[0])
        return text;
    // The first number's decimals serve all three: with 2, 4 and 4 each is shown with 2.
    const int decimals = numbers[0]->decimals;
    text += '(';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += ',';
        if (numbers[i]->valueValid)
            text += formatNumber(numbers[i]->value, decimals);
        else
            text += invalidValueText;
    }
    text += ')';
    return text;
}

// On false, `anchor` and `pull` are left as they were.
bool labelAnchor(const Element& e, Vec3& anchor, double& pull) {
    switch (e.kind) {
    case EK_POINT:
        anchor = static_cast<const PointElement&>(e).position;
        pull = POINT_LABEL_PULL;
        return true;
    case EK_VECTOR:
    case EK_SEGMENT:
    case EK_LINE:
    case EK_RAY: {
        const auto& s = static_cast<const StraightElement&>(e);
        anchor = midpoint(s.first, s.second);
        pull = LABEL_PULL;
        return true;
    }
    case EK_CIRCLE: {
        const auto& circle = static_cast<const CircleElement&>(e);
        // The anchor is the point opposite the start: with the centre at the origin, (1, 0, 0)
        // gives (−1, 0, 0).
        reflectInPoint(circle.startPoint, circle.centre, anchor);
        pull = LABEL_PULL;
        return true;
    }
    case EK_ARC: {
        const auto& arc = static_cast<const ArcElement&>(e);
        anchor = arc.startPoint;
        // Half the sweep puts the anchor at the middle of the arc.
        rotateAboutAxis(arc.axis.start, arc.axis.end, arc.startPoint, arc.sweep / 2, anchor);
        pull = LABEL_PULL;
        return true;
    }
    case EK_PLANE:
        anchor = static_cast<const PlaneElement&>(e).corners[0];
        pull = LABEL_PULL;
        return true;
    case EK_POLYGON: {
        const PlanePoints& pp = static_cast<const PolygonElement&>(e).planePoints;
        // Weights p2 by a half and the others by a quarter: (0,0,0), (4,0,0), (0,4,0) give (1, 2,
        // 0).
        anchor = midpoint(pp.p2, midpoint(pp.p0, pp.p1));
        pull = LABEL_PULL;
        return true;
    }
    case EK_SPHERE: {
        const auto& sphere = static_cast<const SphereElement&>(e);
        anchor = sphere.centre + Vec3{0, 0, sphere.radius + SPHERE_LABEL_LIFT};
        pull = NO_PULL;
        return true;
    }
    default: return false;
    }
}

bool nameLabelPoint(const Element& e, const SceneTransform& transform, Vec3& point) {
    Vec3 anchor;
    double pull = NO_PULL;
    if (!hasName(e) || !labelAnchor(e, anchor, pull))
        return false;
    point = anchor;
    if (pull >= 0.0) {
        Vec3 nearPoint;
        if (!nearPlanePoint(transform, anchor, nearPoint))
            return false;
        // The pull is a distance in scene units along the line to the near plane, so it follows
        // the view as the camera turns.
        point = pointAlong(anchor, nearPoint, pull);
    }
    return true;
}

} // namespace kaln
