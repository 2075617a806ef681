// Pictures at print quality and Show all, drawn off-screen: exact sizes, tiles that join
// without a seam, multisampled edges, transparent backgrounds, and every element inside the
// picture after Show all.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QPainter>

#include "document/construction_file.h"
#include "model/catalogue.h"
#include "model/elements/compounds.h"
#include "model/elements/polygons.h"
#include "scene/depth_order.h"
#include "scene/drawn_geometry.h"
#include "scene/view_fit.h"
#include "view/picture_renderer.h"
#include "view/show_all.h"

#include "view/render_support.h"

namespace kaln {
namespace {

using test::Builder;
using test::hiddenPoint;

namespace fs = std::filesystem;

// The picture Show all fits to.
constexpr int FIT_WIDTH = 480;
constexpr int FIT_HEIGHT = 360;

class Pictures : public test::OffscreenScene {
  protected:
    static QImage picture(Construction& c, PictureSpec request, FrameInputs inputs = {}) {
        std::string error;
        QImage image = renderer().renderPicture(c, inputs, request, error);
        EXPECT_FALSE(image.isNull()) << error;
        return image;
    }
};

// Every example, read and recomputed as the program reads it.
std::vector<fs::path> examples() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KALN_SOURCE_DIR) / "examples"))
        if (entry.path().extension() == ".k3d")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::unique_ptr<Construction> load(const fs::path& path) {
    auto c = std::make_unique<Construction>();
    EXPECT_EQ(readConstruction(*c, path), LOAD_READ) << path;
    c->currentList().recompute(c->angleUnit);
    return c;
}

// A cube with named vertices and a sphere beside it, far from the origin and out of view.
std::unique_ptr<Construction> farFigure() {
    Builder b;
    PointElement* a = b.point(30, -20, 8);
    a->name = "A";
    PointElement* top = hiddenPoint(b, 30, -20, 9);
    Element* axis = b.add(ET_LINE, {a, top});
    axis->visible = 0;
    Element* first = b.point(31, -20, 8);
    for (auto& e : makePolyhedron(ET_CUBE, first, axis, {1, 0, 0x000000C0}, {2, 1, 0x0000FF00}))
        b.list.append(std::move(e));
    PointElement* s = b.point(33, -18, 8);
    s->name = "S";
    b.add(ET_SPHERE, {s, hiddenPoint(b, 33, -18, 9.5)});
    b.recompute();
    auto c = std::make_unique<Construction>();
    c->installList(std::move(b.list));
    return c;
}

bool isBackground(QRgb p, uint32_t background) {
    return qRed(p) == static_cast<int>(background & 0xFF) &&
           qGreen(p) == static_cast<int>(background >> 8 & 0xFF) &&
           qBlue(p) == static_cast<int>(background >> 16 & 0xFF);
}

// Pixels drawn (not the background) in the ring `ring` pixels wide along the picture's edge,
// and in all of it.
struct Drawn {
    int inRing = 0;
    int total = 0;
};
Drawn drawnPixels(const QImage& image, uint32_t background, int ring) {
    Drawn d;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (isBackground(image.pixel(x, y), background))
                continue;
            ++d.total;
            if (x < ring || y < ring || x >= image.width() - ring || y >= image.height() - ring)
                ++d.inRing;
        }
    return d;
}

// A polygon seen edge-on covers no pixel.
bool edgeOn(const Construction& c, const Element& e) {
    if (e.kind != EK_POLYGON)
        return false;
    const auto& polygon = static_cast<const PolygonElement&>(e);
    const SceneTransform t = sceneTransform(c.view, FIT_WIDTH, FIT_HEIGHT);
    double area = 0.0;
    WindowPoint first, previous;
    for (int i = 0; i < polygon.vertexCount; ++i) {
        WindowPoint w;
        projectPoint(t, polygon.vertices[static_cast<std::size_t>(i)], w);
        if (i == 0)
            first = w;
        else
            area += previous.x * w.y - w.x * previous.y;
        previous = w;
    }
    area += previous.x * first.y - first.x * previous.y;
    return std::fabs(area) / 2.0 < 1.0;
}

// ---- sizes and tiles -----------------------------------------------------------------------

struct SizeCase {
    int width;
    int height;
    int samples;
    int maxTile;
};

class PictureSizes : public Pictures, public testing::WithParamInterface<SizeCase> {};

