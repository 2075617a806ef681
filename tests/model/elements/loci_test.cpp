/*
 * Checks that a locus is sampled by moving its driver through its whole range, and that the driver
 * and the rest of the construction are back in place afterwards. The tests build a small
 * construction, recompute it, and read the sample, ring or grid buffers of the locus. A locus
 * takes the traced element as its first parent and the driver as its second. The driver is a point
 * on a carrier or a parameter, and expected positions are worked out by hand from the ends of its
 * range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/straight.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;

// The carrier coordinates are written straight into the new element, and the position follows at
// the next recompute. Curve carriers need only u, while a plane or polygon also uses v.
PointOnElement* pointOn(Builder& b, Element* carrier, double u, double v = 0) {
    auto* p = b.add<PointOnElement>(ET_POINT_ON_ELEMENT, {carrier});
    p->parameterU = u;
    p->parameterV = v;
    return p;
}

// min and max bound the sweep when the parameter drives a locus. They are stored as given, so min
// may be the larger one.
ParameterElement* parameter(Builder& b, double value, double min, double max) {
    auto* p = b.add<ParameterElement>(ET_PARAMETER, {});
    p->value = value;
    p->min = min;
    p->max = max;
    return p;
}

// The raw bytes of every point, straight element and circle of the list, to check that a
// sweep leaves the construction exactly as it found it.
std::vector<unsigned char> geometrySnapshot(const ElementList& list) {
    // Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 differ here although they
    // compare equal.
    std::vector<unsigned char> bytes;
    auto put = [&bytes](const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    };
    for (Element* e = list.head(); e; e = e->next()) {
        // The flag is taken for every element, so kinds without a branch below still take part
        // with their defined state.
        put(&e->defined, sizeof e->defined);
        if (e->kind == EK_POINT) {
            put(&static_cast<PointElement*>(e)->position, sizeof(Vec3));
        } else if (isStraight(e->kind)) {
            auto* s = static_cast<StraightElement*>(e);
            put(&s->first, sizeof(Vec3));
            put(&s->second, sizeof(Vec3));
        } else if (e->kind == EK_CIRCLE) {
            auto* c = static_cast<CircleElement*>(e);
            put(&c->centre, sizeof(Vec3));
            put(&c->startPoint, sizeof(Vec3));
            put(&c->radius, sizeof(double));
        } else if (e->kind == EK_NUMBER) {
            put(&static_cast<NumberElement*>(e)->value, sizeof(double));
        }
    }
    return bytes;
}

TEST(LociTest, PointDrivenAlongASegmentRunsFromStartToEnd) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(2, 0, 0);
    auto* fixed = b.point(0, 4, 0);
    auto* seg = b.add(ET_SEGMENT, {a, c});
    // The driver starts at 0.3, away from both ends, so the last check can tell a restored driver
    // from one left at 0 or 1.
    auto* driver = pointOn(b, seg, 0.3);
    auto* traced = b.add(ET_MIDPOINT, {driver, fixed});
    auto* locus = b.add<LocusElement>(ET_LOCUS_OF_POINT, {traced, driver});
    b.recompute();
    ASSERT_EQ(locus->defined, 1);
    ASSERT_EQ(locus->sampleCount, 500);
    // The midpoint with (0, 4, 0) halves the driver's position: x = 0 gives (0, 2, 0) and x = 2
    // gives (1, 2, 0). Both ends of the segment are therefore sampled.
    expectNear(locus->samples[0].first, {0, 2, 0});
    expectNear(locus->samples[499].first, {1, 2, 0});
    EXPECT_DOUBLE_EQ(locus->samples[0].parameter, 0.0);
    EXPECT_DOUBLE_EQ(locus->samples[499].parameter, 1.0);
    for (const LocusSample& s : locus->samples)
        EXPECT_EQ(s.defined, 1);
    EXPECT_EQ(driver->parameterU, 0.3);
}

TEST(LociTest, PointOnALineSweeps49UnitsEachSideOfItsFirstPoint) {
    // Two spacings show that the range is a length and not a multiple of the distance between the
    // line's points. From x = 1 the ends are 1 - 49 = -48 and 1 + 49 = 50 both times.
    for (double spacing : {0.5, 3.0}) {
        Builder b;
        auto* a = b.point(1, 0, 0);
        auto* c = b.point(1 + spacing, 0, 0);
        auto* line = b.add(ET_LINE, {a, c});
        auto* driver = pointOn(b, line, 0.0);
        auto* locus = b.add<LocusElement>(ET_LOCUS_OF_POINT, {driver, driver});
        b.recompute();
        ASSERT_EQ(locus->defined, 1) << spacing;
        expectNear(locus->samples[0].first, {-48, 0, 0}, 1e-9);
        expectNear(locus->samples[499].first, {50, 0, 0}, 1e-9);
    }
}

TEST(LociTest, ParameterSweepsFromMinToMaxEvenWhenMinIsLarger) {
    Builder b;
    auto* t = parameter(b, 0.5, 2, -2);
    // Supplies the constant 1 for y and z. Its range of 0 to 0 has no effect, because only t
    // drives the locus.
    auto* y = parameter(b, 1, 0, 0);
    auto* traced = b.add(ET_POINT_FROM_NUMBERS, {t, y, y});
    auto* locus = b.add<LocusElement>(ET_LOCUS_OF_POINT, {traced, t});
    b.recompute();
    ASSERT_EQ(locus->defined, 1);
    EXPECT_DOUBLE_EQ(locus->samples.front().parameter, 2.0);
    EXPECT_DOUBLE_EQ(locus->samples.back().parameter, -2.0);
    expectNear(locus->samples.front().first, {2, 1, 1});
    expectNear(locus->samples.back().first, {-2, 1, 1});
    EXPECT_EQ(t->value, 0.5);
}

TEST(LociTest, WrongDriversLeaveTheLocusUndefinedAndTheDriverUntouched) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* d = b.point(0, 1, 0);
    auto* plane = b.add(ET_PLANE_3_POINTS, {a, c, d});
    auto* onPlane = pointOn(b, plane, 0.2, 0.3);
    // A free point lies on no carrier, so there is no range to run it through.
    auto* byFree = b.add<LocusElement>(ET_LOCUS_OF_POINT, {c, a});              // free point
    // A position on a plane takes two coordinates, but a curve locus sweeps only one.
    auto* byPlane = b.add<LocusElement>(ET_LOCUS_OF_POINT, {onPlane, onPlane}); // plane carrier
    auto* triangle = b.add(ET_POLYGON, {a, c, d});
    auto* onTriangle = pointOn(b, triangle, 0.1, 0.1);
    // The surface sweep needs a parallelogram, which three corners cannot form.
    auto* surface =
        b.add<SurfaceLocusElement>(ET_LOCUS_OF_POINT_ON_SURFACE, {onTriangle, onTriangle});
    b.recompute();
    EXPECT_EQ(byFree->defined, 0);
    EXPECT_EQ(byPlane->defined, 0);
    EXPECT_EQ(surface->defined, 0);
    // Exact comparison, since a refused sweep must not leave a trial value behind in either
    // coordinate.
    EXPECT_EQ(onPlane->parameterU, 0.2);
    EXPECT_EQ(onPlane->parameterV, 0.3);
}

TEST(LociTest, SamplesWhereTheTracedElementIsUndefinedAreRecordedAsSuch) {
    // The segment from the driver to a fixed point collapses where the driver meets it.
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* seg = b.add(ET_SEGMENT, {a, c});
    auto* driver = pointOn(b, seg, 0.5);
    auto* traced = b.add(ET_SEGMENT, {driver, a});
    auto* locus = b.add<LocusElement>(ET_LOCUS_OF_SEGMENT, {traced, driver});
    b.recompute();
    // One undefined sample does not make the whole locus undefined. The gap is recorded only in
    // the flag of sample 0, where the driver coincides with a.
    ASSERT_EQ(locus->defined, 1);
    ASSERT_EQ(locus->sampleCount, 200);
    EXPECT_EQ(locus->samples[0].defined, 0);
    EXPECT_EQ(locus->samples[1].defined, 1);
    expectNear(locus->samples[199].first, {1, 0, 0});
    expectNear(locus->samples[199].second, {0, 0, 0});
}

TEST(LociTest, CircleTubeDoesNotTwistWhenTheAxisFlips) {
    // The axis runs from the origin to a driver that passes the origin: its direction
    // reverses mid-sweep while the circle itself stays the same.
    Builder b;
    auto* o = b.point(0, 0, 0);
    auto* top = b.point(0, 0, 1);
    auto* bottom = b.point(0, 0, -1);
    // This point is 1 away from the z axis, so the circle has radius 1 in the plane z = 0.5
    // wherever the driver stands, except at the origin.
    auto* p = b.point(1, 0, 0.5);
    auto* path = b.add(ET_SEGMENT, {top, bottom});
    auto* driver = pointOn(b, path, 0.2);
    auto* axis = b.add(ET_LINE, {o, driver});
    auto* circle = b.add(ET_CIRCLE_AROUND_AXIS, {p, axis});
    auto* locus = b.add<LocusElement>(ET_LOCUS_OF_CIRCLE, {circle, driver});
    b.recompute();
    ASSERT_EQ(locus->defined, 1);
    ASSERT_EQ(locus->rings.size(), 100u);
    int joined = 0;
    // Neighbouring rings are compared index by index. If the direction of the axis decided which
    // way a ring is numbered, the points of equal index would part at the flip.
    for (int i = 0; i + 1 < 100; ++i) {
        if (!locus->samples[i].defined || !locus->samples[i + 1].defined)
            continue;
        ++joined;
        for (int k = 0; k < RING_POINTS; ++k)
            expectNear(locus->rings[i][k], locus->rings[i + 1][k], 1e-9);
    }
    // In even steps the driver is at z = 1 - 2i/99, which would be 0 only for i = 49.5. All 99
    // pairs must therefore have been compared, with none skipped.
    EXPECT_EQ(joined, 99); // the driver never lands exactly on the origin
    // The traced circle's own axis did turn over during the sweep.
    const PointPair& firstAxis = locus->samples.front().axis;
    const PointPair& lastAxis = locus->samples.back().axis;
    // A negative product means that the two axis directions point opposite ways. Without this
    // check the test could pass with no flip at all.
    EXPECT_LT((firstAxis.end - firstAxis.start).z * (lastAxis.end - lastAxis.start).z, 0.0);
    expectNear(locus->rings[0][0], {1, 0, 0.5});
    // Index 50 repeats index 0 with a tolerance of 0, so the ring closes without a gap.
    expectNear(locus->rings[0][50], locus->rings[0][0], 0);
    // The ring is a circle of radius 1 about the z axis, in 50 equal steps.
    for (int k = 0; k < 50; ++k)
        EXPECT_NEAR(std::hypot(locus->rings[0][k].x, locus->rings[0][k].y), 1.0, 1e-12);
}

TEST(LociTest, SurfaceLocusCoversTheParallelogram) {
    Builder b;
    auto* p0 = b.point(0, 2, 0);
    auto* p1 = b.point(0, 0, 0);
    auto* p2 = b.point(3, 0, 0);
    auto* p3 = b.point(3, 2, 0);
    auto* quad = b.add(ET_POLYGON, {p0, p1, p2, p3});
    auto* driver = pointOn(b, quad, 0.5, 0.5);
    auto* lift = b.point(0, 0, 2);
    auto* traced = b.add(ET_MIDPOINT, {driver, lift});
    auto* surface = b.add<SurfaceLocusElement>(ET_LOCUS_OF_POINT_ON_SURFACE, {traced, driver});
    b.recompute();
    ASSERT_EQ(surface->defined, 1);
    // The grid is stored row by row, so cell (i, j) stands at i * columnCount + j.
    auto cell = [&](int i, int j) { return surface->grid[i * surface->columnCount + j]; };
    // Rows run from P1 towards P0, columns from P1 towards P2.
    expectNear(cell(0, 0).position, {0, 0, 1});
    // Index 89 is the far end of a row or column. Here the driver is at P0 = (0, 2, 0), and its
    // midpoint with (0, 0, 2) is (0, 1, 1).
    expectNear(cell(89, 0).position, {0, 1, 1});
    expectNear(cell(0, 89).position, {1.5, 0, 1});
    expectNear(cell(89, 89).position, {1.5, 1, 1});
    EXPECT_EQ(cell(45, 17).defined, 1);

    // A quadrilateral that is not a parallelogram gives nothing.
    p3->position = {3, 2.5, 0};
    // A parallelogram would need P3 = P0 + P2 - P1 = (3, 2, 0). With y = 2.5 the locus must go
    // back to undefined although it was computed before.
    b.recompute();
    EXPECT_EQ(surface->defined, 0);
}

TEST(LociTest, EverySweepLeavesTheConstructionBitForBitAsItWas) {
    Builder b;
    auto* a = b.point(0.1, 0.2, 0.3);
    auto* c = b.point(2.7, -1.1, 0.4);
    auto* d = b.point(0.3, 1.9, -0.2);
    auto* circleCarrier = b.add(ET_CIRCLE_3_POINTS, {a, c, d});
    auto* onCircle = pointOn(b, circleCarrier, 1.234567);
    auto* seg = b.add(ET_SEGMENT, {onCircle, d});
    auto* mid = b.add(ET_MIDPOINT, {onCircle, c});
    auto* traced = b.add(ET_CIRCLE_3_POINTS, {mid, a, d});
    auto* t = parameter(b, 0.777, -3, 5);
    auto* moved = b.add(ET_POINT_BY_NUMBER, {mid, a, t});
    b.add(ET_LOCUS_OF_POINT, {moved, onCircle});
    b.add(ET_LOCUS_OF_SEGMENT, {seg, onCircle});
    b.add(ET_LOCUS_OF_CIRCLE, {traced, onCircle});
    b.add(ET_LOCUS_OF_POINT, {moved, t});
    // P1 to P0 and P2 to P3 are both (0.5, 1, 0), so this slanted figure is still a parallelogram.
    auto* p1 = b.point(0, 0, 0);
    auto* p2 = b.point(1, 0, 0);
    auto* p3 = b.point(1.5, 1, 0);
    auto* p0 = b.point(0.5, 1, 0);
    auto* quad = b.add(ET_POLYGON, {p0, p1, p2, p3});
    auto* onQuad = pointOn(b, quad, 0.31, 0.42);
    auto* follower = b.add(ET_MIDPOINT, {onQuad, c});
    auto* surface = b.add(ET_LOCUS_OF_POINT_ON_SURFACE, {follower, onQuad});
    auto* after = b.add(ET_SEGMENT, {follower, onCircle}); // after the loci in the list

    // A first pass settles everything; a second pass runs every sweep from that state.
    b.recompute();
    ASSERT_EQ(surface->defined, 1);
    ASSERT_EQ(after->defined, 1);
    const std::vector<unsigned char> before = geometrySnapshot(b.list);
    b.recompute();
    EXPECT_EQ(geometrySnapshot(b.list), before);

    // Each sweep on its own, without the full pass to tidy up after it.
    for (Element* e = b.list.head(); e; e = e->next()) {
        if (e->kind != EK_LOCUS_CURVE && e->kind != EK_LOCUS_SURFACE)
            continue;
        // Nothing is recomputed between this call and the snapshot, so the locus itself must have
        // put back the driver and all that moved with it.
        e->compute(b.list, Degrees);
        EXPECT_EQ(e->defined, 1) << e->type;
        EXPECT_EQ(geometrySnapshot(b.list), before) << e->type;
    }
}

} // namespace
} // namespace kaln

namespace kaln {
namespace {

// An element made for reading starts with empty buffers, while createElement sizes them at once.
// The second half shows that computing a read locus allocates its 500 samples before filling them.
TEST(LociTest, BuffersOfALocusReadFromAFileWaitForItsFirstComputation) {
    auto read = createForReading(ET_LOCUS_OF_POINT_ON_SURFACE, 2);
    EXPECT_TRUE(static_cast<SurfaceLocusElement*>(read.get())->grid.empty());
    auto readCircle = createForReading(ET_LOCUS_OF_CIRCLE, 2);
    EXPECT_TRUE(static_cast<LocusElement*>(readCircle.get())->samples.empty());
    auto made = createElement(ET_LOCUS_OF_CIRCLE, 0, 0, 0);
    EXPECT_EQ(static_cast<LocusElement*>(made.get())->samples.size(), 100u);
    EXPECT_EQ(static_cast<LocusElement*>(made.get())->rings.size(), 100u);

    test::Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* seg = b.add(ET_SEGMENT, {a, c});
    auto* driver = b.add<PointOnElement>(ET_POINT_ON_ELEMENT, {seg});
    auto locus = createForReading(ET_LOCUS_OF_POINT, 2);
    locus->parents = {driver, driver};
    // append takes over ownership and leaves locus empty, so the element is reached through l from
    // here on.
    auto* l = static_cast<LocusElement*>(b.list.append(std::move(locus)));
    b.recompute();
    ASSERT_EQ(l->samples.size(), 500u);
    expectNear(l->samples[499].first, {1, 0, 0});
}

} // namespace
} // namespace kaln
