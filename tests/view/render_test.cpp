// Pixel tests of the scene frame and the element drawing, rendered off-screen.

#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/polygons.h"
#include "model/elements/straight.h"
#include "scene/camera.h"
#include "scene/cursor.h"
#include "scene/drawn_geometry.h"
#include "view/draw_primitives.h"
#include "view/scene_renderer.h"

#include "view/render_support.h"

namespace kaln {
namespace {

using test::anyNear;
using test::bluish;
using test::Builder;
using test::close;
using test::colourOf;
using test::countPixels;
using test::greenish;
using test::hiddenPoint;
using test::pixel;
using test::reddish;

// Both fixtures inherit the same static renderer. googletest runs the suite set-up once for each
// of them, and the first suite's tear-down releases its renderer before the next one makes its
// own.
class RenderFrame : public test::OffscreenScene {};
class RenderElements : public test::OffscreenScene {};

// A segment drawn as a 5-pixel line: unlit, so its pixels carry its exact colour in
// parallel projection (no fog).
Element* flatSegment(Builder& b, Vec3 p, Vec3 q, uint32_t colour) {
    // The end points are hidden, so whatever a test counts comes from the segment alone.
    Element* a = hiddenPoint(b, p.x, p.y, p.z);
    Element* c = hiddenPoint(b, q.x, q.y, q.z);
    Element* s = b.add(ET_SEGMENT, {a, c});
    // An index into the table of sizes, not a width: 4 stands for the five-pixel line.
    s->size = 4;
    s->shape = 1;
    s->colour = colour;
    // The pointer stays usable after construction() has moved the builder's list, and tests change
    // the element through it later.
    return s;
}

TEST_F(RenderFrame, BackgroundIsTheConstructionsColour) {
    Builder b;
    auto c = construction(b);
    // Colours are stored with red in the lowest byte, so 0x00336699 means red 0x99, green 0x66 and
    // blue 0x33.
    c->backgroundColour = 0x00336699;
    const QImage image = render(*c);
    ASSERT_EQ(image.size(), QSize(test::FRAME_WIDTH, test::FRAME_HEIGHT));
    EXPECT_TRUE(close(pixel(image, {10, 10}), QColor(0x99, 0x66, 0x33), 1));
    EXPECT_TRUE(close(pixel(image, {200, 150}), QColor(0x99, 0x66, 0x33), 1));
    // The last pixel of the 400 x 300 picture; together with the middle and the upper left it
    // shows that the background reaches across the frame.
    EXPECT_TRUE(close(pixel(image, {399, 299}), QColor(0x99, 0x66, 0x33), 1));
}

TEST_F(RenderFrame, RedPointAppearsWhereItProjects) {
    for (int shape : {0, 1}) {
        Builder b;
        Element* p = b.point(1.5, -0.5, 1.0);
        p->colour = test::RED;
        p->size = 4;
        p->shape = shape;
        auto c = construction(b);
        const QImage image = render(*c);
        // Computed from the construction's own view, so the expected place follows the default
        // camera instead of being a fixed number.
        const QPoint at = pixelOf(*c, {1.5, -0.5, 1.0});
        EXPECT_TRUE(reddish(pixel(image, at)))
            << "shape " << shape << " at " << at.x() << "," << at.y();
        // The picture is not upside down: the mirrored pixel shows background.
        const QPoint mirrored(at.x(), test::FRAME_HEIGHT - 1 - at.y());
        // This works because the point projects away from the middle row; there, both pixels would
        // be the same one.
        EXPECT_TRUE(close(pixel(image, mirrored), Qt::black)) << "shape " << shape;
    }
}

TEST_F(RenderFrame, HiddenElementIsNotDrawn) {
    Builder b;
    Element* s = flatSegment(b, {-1, 0, 0}, {1, 0, 0}, test::RED);
    s->visible = 0;
    auto c = construction(b, 1);
    const QImage image = render(*c);
    // Counts over the whole picture, so the element cannot pass by being drawn in the wrong place.
    EXPECT_EQ(countPixels(image, [](QColor q) { return q != Qt::black; }), 0);
}

TEST_F(RenderFrame, ShowHiddenDrawsItInTheHiddenColour) {
    Builder b;
    Element* s = flatSegment(b, {-1, 0, 0}, {1, 0, 0}, test::RED);
    s->visible = 0;
    auto c = construction(b, 1);
    // Differs from the segment's own red, so the pixel tells which of the two colours was used.
    c->hiddenColour = test::GREEN;
    FrameInputs inputs;
    inputs.showHidden = true;
    const QImage image = render(*c, inputs);
    EXPECT_TRUE(close(pixel(image, pixelOf(*c, {0.5, 0, 0})), Qt::green));
    // The wide tolerance also catches a red that is slightly off, as from drawing the element
    // twice.
    EXPECT_EQ(countPixels(image, [](QColor q) { return close(q, Qt::red, 40); }), 0);
}

TEST_F(RenderFrame, SelectedElementDrawsInTheSelectionColour) {
    Builder b;
    Element* s = flatSegment(b, {-1, 0, 0}, {1, 0, 0}, test::RED);
    s->selected = 1;
    auto c = construction(b, 1);
    c->selectionColour = test::BLUE;
    const QImage image = render(*c);
    EXPECT_TRUE(close(pixel(image, pixelOf(*c, {0.5, 0, 0})), Qt::blue));
}

// Both special colours apply here, and they differ so that the result shows which one wins:
// selection comes before hidden.
TEST_F(RenderFrame, HiddenSelectedElementShownBySwitchDrawsInTheSelectionColour) {
    Builder b;
    Element* s = flatSegment(b, {-1, 0, 0}, {1, 0, 0}, test::RED);
    s->selected = 1;
    s->visible = 0;
    auto c = construction(b, 1);
    c->selectionColour = test::BLUE;
    c->hiddenColour = test::GREEN;
    FrameInputs inputs;
    inputs.showHidden = true;
    const QImage image = render(*c, inputs);
    EXPECT_TRUE(close(pixel(image, pixelOf(*c, {0.5, 0, 0})), Qt::blue));
}

TEST_F(RenderFrame, UndefinedElementIsNotDrawn) {
    Builder b;
    Element* s = flatSegment(b, {-1, 0, 0}, {1, 0, 0}, test::RED);
    auto c = construction(b, 1);
    // Cleared only after construction(), which recomputes the list and may set the flag itself.
    s->defined = 0;
    EXPECT_EQ(countPixels(render(*c), [](QColor q) { return q != Qt::black; }), 0);
}

TEST_F(RenderFrame, PicksDrawInTheSelectionColourEvenWhenHidden) {
    Builder b;
    Element* s = flatSegment(b, {-1, 0, 0}, {1, 0, 0}, test::RED);
    // showHidden stays off, so being in the picks is enough to bring a hidden element into the
    // frame.
    s->visible = 0;
    auto c = construction(b, 1);
    c->selectionColour = test::BLUE;
    Element* picks[] = {s};
    FrameInputs inputs;
    inputs.picks = picks;
    const QImage image = render(*c, inputs);
    EXPECT_TRUE(close(pixel(image, pixelOf(*c, {0.5, 0, 0})), Qt::blue));
}

TEST_F(RenderFrame, AxesAreRedGreenBlueAlongTheirDirectionsInBothStyles) {
    for (int arrows : {0, 1}) {
        SCOPED_TRACE(arrows ? "arrows" : "lines");
        Builder b;
        auto c = construction(b);
        c->view.axesShown = 1;
        c->view.axesArrows = arrows;
        c->view.axesLength = arrows ? 3.0 : 2.0;
        // Probes lie well inside the drawn part and away from the origin, where the axes meet: at
        // 1.5 of 3 for arrows and 1.2 of 2 for lines.
        const double along = c->view.axesLength * (arrows ? 0.5 : 0.6);
        const QImage image = render(*c);
        // The lines are thin and pixelOf rounds down, so the 3 x 3 block around the point is
        // searched rather than one pixel.
        EXPECT_TRUE(anyNear(image, pixelOf(*c, {along, 0, 0}), 1, reddish));
        EXPECT_TRUE(anyNear(image, pixelOf(*c, {0, along, 0}), 1, greenish));
        EXPECT_TRUE(anyNear(image, pixelOf(*c, {0, 0, along}), 1, bluish));
        // Nothing red along the other axes.
        EXPECT_FALSE(anyNear(image, pixelOf(*c, {0, along, 0}), 1, reddish));
        // The arrow's cone at the head is wider than the shaft.
        if (arrows) {
            // Just short of the head at length 3 and 0.1 to the side, which the shaft alone would
            // not reach.
            EXPECT_TRUE(anyNear(image, pixelOf(*c, {2.85, 0, 0.1}), 1, reddish));
        }
    }
}

TEST_F(RenderFrame, DepthFogDimsStraightElementsInCentralProjectionOnly) {
    for (int projection : {0, 1}) {
        Builder b;
        flatSegment(b, {-1, 0, 0}, {1, 0, 0}, test::RED);
        auto c = construction(b, projection);
        const QColor q = pixel(render(*c), pixelOf(*c, {0.3, 0, 0}));
        if (projection == 0) {
            // Fog blends the red towards the black background: it must be visibly weaker than 255
            // but still clearly there.
            EXPECT_LT(q.red(), 235);
            EXPECT_GT(q.red(), 120);
        } else {
            // Exact, because parallel projection has no fog and the flat line no lighting.
            EXPECT_EQ(q.red(), 255);
        }
    }
}

TEST_F(RenderFrame, AntialiasingSmoothsLineEdges) {
    // Indexed by the value of the antialiasing switch.
    int partial[2] = {0, 0};
    for (int antialiasing : {0, 1}) {
        Builder b;
        // The slope matters: edges running along the pixel rows could look the same with and
        // without smoothing.
        Element* s = flatSegment(b, {-2, -1, 0}, {2, 1.3, 0}, test::RED);
        s->size = 0;
        auto c = construction(b, 1);
        c->antialiasing = antialiasing;
        // Counts only reds between background and full colour. Without smoothing a pixel is either
        // 0 or 255, so the count has to be exactly zero.
        partial[antialiasing] =
            countPixels(render(*c), [](QColor q) { return q.red() > 20 && q.red() < 200; });
    }
    EXPECT_EQ(partial[0], 0);
    EXPECT_GT(partial[1], 20);
}

// The window's interaction places the cursor for the frame, as here; the frame only draws it.
TEST_F(RenderFrame, CursorMarkerIsDrawnWhereTheCursorWasPlaced) {
    Builder b;
    auto c = construction(b);
    // Starts as true, so the check after the call proves that updateCursorPoint has written it.
    bool shown = true;
    CursorState cursor;
    cursor.cursorPoint = {1, 1, 0};
    ASSERT_TRUE(updateCursorPoint(sceneTransform(c->view, test::FRAME_WIDTH, test::FRAME_HEIGHT),
                                  200, 200, cursor, shown));
    EXPECT_FALSE(shown);
    ASSERT_TRUE(cursor.cursorPointValid);
    FrameInputs inputs;
    // Taken after the update, so the marker stands at the computed point and not at the starting
    // value of (1, 1, 0).
    inputs.cursorMarker = cursor.cursorPoint;
    const QImage image = render(*c, inputs);
    // On black the three lines are dark red, green and blue.
    EXPECT_GT(countPixels(image, [](QColor q) { return close(q, QColor(120, 0, 0), 2); }), 5);
    // The tight tolerance singles out the marker's dark lines, and more than five pixels are asked
    // for so that a stray dot does not pass.
    EXPECT_GT(countPixels(image, [](QColor q) { return close(q, QColor(0, 120, 0), 2); }), 5);
}

TEST_F(RenderElements, SizeIndexOutsideTheTableDrawsNothing) {
    Builder b;
    for (int shape : {0, 1}) {
        // The shape also serves as the x coordinate, which keeps the two points apart.
        Element* p = b.point(shape, 0, 0);
        // Points and segments are both given an index past the end, in both shapes. Such an
        // element is skipped rather than drawn in the nearest valid size.
        p->size = 7;
        p->shape = shape;
        Element* s = flatSegment(b, {-1, 1, 0}, {1, 1, 0}, test::RED);
        s->size = 9;
        s->shape = shape;
    }
    auto c = construction(b, 1);
    EXPECT_EQ(countPixels(render(*c), [](QColor q) { return q != Qt::black; }), 0);
}

TEST_F(RenderElements, VerticalSegmentsRunBetweenTheirPointsBothWays) {
    for (bool upwards : {true, false}) {
        Builder b;
        // Swapping the heights reverses the direction but keeps the same segment. Vertical is the
        // special case for turning the z axis onto a direction: the cross product is zero both
        // ways, yet downwards still needs half a turn.
        Element* a = hiddenPoint(b, 0, 0, upwards ? 0 : 1);
        Element* d = hiddenPoint(b, 0, 0, upwards ? 1 : 0);
        Element* s = b.add(ET_SEGMENT, {a, d});
        s->size = 4;
        auto c = construction(b);
        const QImage image = render(*c);
        EXPECT_TRUE(anyNear(image, pixelOf(*c, {0, 0, 0.5}), 1, reddish)) << upwards;
        // A segment laid out the wrong way from its first point would appear here, below the lower
        // end.
        EXPECT_FALSE(anyNear(image, pixelOf(*c, {0, 0, -0.5}), 2, reddish)) << upwards;
    }
}

TEST_F(RenderElements, LinesAndRaysRunTheirDrawnLengths) {
    Builder b;
    Element* o = hiddenPoint(b, 0, 0, 0);
    // The defining points are only 1 apart, so the probes at 3 lie on the extension and not
    // between them.
    Element* x = hiddenPoint(b, 1, 0, 0);
    Element* y = hiddenPoint(b, 0, 1, 0);
    Element* line = b.add(ET_LINE, {o, x});
    line->size = 4;
    Element* ray = b.add(ET_RAY, {o, y});
    ray->size = 4;
    ray->colour = test::GREEN;
    auto c = construction(b);
    const QImage image = render(*c);
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {3, 0, 0}), 1, reddish));
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {-3, 0, 0}), 1, reddish));
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {0, 3, 0}), 1, greenish));
    // The ray starts at its first point, so nothing may appear behind it; the line above is
    // checked on both sides.
    EXPECT_FALSE(anyNear(image, pixelOf(*c, {0, -3, 0}), 2, greenish));
}

