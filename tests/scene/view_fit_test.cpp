#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "document/construction.h"
#include "model/elements/compounds.h"
#include "scene/camera.h"
#include "scene/drawn_scene.h"
#include "scene/projection.h"
#include "scene/view_fit.h"
#include "support/builder.h"

namespace kaln {
namespace {

using test::Builder;

constexpr int LABEL_WIDTH = 40;
constexpr int LABEL_HEIGHT = 14;

LabelExtent fixedLabel(const DrawnNameLabel&) {
    return {LABEL_WIDTH, LABEL_HEIGHT};
}

// How far a scene point lies inside the picture on each side (left, right, bottom, top, in
// pixels, y upwards), worst over the ball of `radius` around it widened by a pixel box.
struct Slack {
    double left = 1e300, right = 1e300, bottom = 1e300, top = 1e300;
    void take(const Slack& s) {
        left = std::min(left, s.left);
        right = std::min(right, s.right);
        bottom = std::min(bottom, s.bottom);
        top = std::min(top, s.top);
    }
    double least() const { return std::min({left, right, bottom, top}); }
};

// Directions spread over the sphere: the ball's outline is reached within a small fraction
// of its radius.
std::vector<Vec3> ballDirections() {
    std::vector<Vec3> d;
    for (int i = 0; i < 96; ++i)
        for (int j = 0; j <= 48; ++j) {
            const double phi = 2.0 * M_PI * i / 96, theta = M_PI * j / 48;
            d.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                         std::cos(theta)});
        }
    return d;
}

// After a fit everything also lies between the near and the far plane.
bool checkDepth = true;

Slack slackOf(const SceneTransform& t, Vec3 p, double radius, double left, double right,
              double down, double up) {
    Slack s;
    static const std::vector<Vec3> directions = ballDirections();
    for (const Vec3& d : radius > 0.0 ? directions : std::vector<Vec3>{{0, 0, 0}}) {
        WindowPoint w;
        const bool projected = projectPoint(t, p + radius * d, w);
        if (checkDepth) {
            EXPECT_TRUE(projected);
            EXPECT_GT(w.depth, 0.0);
            EXPECT_LT(w.depth, 1.0);
        }
        s.take({w.x - left, t.viewport[2] - w.x - right, w.y - down, t.viewport[3] - w.y - up});
    }
    return s;
}

// The worst slack of every part of the scene seen through `view`.
Slack sceneSlack(const ViewState& view, int width, int height, const DrawnScene& scene) {
    const SceneTransform t = sceneTransform(view, width, height);
    Slack s;
    for (const DrawnFace& f : scene.faces)
        for (const Vec3& v : f.vertices)
            s.take(slackOf(t, v, 0, 0, 0, 0, 0));
    for (const DrawnStroke& l : scene.lines) {
        const double w = l.pixelWidth / 2.0;
        s.take(slackOf(t, l.a, l.radius, w, w, w, w));
        s.take(slackOf(t, l.b, l.radius, w, w, w, w));
    }
    for (const DrawnBall& b : scene.balls)
        s.take(slackOf(t, b.centre, b.radius, 0, 0, 0, 0));
    for (const DrawnDot& d : scene.dots) {
        const double r = d.pixelSize / 2.0;
        s.take(slackOf(t, d.position, 0, r, r, r, r));
    }
    for (const DrawnNameLabel& l : scene.labels)
        s.take(slackOf(t, l.anchor, 0, 0, LABEL_WIDTH, 0, LABEL_HEIGHT));
    return s;
}

