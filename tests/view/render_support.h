#pragma once

// Off-screen frames for the pixel tests: one EGL renderer per test suite, constructions
// built with the test builder, and tolerant colour checks (no golden images).

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "document/construction.h"
#include "geometry/vector_math.h"
#include "scene/camera.h"
#include "scene/projection.h"
#include "support/builder.h"
#include "view/offscreen_renderer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>

namespace kaln::test {

inline constexpr int FRAME_WIDTH = 400;
inline constexpr int FRAME_HEIGHT = 300;

// 0x00BBGGRR colours the tests draw with.
inline constexpr uint32_t RED = 0x000000FF;
inline constexpr uint32_t GREEN = 0x0000FF00;
inline constexpr uint32_t BLUE = 0x00FF0000;
inline constexpr uint32_t YELLOW = 0x0000FFFF;
inline constexpr uint32_t MAGENTA = 0x00FF00FF;
inline constexpr uint32_t WHITE = 0x00FFFFFF;

class OffscreenScene : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        renderer_ = std::make_unique<OffscreenRenderer>();
        ready_ = renderer_->initialize(error_);
    }
    static void TearDownTestSuite() { renderer_.reset(); }

    void SetUp() override { ASSERT_TRUE(ready_) << "no off-screen OpenGL context: " << error_; }

    // A construction of the builder's list, recomputed, with the axes off and the given
    // projection (0 central, 1 parallel).
    static std::unique_ptr<Construction> construction(Builder& b, int projection = 0) {
        b.recompute();
        auto c = std::make_unique<Construction>();
        c->view.axesShown = 0;
        c->view.projection = projection;
        c->installList(std::move(b.list));
        return c;
    }

    static QImage render(Construction& c, const FrameInputs& inputs = {}, int w = FRAME_WIDTH,
                         int h = FRAME_HEIGHT) {
        return renderer_->render(c, inputs, w, h);
    }

    static OffscreenRenderer& renderer() { return *renderer_; }

    // The image pixel a scene point projects to.
    static QPoint pixelOf(const Construction& c, Vec3 p, int w = FRAME_WIDTH,
                          int h = FRAME_HEIGHT) {
        const SceneTransform t = sceneTransform(c.view, w, h);
        WindowPoint wp;
        if (!projectPoint(t, p, wp))
            return {-1, -1};
        return {static_cast<int>(std::floor(wp.x)), h - 1 - static_cast<int>(std::floor(wp.y))};
    }

    inline static std::unique_ptr<OffscreenRenderer> renderer_;
    inline static bool ready_ = false;
    inline static std::string error_;
};

// A point that serves only as a parent: hidden, so that only what is built on it draws.
inline PointElement* hiddenPoint(Builder& b, double x, double y, double z) {
    PointElement* p = b.point(x, y, z);
    p->visible = 0;
    return p;
}

inline QColor colourOf(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

inline QColor pixel(const QImage& image, QPoint p) {
    if (!image.rect().contains(p))
        return QColor(0, 0, 0, 0);
    return image.pixelColor(p);
}

inline bool close(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Colour tests for lit and fogged pixels: one channel well above the other two.
inline bool reddish(QColor c) {
    return c.red() > 100 && c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}
inline bool greenish(QColor c) {
    return c.green() > 100 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}
inline bool bluish(QColor c) {
    return c.blue() > 100 && c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
}

// Whether some pixel within `radius` of p satisfies `test`.
inline bool anyNear(const QImage& image, QPoint p, int radius,
                    const std::function<bool(QColor)>& test) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q(p.x() + dx, p.y() + dy);
            if (image.rect().contains(q) && test(image.pixelColor(q)))
                return true;
        }
    return false;
}

inline int countPixels(const QImage& image, const std::function<bool(QColor)>& test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace kaln::test