TEST_F(RenderElements, VectorShowsItsHead) {
    Builder b;
    Element* o = hiddenPoint(b, 0, 0, 0);
    Element* x = hiddenPoint(b, 2, 0, 0);
    Element* v = b.add(ET_VECTOR, {o, x});
    // The vector ends at x = 2. The probe at 1 meets the shaft, and the one at 1.75 meets the
    // head, off the centre line.
    v->shape = 1;
    auto c = construction(b);
    const QImage image = render(*c);
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {1, 0, 0}), 1, reddish));
    // The cone's base (radius 0.1) stands out beside the one-pixel shaft.
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {1.75, 0.07, 0}), 1, reddish));
}

TEST_F(RenderElements, PlaneStoresTheCornersItDraws) {
    Builder b;
    Element* p0 = hiddenPoint(b, 0, 0, 0);
    Element* p1 = hiddenPoint(b, 1, 0, 0);
    Element* p2 = hiddenPoint(b, 0, 1, 0);
    auto* plane = b.add<PlaneElement>(ET_PLANE_3_POINTS, {p0, p1, p2});
    plane->size = 0;
    auto c = construction(b);
    const QImage image = render(*c);
    // Worked out separately from the plane, then compared corner by corner and in the same order
    // as the stored ones.
    const auto expected = planeSquareCorners(*plane);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LT(distance(plane->corners[i], expected[i]), 1e-12);
    // Unlit, alpha 240 over black.
    EXPECT_TRUE(close(pixel(image, pixelOf(*c, {0.2, 0.2, 0})), QColor(240, 0, 0), 3));
    // Lies in the same plane but outside its square, so it shows that the drawn area is bounded.
    EXPECT_TRUE(close(pixel(image, pixelOf(*c, {3, 3, 0})), Qt::black));
}