TEST_P(PictureSizes, ComeOutExactlyAsAsked) {
    const SizeCase k = GetParam();
    auto c = load(fs::path(KALN_SOURCE_DIR) / "examples" / "cube.k3d");
    const QImage image = picture(*c, {k.width, k.height, k.samples, false, k.maxTile});
    EXPECT_EQ(image.size(), QSize(k.width, k.height));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureSizes,
                         testing::Values(SizeCase{1, 1, 1, 0}, SizeCase{333, 217, 4, 0},
                                         SizeCase{1500, 40, 8, 0}, SizeCase{1000, 700, 4, 256},
                                         SizeCase{8192, 64, 2, 0}, SizeCase{257, 513, 1, 100}));

// A picture drawn in tiles is the picture drawn whole: no seam along the tiles' edges, the
// texts anchored to the window in their places on every tile. Inside a tile a pixel may
// differ by the rounding of an interpolated colour or depth, as any shift of the viewport
// can make it; a seam would be whole rows or columns of differences at the tiles' edges.
TEST_F(Pictures, TilesJoinWithoutASeam) {
    constexpr int W = 700, H = 500, TILE = 97;
    for (const char* name :
         {"calculated_number.k3d", "polyhedra.k3d", "sphere_cut_by_plane.k3d", "loci.k3d"}) {
        auto c = load(fs::path(KALN_SOURCE_DIR) / "examples" / name);
        for (int samples : {1, 4}) {
            const QImage whole = picture(*c, {W, H, samples, false, 0});
            const QImage tiled = picture(*c, {W, H, samples, false, TILE});
            ASSERT_EQ(whole.size(), tiled.size());
            auto differs = [&](int x, int y) {
                const QRgb a = whole.pixel(x, y), b = tiled.pixel(x, y);
                return std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                       std::abs(qBlue(a) - qBlue(b)) > 2;
            };
            int differing = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    differing += differs(x, y);
            EXPECT_LT(differing, W * H / 2000) << name << ", " << samples << " samples";
            // The columns and rows on both sides of every tile edge (OpenGL's rows run
            // bottom-up from the first tile).
            for (int edge = TILE; edge < W; edge += TILE)
                for (int x : {edge - 1, edge}) {
                    int n = 0;
                    for (int y = 0; y < H; ++y)
                        n += differs(x, y);
                    EXPECT_LE(n, 3) << name << " column " << x;
                }
            for (int edge = TILE; edge < H; edge += TILE)
                for (int y : {H - edge - 1, H - edge}) {
                    int n = 0;
                    for (int x = 0; x < W; ++x)
                        n += differs(x, y);
                    EXPECT_LE(n, 3) << name << " row " << y;
                }
        }
    }
}

// A name label in front of a face drawn after it shows over the face, with samples as
// without: the cube's labels A and Z stand in front of its faces.
TEST_F(Pictures, NameLabelsStayInFrontWithSamples) {
    auto c = load(fs::path(KALN_SOURCE_DIR) / "examples" / "cube.k3d");
    ASSERT_EQ(c->labelColour, 0x0000FF00u);
    FrameInputs full;
    full.fullDetail = true;
    auto labelPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qGreen(p) > 180 && qRed(p) < 90 && qBlue(p) < 90;
            }
        return n;
    };
    const int plain = labelPixels(picture(*c, {400, 300, 1, false, 0}, full));
    const int sampled = labelPixels(picture(*c, {400, 300, 8, false, 0}, full));
    ASSERT_GT(plain, 15);
    EXPECT_GT(sampled, plain * 2 / 3) << plain;
}

// Without samples an edge of a face is hard (the construction's antialiasing is off); with
// them the pixels along it take values between the face and the background.
TEST_F(Pictures, MultisampledEdgesTakeIntermediateValues) {
    Builder b;
    Element* p0 = hiddenPoint(b, -1, -1, 0);
    Element* p1 = hiddenPoint(b, 1.2, -0.7, 0);
    Element* p2 = hiddenPoint(b, 0.3, 1.1, 0);
    Element* polygon = b.add(ET_POLYGON, {p0, p1, p2});
    polygon->colour = 0x00FFFFFF;
    auto c = construction(b, 1);
    setStandardView(c->view, CMD_VIEW_CENTRED + 1);
    c->view.viewDistance = -8.0f;
    c->backgroundColour = 0;
    ASSERT_EQ(c->antialiasing, 0);
    auto between = [](const QImage& image) {
        const QRgb face = image.pixel(image.width() / 2, image.height() / 2);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int v = qGreen(image.pixel(x, y));
                n += v > 8 && v < qGreen(face) - 8;
            }
        return n;
    };
    const int hard = between(picture(*c, {400, 300, 1, false, 0}));
    const int soft = between(picture(*c, {400, 300, 8, false, 0}));
    EXPECT_LT(hard, 5);
    // The triangle's outline runs about 300 pixels.
    EXPECT_GT(soft, 150) << hard;
}

