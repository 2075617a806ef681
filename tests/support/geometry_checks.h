#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "geometry/vec3.h"
#include "geometry/vector_math.h"
#include "model/catalogue.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "support/builder.h"

namespace kaln::test {

// ---- independent geometry: plain formulas, no use of the kernel's vector library ----------------

inline double dotOf(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 crossOf(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double lengthOf(Vec3 a) {
    return std::sqrt(dotOf(a, a));
}
inline double distanceOf(Vec3 a, Vec3 b) {
    return lengthOf(a - b);
}
inline Vec3 unitOf(Vec3 a) {
    return (1.0 / lengthOf(a)) * a;
}
inline Vec3 direction(PointPair p) {
    return p.end - p.start;
}
// The unit normal (p1 − p0) × (p2 − p0) of the plane through the three points.
inline Vec3 normalOf(const PlanePoints& p) {
    return unitOf(crossOf(p.p1 - p.p0, p.p2 - p.p0));
}

// The foot of the perpendicular from p on the line through a and b.
inline Vec3 projectOnLine(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    return a + (dotOf(p - a, d) / dotOf(d, d)) * d;
}

// Rodrigues' formula about the axis through a with direction b − a.
inline Vec3 rotated(Vec3 p, Vec3 a, Vec3 b, double angle) {
    const Vec3 k = unitOf(b - a);
    const Vec3 v = p - a;
    const Vec3 r = std::cos(angle) * v + std::sin(angle) * crossOf(k, v) +
                   (dotOf(k, v) * (1 - std::cos(angle))) * k;
    return a + r;
}

// The mirror image of p in the plane through p0, p1 and p2.
inline Vec3 mirroredInPlane(Vec3 p, Vec3 p0, Vec3 p1, Vec3 p2) {
    const Vec3 n = unitOf(crossOf(p1 - p0, p2 - p0));
    return p - (2 * dotOf(p - p0, n)) * n;
}

// ---- near-equality ------------------------------------------------------------------------------

// Each coordinate within `tol`.
inline void expectNear(Vec3 actual, Vec3 expected, double tol = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The same with the tolerance spelled out; a failure also names the line of the check.
#define EXPECT_VEC_NEAR(actual, expected, tol)                                                     \
    do {                                                                                           \
        SCOPED_TRACE("EXPECT_VEC_NEAR");                                                           \
        ::kaln::test::expectNear((actual), (expected), (tol));                                     \
    } while (0)

// ---- elements on new free points, left for the list to compute ---------------------------------

inline PointElement* pointAt(Builder& b, Vec3 p) {
    return b.point(p.x, p.y, p.z);
}

// A plane through three new free points.
inline PlaneElement* planeThrough(Builder& b, Vec3 p0, Vec3 p1, Vec3 p2) {
    return b.add<PlaneElement>(ET_PLANE_3_POINTS, {pointAt(b, p0), pointAt(b, p1), pointAt(b, p2)});
}

// Appends an uncomputed element of `type` (colour 0) with parents counted at run time.
template <class T = Element>
T* appendElement(Builder& b, int32_t type, const std::vector<Element*>& parents) {
    std::unique_ptr<Element> e = createElement(type, 0, 0, 0, static_cast<int32_t>(parents.size()));
    for (std::size_t i = 0; i < parents.size(); ++i)
        e->parents[i] = parents[i];
    return static_cast<T*>(b.list.append(std::move(e)));
}

// A sphere about `centre` through `surface`, both new free points, computed at once.
inline SphereElement* sphere(Builder& b, Vec3 centre, Vec3 surface) {
    auto* s = b.add<SphereElement>(ET_SPHERE, {pointAt(b, centre), pointAt(b, surface)});
    s->compute(b.list, Radians);
    return s;
}

// ---- parents whose geometry is set by hand ------------------------------------------------------
// They are marked defined, so that what depends on them is computed against known data only.

// A straight element from `first` to `second` on two free points at the same places.
inline StraightElement* straight(Builder& b, int32_t type, Vec3 first, Vec3 second) {
    auto* s = b.add<StraightElement>(type, {pointAt(b, first), pointAt(b, second)});
    s->first = first;
    s->second = second;
    s->line = {first, second};
    s->defined = 1;
    return s;
}

// The same without parents, for an element that is computed on its own.
inline StraightElement* fixedStraight(Builder& b, int32_t type, Vec3 first, Vec3 second) {
    auto* s = b.add<StraightElement>(type, {});
    s->first = first;
    s->second = second;
    s->line = {first, second};
    s->defined = 1;
    return s;
}

// A line without parents, as the axis of a compound computed on its own.
inline StraightElement* fixedAxis(Builder& b, Vec3 start, Vec3 end) {
    return fixedStraight(b, ET_LINE, start, end);
}

// A plane spanned by `points`; its own parent points stay at the unit triangle.
inline PlaneElement* plane(Builder& b, PlanePoints points) {
    auto* p = b.add<PlaneElement>(ET_PLANE_3_POINTS,
                                  {b.point(0, 0, 0), b.point(1, 0, 0), b.point(0, 1, 0)});
    p->planePoints = points;
    p->defined = 1;
    return p;
}

// A parameter holding `value`; `valid` 0 marks the value as not computable.
inline NumberElement* number(Builder& b, double value, int32_t valid = 1) {
    auto* n = b.add<NumberElement>(ET_PARAMETER, {});
    n->value = value;
    n->valueValid = valid;
    n->defined = 1;
    return n;
}

// ---- circles and arcs ---------------------------------------------------------------------------

// The start point of a circle or an arc turned by `angle` about its axis, as a point on it is
// placed.
template <class Curve> Vec3 turnedFromStart(const Curve& c, double angle) {
    const PointPair axis = moveTo(c.axis, c.centre);
    Vec3 out;
    rotateAboutAxis(axis.start, axis.end, c.startPoint, angle, out);
    return out;
}

// The parameter of a point on a curve; the second parameter is not the curve's.
inline double parameterOf(const Element& curve, Vec3 x) {
    double u = -1.0;
    double v = 42.0;
    EXPECT_TRUE(curve.pointParameters(x, u, v));
    EXPECT_EQ(v, 42.0);
    return u;
}

// ---- images -------------------------------------------------------------------------------------

// The element that defines each transformation (TRANSFORM_*) of an image, on free points at fixed
// places, and the same transformation written out independently.
struct TransformationScene {
    Builder b;
    NumberElement* angle = nullptr; // a rotation's parameter, holding `degrees`

    const Vec3 centre{1, -2, 0.5};
    const Vec3 axisA{0, 1, 0}, axisB{1, 2, 2};
    const Vec3 m0{0, 0, 1}, m1{2, 0, 2}, m2{0, 3, 1};
    const Vec3 vecA{1, 1, 1}, vecB{3, -1, 4};
    const double degrees;

    explicit TransformationScene(double degrees) : degrees(degrees) {}

    // Appends the parents of `transformation` and the image of `source` as an element of `type`.
    // The mirror of a plane symmetry is an element of `mirrorType` through m0, m1 and m2.
    template <class T>
    T* imageUnder(int32_t type, Element* source, int transformation,
                  int32_t mirrorType = ET_PLANE_3_POINTS) {
        Element* by = nullptr;
        switch (transformation) {
        case TRANSFORM_CENTRAL_SYMMETRY: by = pointAt(b, centre); break;
        case TRANSFORM_AXIAL_SYMMETRY:
        case TRANSFORM_ROTATION: by = b.add(ET_LINE, {pointAt(b, axisA), pointAt(b, axisB)}); break;
        case TRANSFORM_PLANE_SYMMETRY:
            by = b.add(mirrorType, {pointAt(b, m0), pointAt(b, m1), pointAt(b, m2)});
            break;
        case TRANSFORM_TRANSLATION:
            by = b.add(ET_VECTOR, {pointAt(b, vecA), pointAt(b, vecB)});
            break;
        }
        if (transformation != TRANSFORM_ROTATION)
            return b.add<T>(type, {source, by});
        angle = b.add<NumberElement>(ET_PARAMETER, {});
        angle->value = degrees;
        return b.add<T>(type, {source, by, angle});
    }

    Vec3 expected(Vec3 p, int transformation) const {
        switch (transformation) {
        case TRANSFORM_CENTRAL_SYMMETRY: return 2.0 * centre - p;
        case TRANSFORM_AXIAL_SYMMETRY: return 2.0 * projectOnLine(p, axisA, axisB) - p;
        case TRANSFORM_PLANE_SYMMETRY: return mirroredInPlane(p, m0, m1, m2);
        case TRANSFORM_TRANSLATION: return p + (vecB - vecA);
        default: return rotated(p, axisA, axisB, degrees * std::numbers::pi / 180);
        }
    }
};

} // namespace kaln::test