struct FitCase {
    const char* name;
    int projection;
    int width;
    int height;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

// A cube far from the origin with named points, a line through it (drawn 98 units long), a
// plane and a sphere beside it.
std::unique_ptr<Construction> farFigure(bool withLine) {
    Builder b;
    PointElement* a = b.point(30, -20, 8);
    a->name = "A";
    PointElement* c = b.point(30, -20, 9);
    Element* axis = b.add(ET_LINE, {a, c});
    axis->visible = withLine ? 1 : 0;
    Element* first = b.point(31, -20, 8);
    for (auto& e : makePolyhedron(ET_CUBE, first, axis, {1, 0, 0x000000C0}, {2, 1, 0x0000FF00}))
        b.list.append(std::move(e));
    PointElement* s = b.point(33, -18, 8);
    s->name = "S";
    PointElement* on = b.point(33, -18, 9.5);
    b.add(ET_SPHERE, {s, on});
    b.recompute();
    auto construction = std::make_unique<Construction>();
    construction->view.axesShown = 0;
    construction->installList(std::move(b.list));
    return construction;
}

class FitCases : public testing::TestWithParam<FitCase> {};

// After the fit every part lies inside the picture with the margin to spare, and one axis
// is as tight as the margin allows on both sides: nearer would cut something off.
TEST_P(FitCases, EveryPartFitsInsideTheMarginAndTouchesIt) {
    const FitCase k = GetParam();
    for (bool withLine : {false, true}) {
        auto owned = farFigure(withLine);
        Construction& c = *owned;
        c.view.projection = k.projection;
        const DrawnScene scene = drawnScene(c, false);
        const int margin = showAllMargin(k.width, k.height);
        checkDepth = false;
        const Slack before = sceneSlack(c.view, k.width, k.height, scene);
        checkDepth = true;
        EXPECT_LT(before.least(), 0.0) << "the figure should start out of view";
        const ViewState was = c.view;

        ASSERT_TRUE(fitViewToScene(c.view, k.width, k.height, scene, fixedLabel, margin));
        const Slack s = sceneSlack(c.view, k.width, k.height, scene);
        EXPECT_GE(s.least(), margin - 0.5) << "line " << withLine;
        const bool tightX = s.left < margin + 1.0 && s.right < margin + 1.0;
        const bool tightY = s.bottom < margin + 1.0 && s.top < margin + 1.0;
        EXPECT_TRUE(tightX || tightY)
            << s.left << " " << s.right << " " << s.bottom << " " << s.top << ", line " << withLine;
        EXPECT_EQ(c.view.tilt, was.tilt);
        EXPECT_EQ(c.view.turn, was.turn);
        EXPECT_EQ(c.view.projection, was.projection);
        EXPECT_LT(c.view.viewDistance, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, FitCases,
                         testing::Values(FitCase{"central_wide", 0, 800, 500},
                                         FitCase{"central_tall", 0, 300, 900},
                                         FitCase{"parallel_wide", 1, 800, 500},
                                         FitCase{"parallel_tall", 1, 300, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seen from any side: the turn and tilt are kept, whatever they are.
TEST(ViewFit, FitsFromEveryTurnAndTilt) {
    for (float tilt : {-170.0f, -90.0f, -30.0f, 0.0f, 45.0f})
        for (float turn : {-135.0f, 0.0f, 77.0f}) {
            auto owned = farFigure(true);
            Construction& c = *owned;
            c.view.tilt = tilt;
            c.view.turn = turn;
            const DrawnScene scene = drawnScene(c, false);
            ASSERT_TRUE(fitViewToScene(c.view, 640, 480, scene, fixedLabel, 20));
            EXPECT_GE(sceneSlack(c.view, 640, 480, scene).least(), 19.5) << tilt << " " << turn;
        }
}

// A long label to the right of the rightmost point pulls the picture over so that it ends
// inside.
TEST(ViewFit, LabelsCountByTheirTextBlocks) {
    Builder b;
    b.point(0, 0, 0);
    PointElement* p = b.point(2, 0, 0);
    p->name = "a long name";
    b.recompute();
    Construction c;
    c.view.axesShown = 0;
    setStandardView(c.view, CMD_VIEW_CENTRED + 1); // from above: x to the right
    c.installList(std::move(b.list));
    const DrawnScene scene = drawnScene(c, false);
    const LabelMeasure wide = [](const DrawnNameLabel&) { return LabelExtent{300, 20}; };
    ASSERT_TRUE(fitViewToScene(c.view, 800, 600, scene, wide, 10));
    const SceneTransform t = sceneTransform(c.view, 800, 600);
    WindowPoint w;
    ASSERT_TRUE(projectPoint(t, scene.labels.front().anchor, w));
    EXPECT_LE(w.x + 300, 790.5);
    EXPECT_GE(w.x + 300, 788.0); // the label's end is what binds
}

TEST(ViewFit, NothingShownLeavesTheViewAlone) {
    Builder b;
    PointElement* p = b.point(1, 2, 3);
    p->visible = 0;
    b.recompute();
    Construction c;
    c.view.axesShown = 0;
    c.installList(std::move(b.list));
    const ViewState was = c.view;
    EXPECT_FALSE(fitViewToScene(c.view, 800, 600, drawnScene(c, false), fixedLabel, 10));
    EXPECT_EQ(c.view, was);
    EXPECT_FALSE(fitViewToScene(c.view, 0, 600, drawnScene(c, true), fixedLabel, 10));
    EXPECT_EQ(c.view, was);
    // With the hidden shown there is something to fit.
    EXPECT_TRUE(fitViewToScene(c.view, 800, 600, drawnScene(c, true), fixedLabel, 10));
}

// A lone point is centred in a view of at least a unit across, not blown up to fill it.
TEST(ViewFit, ALonePointIsCentredWithoutFillingThePicture) {
    Builder b;
    b.point(5, 5, 5);
    b.recompute();
    Construction c;
    c.view.axesShown = 0;
    c.installList(std::move(b.list));
    ASSERT_TRUE(fitViewToScene(c.view, 800, 600, drawnScene(c, false), fixedLabel, 10));
    const SceneTransform t = sceneTransform(c.view, 800, 600);
    WindowPoint centre, side;
    ASSERT_TRUE(projectPoint(t, {5, 5, 5}, centre));
    EXPECT_NEAR(centre.x, 400, 1.0);
    EXPECT_NEAR(centre.y, 300, 1.0);
    // Half a unit away shows well inside the picture.
    ASSERT_TRUE(projectPoint(t, {5.35, 5.35, 5}, side));
    EXPECT_LT(std::hypot(side.x - centre.x, side.y - centre.y), 300.0);
}

} // namespace
} // namespace kaln
