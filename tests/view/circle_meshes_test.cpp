// The circles' tori of adaptive frames: kept within their memory cap, not rebuilt while the
// circles move a little, and each circle's own again once it stands still.

#include <ostream>
#include <string>

#include "model/elements/points.h"
#include "view/draw_primitives.h"
#include "view/primitives/mesh_cache.h"
#include "view/scene_renderer.h"

#include "view/render_support.h"

namespace kaln {
namespace {

using test::Builder;
using test::hiddenPoint;

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

class CircleMeshes : public test::OffscreenScene {
  protected:
    void SetUp() override {
        test::OffscreenScene::SetUp();
        // A frame without circles lets go of the tori earlier tests left.
        Builder empty;
        render(*construction(empty), {}, WIDTH, HEIGHT);
    }

    static TorusCacheStats stats() { return renderer().sceneRenderer().torusCacheStats(); }

    static QImage frame(Construction& c) { return render(c, {}, WIDTH, HEIGHT); }

    // The frame `c` gets from a renderer that keeps no torus of an earlier frame.
    static QImage firstFrame(Construction& c) {
        Builder empty;
        render(*construction(empty), {}, WIDTH, HEIGHT);
        return frame(c);
    }
};

// Eight solid circles through one free point, each through two points of its own.
struct Fan {
    Builder b;
    PointElement* hub = nullptr;
    static constexpr int CIRCLES = 8;

    Fan() {
        hub = hiddenPoint(b, 0, 0, 0);
        for (int k = 0; k < CIRCLES; ++k) {
            Element* a = hiddenPoint(b, 1.0 + 0.2 * k, 0, 0.1 * k);
            Element* c = hiddenPoint(b, 0, 1.2 + 0.15 * k, 0);
            Element* circle = b.add(ET_CIRCLE_3_POINTS, {hub, a, c});
            circle->size = 4;
        }
    }
};

int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

struct MoveCase {
    const char* name;
    Vec3 hubMove;
    int shared; // circles drawn with a torus of the previous frame
    int built;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class MovingCircles : public CircleMeshes, public ::testing::WithParamInterface<MoveCase> {};

// A move of the hub changes every circle's radius: a little, and the tori of the previous
// frame serve; far, and each needs its own.
TEST_P(MovingCircles, DrawWithThePreviousFramesToriWhileTheyServe) {
    Fan fan;
    auto c = construction(fan.b);
    frame(*c);
    ASSERT_EQ(stats().built, Fan::CIRCLES);
    fan.hub->position = fan.hub->position + GetParam().hubMove;
    c->currentList().recompute(Degrees);
    frame(*c);
    EXPECT_EQ(stats().shared, GetParam().shared);
    EXPECT_EQ(stats().built, GetParam().built);
}

INSTANTIATE_TEST_SUITE_P(Moves, MovingCircles,
                         ::testing::Values(MoveCase{"ByAThousandth", {1e-3, 0, 0}, 8, 0},
                                           MoveCase{"ByTwoUnits", {-2, -2, 0}, 0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the hub moves the circles keep the tori of their first frame; once a frame finds
// them where the last one drew them, they get their own back, and the picture is the one a
// first frame of the figure draws.
TEST_F(CircleMeshes, CirclesThatStandStillGetTheirOwnToriBack) {
    Fan fan;
    auto c = construction(fan.b);
    frame(*c);
    for (int step = 1; step <= 3; ++step) {
        fan.hub->position = {0.002 * step, 0.001 * step, 0};
        c->currentList().recompute(Degrees);
        frame(*c);
        ASSERT_EQ(stats().built, 0) << "step " << step;
        ASSERT_EQ(stats().shared, Fan::CIRCLES) << "step " << step;
    }
    frame(*c);
    EXPECT_EQ(stats().built, Fan::CIRCLES);
    EXPECT_EQ(stats().shared, 0);
    const QImage still = frame(*c);
    EXPECT_EQ(stats().built, 0);
    EXPECT_EQ(differingPixels(still, firstFrame(*c)), 0);
}

// A torus shared while a circle moves draws its tube within a quarter pixel of the
// circle's own: few pixels differ from the picture of the circles' own tori.
TEST_F(CircleMeshes, SharedToriLookLikeTheCirclesOwn) {
    Fan fan;
    auto c = construction(fan.b);
    frame(*c);
    fan.hub->position = {0.004, 0.002, 0};
    c->currentList().recompute(Degrees);
    const QImage shared = frame(*c);
    ASSERT_EQ(stats().shared, Fan::CIRCLES);
    const QImage own = firstFrame(*c);
    const int circlePixels = test::countPixels(own, [](QColor q) { return q != Qt::black; });
    ASSERT_GT(circlePixels, 1000);
    EXPECT_LT(differingPixels(shared, own), circlePixels / 100);
}

// Many circles of different shapes: the tori kept stay within the cap, those beyond it are
// built for their draw, and every circle shows in every frame.
TEST_F(CircleMeshes, ToriBeyondTheCapAreDrawnAndNotKept) {
    Builder b;
    constexpr int RINGS = 600;
    for (int k = 0; k < RINGS; ++k) {
        const double r = 4.0 + 0.002 * k, z = 0.004 * k;
        Element* circle =
            b.add(ET_CIRCLE_3_POINTS,
                  {hiddenPoint(b, r, 0, z), hiddenPoint(b, 0, r, z), hiddenPoint(b, -r, 0, z)});
        circle->size = 4;
    }
    // The last circle, drawn when the cap is reached long since, apart from the others.
    Element* last = b.add(ET_CIRCLE_3_POINTS, {hiddenPoint(b, 0.5, 0, 3), hiddenPoint(b, 0, 0.5, 3),
                                               hiddenPoint(b, -0.5, 0, 3)});
    last->size = 4;
    last->colour = test::GREEN;
    auto c = construction(b);
    const QImage first = frame(*c);
    const TorusCacheStats once = stats();
    EXPECT_EQ(once.built, RINGS + 1);
    EXPECT_LE(once.bytes, primitives::TORUS_CACHE_BYTES);
    EXPECT_GT(once.kept, 0u);
    EXPECT_LT(once.kept, static_cast<std::size_t>(RINGS));
    const QImage second = frame(*c);
    EXPECT_EQ(stats().built, RINGS + 1 - static_cast<int>(once.kept));
    EXPECT_EQ(stats().kept, once.kept);
    EXPECT_EQ(differingPixels(first, second), 0);
    EXPECT_TRUE(test::anyNear(second, pixelOf(*c, {0.5, 0, 3}, WIDTH, HEIGHT), 3, test::greenish));
}

} // namespace
} // namespace kaln