TEST_F(RenderElements, PolygonIsFilledEvenWhenItsLastVertexRepeatsTheFirst) {
    Builder b;
    Element* a = hiddenPoint(b, 0, 0, 0);
    Element* d = hiddenPoint(b, 2, 0, 0);
    Element* e = hiddenPoint(b, 2, 2, 0);
    Element* f = hiddenPoint(b, 0, 2, 0);
    // The first vertex is passed again at the end, which would give the outline an edge of length
    // zero if it were kept.
    b.add(ET_POLYGON, {a, d, e, f, a});
    auto c = construction(b);
    const QImage image = render(*c);
    EXPECT_TRUE(reddish(pixel(image, pixelOf(*c, {1, 1, 0}))));
    EXPECT_TRUE(close(pixel(image, pixelOf(*c, {3, 1, 0})), Qt::black));
}

TEST_F(RenderElements, TessellationErrorsAreReportedAtMostOncePerFrame) {
    Builder b;
    // Two polygons with an enormous coordinate, so one frame meets the error twice.
    for (int k = 0; k < 2; ++k) {
        Element* a = b.point(0, 0, k);
        Element* d = b.point(1e200, 0, k);
        Element* e = b.point(0, 1, k);
        b.add(ET_POLYGON, {a, d, e});
    }
    auto c = construction(b);
    for (Element* e = c->currentList().head(); e; e = e->next())
        e->defined = 1; // drawn whatever the kernel thinks of such coordinates
    std::vector<std::string> messages;
    // The handler captures a local vector by reference, while the renderer is shared by the whole
    // suite.
    renderer().sceneRenderer().setTessellationErrorHandler(
        [&messages](const std::string& m) { messages.push_back(m); });
    // Two frames tell the rules apart: one message per frame gives 2, one per polygon would give
    // 4, and one per renderer only 1.
    render(*c);
    render(*c);
    // Taken off before the ASSERT below, which could leave the test while the handler still refers
    // to the local vector.
    renderer().sceneRenderer().setTessellationErrorHandler(nullptr);
    ASSERT_EQ(messages.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(messages[0].rfind("Tessellation Error: ", 0), 0u) << messages[0];
    EXPECT_EQ(messages[0].back(), '\n');
}

TEST_F(RenderElements, TransparentSphereShowsWhatIsInside) {
    int greens[2] = {0, 0};
    // The same scene twice, without and with the point at the centre; the difference cancels
    // whatever green the sphere itself contributes.
    for (int withPoint : {0, 1}) {
        Builder b;
        Element* o = b.point(0, 0, 0);
        // The second parent lies on the surface and gives a radius of 1.
        Element* s = hiddenPoint(b, 1, 0, 0);
        o->visible = withPoint;
        o->colour = test::GREEN;
        o->size = 4;
        b.add(ET_SPHERE, {o, s});
        auto c = construction(b);
        greens[withPoint] = pixel(render(*c), pixelOf(*c, {0, 0, 0})).green();
    }
    EXPECT_GT(greens[1], greens[0] + 20);
}

TEST_F(RenderElements, SphereOfRadiusZeroDrawsNothing) {
    Builder b;
    Element* o = hiddenPoint(b, 0, 0, 0);
    // Both parents coincide, so the sphere has no extent and must not leave even a dot.
    Element* s = hiddenPoint(b, 0, 0, 0);
    b.add(ET_SPHERE, {o, s});
    auto c = construction(b);
    EXPECT_EQ(countPixels(render(*c), [](QColor q) { return q != Qt::black; }), 0);
}

TEST_F(RenderElements, CircleAndArcFollowTheirCurves) {
    Builder b;
    Element* p = hiddenPoint(b, 1, 0, 0);
    Element* q = hiddenPoint(b, 0, 1, 0);
    Element* r = hiddenPoint(b, -1, 0, 0);
    // Three points on the unit circle. The probes at (0, -1) and at 45 degrees are not among them,
    // so the curve has to be drawn between and beyond its parents.
    Element* circle = b.add(ET_CIRCLE_3_POINTS, {p, q, r});
    circle->shape = 1;
    circle->size = 4;
    Element* s = hiddenPoint(b, 3, 0, 0);
    Element* t = hiddenPoint(b, 2, 1, 0);
    Element* u = hiddenPoint(b, 1, 0, 0);
    // Runs from (3, 0) over (2, 1) to (1, 0), the upper half of a circle around (2, 0). The point
    // (2, -1) lies on the other half and must stay empty.
    Element* arc = b.add(ET_ARC_3_POINTS, {s, t, u});
    arc->colour = test::GREEN;
    arc->size = 4;
    auto c = construction(b);
    const QImage image = render(*c);
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {0, -1, 0}), 1, reddish));
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {0.7071, 0.7071, 0}), 1, reddish));
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {2, 1, 0}), 1, greenish));
    EXPECT_FALSE(anyNear(image, pixelOf(*c, {2, -1, 0}), 2, greenish));
}