// A transparent picture shows nothing where nothing is drawn, and laid on the background it
// is the opaque picture.
TEST_F(Pictures, ATransparentBackgroundIsTransparent) {
    auto c = load(fs::path(KALN_SOURCE_DIR) / "examples" / "sphere_cut_by_plane.k3d");
    // Texts are drawn without their boxes over a transparent ground; they are left out here.
    for (Element* e = c->currentList().head(); e; e = e->next()) {
        e->showLabel = 0;
        if (isAnnotation(e->kind))
            e->visible = 0;
    }
    c->backgroundColour = 0x00406080;
    const QImage opaque = picture(*c, {400, 300, 4, false, 0});
    const QImage clear = picture(*c, {400, 300, 4, true, 0});
    ASSERT_TRUE(clear.hasAlphaChannel());
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(clear.pixel(399, 299)), 0);
    QImage laid(clear.size(), QImage::Format_RGB32);
    laid.fill(QColor(0x80, 0x60, 0x40));
    {
        QPainter painter(&laid);
        painter.drawImage(0, 0, clear);
    }
    int transparent = 0, opaqueDrawn = 0, mismatched = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb a = opaque.pixel(x, y), b = laid.pixel(x, y);
            const int alpha = qAlpha(clear.pixel(x, y));
            transparent += alpha == 0;
            opaqueDrawn += alpha == 255;
            if (alpha == 0) {
                EXPECT_TRUE(isBackground(a, c->backgroundColour)) << x << ", " << y;
            }
            mismatched += std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3 ||
                          std::abs(qBlue(a) - qBlue(b)) > 3;
        }
    EXPECT_GT(transparent, 400 * 300 / 3);
    // The plane and the sphere are see-through, partly; the points are not.
    EXPECT_GT(opaqueDrawn, 20);
    EXPECT_LT(mismatched, 400 * 300 / 500);
}

// The lighting the vector pictures paint with is the frame's: a face turned to the viewer
// and a plane square come out in the colours OpenGL gives them.
TEST_F(Pictures, VectorShadingMatchesTheFramesLight) {
    Builder b;
    Element* p0 = hiddenPoint(b, -3, -2, 0);
    Element* p1 = hiddenPoint(b, -1, -2, 0);
    Element* p2 = hiddenPoint(b, -2, 0, 0);
    Element* polygon = b.add(ET_POLYGON, {p0, p1, p2});
    polygon->colour = 0x00205090;
    Element* q0 = hiddenPoint(b, 1, -1, 0);
    Element* q1 = hiddenPoint(b, 2, -1, 0);
    Element* q2 = hiddenPoint(b, 1, 0, 0);
    Element* plane = b.add(ET_PLANE_3_POINTS, {q0, q1, q2});
    plane->colour = 0x00A03010;
    plane->size = 0;
    auto c = construction(b, 1);
    setStandardView(c->view, CMD_VIEW_CENTRED + 1);
    c->backgroundColour = 0;
    c->view.viewDistance = -8.0f;
    const QImage image = picture(*c, {400, 300, 1, false, 0}, [] {
        FrameInputs full;
        full.fullDetail = true;
        return full;
    }());
    auto expectColour = [&](Vec3 at, const PaintColour& expected, const char* what) {
        const QColor shown = test::pixel(image, pixelOf(*c, at, 400, 300));
        EXPECT_NEAR(shown.redF(), expected.r * expected.a, 3.0 / 255) << what;
        EXPECT_NEAR(shown.greenF(), expected.g * expected.a, 3.0 / 255) << what;
        EXPECT_NEAR(shown.blueF(), expected.b * expected.a, 3.0 / 255) << what;
    };
    DrawnLook look;
    look.colour = 0x00205090;
    look.lighting = Lighting::TwoSided;
    look.alpha = 1.0f; // nearly opaque (0.98) over black
    PaintColour face = shadedColour(look, {0, 0, 1});
    face.a = POLYGON_DIFFUSE_ALPHA;
    expectColour({-2, -1.3, 0}, face, "polygon");
    look.colour = 0x00A03010;
    look.lighting = Lighting::Unlit;
    look.alpha = SURFACE_COLOUR_ALPHA / 255.0f;
    expectColour({1.1, -0.9, 0}, shadedColour(look, {0, 0, 1}), "plane");
}

// ---- Show all ------------------------------------------------------------------------------

