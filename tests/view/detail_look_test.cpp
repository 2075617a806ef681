// Adaptive detail must look like full detail: every example and the 200- and 1 000-element
// benchmark figures rendered at 1280 × 800 both ways differ by more than 32 levels in at
// most 0.5 % of their pixels, and only along silhouettes: each such pixel lies within 2
// pixels of an edge of the full-detail frame, a pixel beside a neighbour more than 32
// levels away from it in some channel or more than 1 % nearer or farther from the eye.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "document/construction_file.h"
#include "mixed_construction.h"
#include "render_support.h"

namespace kaln::test {
namespace {

constexpr int LOOK_WIDTH = 1280;
constexpr int LOOK_HEIGHT = 800;
constexpr int LOOK_CONTRAST = 32;
constexpr double MAX_DIFFERING_SHARE = 0.005;
constexpr int SILHOUETTE_REACH = 2;
constexpr double DEPTH_STEP = 0.01;

struct LookDifference {
    long pixels = 0;
    long differing = 0;     // more than LOOK_CONTRAST apart in some channel
    long offSilhouette = 0; // of those, farther than SILHOUETTE_REACH from any edge

    double share() const { return pixels ? static_cast<double>(differing) / pixels : 0.0; }
};

int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Eye distances, top row first, from the window depths OpenGL reads bottom-up; empty
// depths give an empty result.
std::vector<double> eyeDistances(const std::vector<float>& depth, const Construction& c, int w,
                                 int h) {
    if (depth.size() != static_cast<std::size_t>(w) * h)
        return {};
    const SceneTransform t = sceneTransform(c.view, w, h);
    const double p10 = t.projection.m[10], p14 = t.projection.m[14];
    std::vector<double> out(depth.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ndc = 2.0 * depth[static_cast<std::size_t>(h - 1 - y) * w + x] - 1.0;
            // Central: ndc = (p10 z + p14) / −z; parallel: ndc = p10 z + p14; the eye looks
            // down −z.
            out[static_cast<std::size_t>(y) * w + x] =
                t.projectionKind == 0 ? p14 / (ndc + p10) : (p14 - ndc) / p10;
        }
    return out;
}

LookDifference compareLooks(const QImage& fullImage, const QImage& adaptiveImage,
                            const std::vector<double>& fullDistance = {}) {
    const QImage full = fullImage.convertToFormat(QImage::Format_RGB32);
    const QImage adaptive = adaptiveImage.convertToFormat(QImage::Format_RGB32);
    LookDifference d;
    if (full.size() != adaptive.size())
        return {1, 1, 1};
    const int w = full.width(), h = full.height();
    d.pixels = static_cast<long>(w) * h;
    auto at = [](const QImage& image, int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    };
    std::vector<char> edge(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int dy = -1; dy <= 1 && !edge[y * w + x]; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h &&
                        (channelDistance(at(full, x, y), at(full, nx, ny)) > LOOK_CONTRAST ||
                         (!fullDistance.empty() &&
                          std::fabs(fullDistance[y * w + x] - fullDistance[ny * w + nx]) >
                              DEPTH_STEP * std::fabs(fullDistance[y * w + x])))) {
                        edge[y * w + x] = 1;
                        break;
                    }
                }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (channelDistance(at(full, x, y), at(adaptive, x, y)) <= LOOK_CONTRAST)
                continue;
            ++d.differing;
            bool nearEdge = false;
            for (int dy = -SILHOUETTE_REACH; dy <= SILHOUETTE_REACH && !nearEdge; ++dy)
                for (int dx = -SILHOUETTE_REACH; dx <= SILHOUETTE_REACH && !nearEdge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    nearEdge = nx >= 0 && ny >= 0 && nx < w && ny < h && edge[ny * w + nx];
                }
            if (!nearEdge)
                ++d.offSilhouette;
        }
    return d;
}

// The comparison itself: a disc whose outline moved by a pixel passes, a blotch inside it
// or a disc two pixels wider does not.
TEST(LookComparison, TellsSilhouetteShiftsFromChangesInside) {
    auto disc = [](double radius, bool blotch) {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                const double r = std::hypot(x - 60.0, y - 60.0);
                if (r <= radius)
                    image.setPixel(x, y, qRgb(40, 40, 200));
                if (blotch && r < 4.0)
                    image.setPixel(x, y, qRgb(40, 40, 120));
            }
        return image;
    };
    const QImage full = disc(40.0, false);
    const LookDifference shifted = compareLooks(full, disc(41.0, false));
    EXPECT_GT(shifted.differing, 0);
    EXPECT_EQ(shifted.offSilhouette, 0);
    EXPECT_GT(compareLooks(full, disc(40.0, true)).offSilhouette, 0);
    EXPECT_GT(compareLooks(full, disc(44.0, false)).offSilhouette, 0);
    EXPECT_EQ(compareLooks(full, full).differing, 0);
}

class DetailLook : public OffscreenScene {
  protected:
    static LookDifference compare(Construction& c) {
        FrameInputs full;
        full.fullDetail = true;
        FrameInputs adaptive;
        adaptive.fullDetail = false;
        const QImage a = render(c, full, LOOK_WIDTH, LOOK_HEIGHT);
        const std::vector<double> distance =
            eyeDistances(renderer().lastFrameDepth(), c, LOOK_WIDTH, LOOK_HEIGHT);
        EXPECT_FALSE(distance.empty());
        const QImage b = render(c, adaptive, LOOK_WIDTH, LOOK_HEIGHT);
        EXPECT_EQ(a.size(), QSize(LOOK_WIDTH, LOOK_HEIGHT));
        return compareLooks(a, b, distance);
    }

    static void expectLooksAlike(const std::string& name, const LookDifference& d) {
        // The figures for the record of how close the two stay.
        std::cout << "[ look     ] " << name << ": " << d.differing << " of " << d.pixels
                  << " pixels differ (" << 100.0 * d.share() << " %), " << d.offSilhouette
                  << " off silhouettes\n";
        EXPECT_LE(d.share(), MAX_DIFFERING_SHARE) << name;
        EXPECT_EQ(d.offSilhouette, 0) << name;
    }
};

TEST_F(DetailLook, EveryExampleLooksAlikeAtBothDetails) {
    const std::filesystem::path examples = std::filesystem::path(KALN_SOURCE_DIR) / "examples";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(examples))
        if (entry.path().extension() == ".k3d")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        Construction c;
        ASSERT_EQ(readConstruction(c, file.string()), LOAD_READ) << file;
        c.currentList().recompute(c.angleUnit);
        expectLooksAlike(file.filename().string(), compare(c));
    }
}

TEST_F(DetailLook, BenchmarkFiguresLookAlikeAtBothDetails) {
    for (int elements : {200, 1000}) {
        bench::MixedConstruction mixed(elements);
        mixed.addPointLocus();
        mixed.list.recompute(Degrees);
        Construction c;
        c.installList(std::move(mixed.list));
        expectLooksAlike(std::to_string(elements) + "-element figure", compare(c));
    }
}

} // namespace
} // namespace kaln::test