TEST_F(RenderElements, LocusOfPointDrawsItsTrace) {
    Builder b;
    Element* o = hiddenPoint(b, 0, 0, 0);
    Element* z = hiddenPoint(b, 0, 0, 1);
    Element* p = hiddenPoint(b, 2, 0, 0);
    Element* axis = b.add(ET_LINE, {o, z});
    axis->visible = 0;
    auto* angle = b.add<ParameterElement>(ET_PARAMETER, {});
    angle->value = 0;
    angle->min = 0;
    // Degrees: the locus follows the angle from 0 to 180.
    angle->max = 180;
    angle->visible = 0;
    // Turns (2, 0, 0) about the z axis, so 90 degrees gives (0, 2, 0) and 180 gives (-2, 0, 0).
    // The opposite point (0, -2, 0) would need 270.
    Element* turned = b.add(ET_POINT_ROTATION, {p, axis, angle});
    turned->visible = 0;
    Element* locus = b.add(ET_LOCUS_OF_POINT, {turned, angle});
    locus->size = 4;
    locus->colour = test::GREEN;
    auto c = construction(b);
    // Separates the two causes of a missing curve: an undefined locus stops the test here, before
    // anything is blamed on the drawing.
    ASSERT_TRUE(locus->defined);
    const QImage image = render(*c);
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {0, 2, 0}), 1, greenish));
    EXPECT_TRUE(anyNear(image, pixelOf(*c, {-2, 0, 0}), 1, greenish));
    // Half a turn only.
    EXPECT_FALSE(anyNear(image, pixelOf(*c, {0, -2, 0}), 2, greenish));
}