// After Show all every element shown, drawn alone, lies inside the picture with the margin
// to spare (its label with it): for every example and a figure far off-centre, in both
// projections. Lines count by the 98 units they are drawn. Drawn as stored, a small solid
// point may cover no pixel at all in a view that takes in a whole line; drawn flat and
// large (screen points and lines of fixed pixel sizes, fitted with them), every element
// must show too.
TEST_F(Pictures, ShowAllBringsEveryShownElementInsideThePicture) {
    FrameInputs full;
    full.fullDetail = true;
    const int margin = showAllMargin(FIT_WIDTH, FIT_HEIGHT);
    for (bool flat : {false, true}) {
        std::vector<std::pair<std::string, std::unique_ptr<Construction>>> cases;
        for (const fs::path& p : examples())
            cases.emplace_back(p.filename().string(), load(p));
        cases.emplace_back("far figure", farFigure());
        for (auto& [name, c] : cases) {
            if (flat)
                for (Element* e = c->currentList().head(); e; e = e->next()) {
                    if (hasShape(e->kind))
                        e->shape = 1;
                    if (hasSize(e->kind))
                        e->size = 4;
                }
            for (int projection : {0, 1}) {
                c->view.projection = projection;
                c->view.axesShown = 0;
                ASSERT_TRUE(showAll(*c, FIT_WIDTH, FIT_HEIGHT, false)) << name;
                ElementList& list = c->currentList();
                std::vector<int32_t> visible;
                for (Element* e = list.head(); e; e = e->next())
                    visible.push_back(e->visible);
                int shown = 0;
                for (int i = 0; i < list.size(); ++i) {
                    Element* e = list.at(i);
                    // Texts anchored to the window stay where they are; compound owners
                    // draw through their parts.
                    if (!visible[static_cast<std::size_t>(i)] || !e->defined ||
                        isAnnotation(e->kind) || e->kind == EK_REGULAR_POLYGON ||
                        e->kind == EK_POLYHEDRON)
                        continue;
                    for (int k = 0; k < list.size(); ++k)
                        list.at(k)->visible = k == i;
                    const QImage image = render(*c, full, FIT_WIDTH, FIT_HEIGHT);
                    const Drawn d = drawnPixels(image, c->backgroundColour, margin - 2);
                    const std::string where = name + " element " + std::to_string(i) +
                                              " projection " + std::to_string(projection) +
                                              (flat ? " flat" : "");
                    EXPECT_EQ(d.inRing, 0) << where;
                    if (flat && !edgeOn(*c, *e)) {
                        EXPECT_GT(d.total, 0) << where;
                    }
                    shown += d.total > 0;
                }
                for (int k = 0; k < list.size(); ++k)
                    list.at(k)->visible = visible[static_cast<std::size_t>(k)];
                EXPECT_GT(shown, 0) << name;
            }
        }
    }
}

// In parallel projection a view three times as far on a picture three times as large shows
// the same scale: everything drawn there lies in its middle third, inside the margin. This
// catches parts drawn wholly outside the fitted picture, which a test of its edges would not.
TEST_F(Pictures, ShowAllLeavesNothingOutsideThePicture) {
    std::vector<std::pair<std::string, std::unique_ptr<Construction>>> cases;
    for (const fs::path& p : examples())
        cases.emplace_back(p.filename().string(), load(p));
    cases.emplace_back("far figure", farFigure());
    FrameInputs full;
    full.fullDetail = true;
    const int margin = showAllMargin(FIT_WIDTH, FIT_HEIGHT);
    for (auto& [name, c] : cases) {
        c->view.projection = 1;
        c->view.axesShown = 0;
        for (Element* e = c->currentList().head(); e; e = e->next())
            if (isAnnotation(e->kind))
                e->visible = 0;
        ASSERT_TRUE(showAll(*c, FIT_WIDTH, FIT_HEIGHT, false));
        // The pan is in scene units: the middle stays where it was.
        c->view.viewDistance *= 3.0f;
        const QImage wide = render(*c, full, 3 * FIT_WIDTH, 3 * FIT_HEIGHT);
        const QRect inside(FIT_WIDTH + margin - 2, FIT_HEIGHT + margin - 2,
                           FIT_WIDTH - 2 * margin + 4, FIT_HEIGHT - 2 * margin + 4);
        int outside = 0, drawn = 0;
        for (int y = 0; y < wide.height(); ++y)
            for (int x = 0; x < wide.width(); ++x) {
                if (isBackground(wide.pixel(x, y), c->backgroundColour))
                    continue;
                ++drawn;
                outside += !inside.contains(x, y);
            }
        EXPECT_GT(drawn, 0) << name;
        EXPECT_EQ(outside, 0) << name;
    }
}

} // namespace
} // namespace kaln