TEST(RenderPolygonVertices, RepeatsAndTheClosingVertexAreDropped) {
    // The third vertex is 0.00005 from the second and counts as a repeat; the last is 0.00001 from
    // the first and counts as the closing vertex. That leaves (0, 0, 0), (1, 0, 0) and (1, 1, 0).
    const Vec3 v[] = {{0, 0, 0}, {1, 0, 0}, {1, 0.00005, 0}, {1, 1, 0}, {0, 0, 0.00001}};
    std::vector<std::array<double, 3>> out;
    cleanPolygonVertices(v, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1][0], 1.0);
    EXPECT_EQ(out[2][1], 1.0);
}

TEST(RenderPolygonVertices, CoordinatesAreCutTowardsZeroToEightDecimals) {
    // The digits are chosen to tell cutting from its neighbours: rounding would give 0.12345679
    // for the first value, and rounding down would give -0.12345679 for the second.
    const Vec3 v[] = {{0.123456789987, -0.123456789987, 12345.000000019}};
    std::vector<std::array<double, 3>> out;
    cleanPolygonVertices(v, out);
    // A single vertex is both first and last, yet it is not dropped as its own closing vertex.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0][0], 0.12345678);
    EXPECT_DOUBLE_EQ(out[0][1], -0.12345678);
    EXPECT_DOUBLE_EQ(out[0][2], 12345.00000001);
}

} // namespace
} // namespace kaln
