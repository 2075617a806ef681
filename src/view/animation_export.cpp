/*
 * Renders a figure frame by frame and saves the result as a looping GIF or as numbered PNG files.
 * The two export functions each supply a callback that sets the figure to step k and renders it,
 * and writeAnimation passes that callback to the writer for the format. The GIF writer goes over
 * the frames twice, first to count colours for one shared palette and then to encode, so the
 * callback must give the same picture whenever it is asked for the same k. Both exports change the
 * live construction while they run and put it back through a guard object on the way out.
 */
#include "view/animation_export.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>

#include "document/file_access.h"
#include "export/animation_plan.h"
#include "export/palette.h"
#include "model/elements/element.h"
#include "view/offscreen_renderer.h"

namespace kaln {

namespace {

// Frames kept in memory between choosing the palette and encoding; a longer animation is
// rendered twice instead.
constexpr std::size_t MAX_KEPT_FRAME_BYTES = 256u << 20;
// The GIF writer rounds with (milliseconds + 5) / 10, so 10 becomes a delay of 1 and the lower
// limit never rounds to 0; 14 also gives 1, and 15 gives 2.
constexpr int MIN_FRAME_MILLISECONDS = 10;
constexpr int MAX_FRAME_MILLISECONDS = 10000;
// The axes' red, green and blue (0x00BBGGRR).
constexpr uint32_t AXIS_COLOURS[] = {0x000000FF, 0x0000FF00, 0x00FF0000};

// 0x00BBGGRR as a pixel's 0x00RRGGBB.
uint32_t pixelColour(uint32_t bgr) {
    // Swaps the outer bytes and keeps green: 0x000000FF, red in the figure's order, becomes
    // 0x00FF0000.
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// The library calls this for each piece of output. UserData is the vector given to EGifOpen, and
// returning the full length reports that everything was written.
int writeToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

std::span<const uint32_t> pixelsOf(const QImage& image) {
    // Reads the image as one run of 32-bit pixels. That needs a format of four bytes per pixel,
    // where rows have no padding, so writeGif passes its frames through opaque first. The span
    // borrows the pixels, and the image must outlive it.
    return {reinterpret_cast<const uint32_t*>(image.constBits()),
            static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height())};
}

// The frames' encoding: one palette, a loop, and each frame after the first stored only
// where it differs from the one before.
class GifEncoder {
  public:
    GifEncoder(int width, int height, const std::vector<uint32_t>& palette, int delayCs)
        : width_(width), height_(height), mapper_(palette), delayCs_(delayCs) {
        // The constructor writes everything that precedes the frames. A failure leaves ok_ false,
        // which add and finish report later.
        int error = 0;
        gif_ = EGifOpen(&bytes_, writeToVector, &error);
        if (!gif_)
            return;
        // Selects GIF89a, the version that has the extensions used for looping and delays. It must
        // be set before the screen description, which writes the header.
        EGifSetGifVersion(gif_, true);
        // The map has its full size whatever the palette holds, because GifMakeMapObject accepts
        // only powers of two. Entries beyond the palette stay black.
        std::vector<GifColorType> colours(MAX_PALETTE_COLOURS, GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < mapper_.palette().size(); ++i) {
            const uint32_t c = mapper_.palette()[i];
            colours[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                          static_cast<GifByteType>(c)};
        }
        ColorMapObject* map =
            GifMakeMapObject(static_cast<int>(MAX_PALETTE_COLOURS), colours.data());
        ok_ = map && EGifPutScreenDesc(gif_, width, height, 8, 0, map) == GIF_OK;
        // The screen description makes its own copy of the map, so this one can go at once.
        GifFreeMapObject(map);
        // Played in a loop, as slides and pages show it.
        static const GifByteType NETSCAPE[] = "NETSCAPE2.0";
        // Sub-block number 1 followed by a 16-bit repeat count, low byte first; a count of 0 means
        // repeat without end.
        static const GifByteType LOOP[] = {1, 0, 0};
        ok_ = ok_ && EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
              EGifPutExtensionBlock(gif_, 11, NETSCAPE) == GIF_OK &&
              EGifPutExtensionBlock(gif_, 3, LOOP) == GIF_OK &&
              EGifPutExtensionTrailer(gif_) == GIF_OK;
    }
    // Closes the stream when finish was not reached, as after a frame that failed. Closing may
    // still write into bytes_, which is alive until this body ends.
    ~GifEncoder() {
        if (gif_) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }
    // gif_ keeps the address of bytes_, so a copy would write into the original's buffer and close
    // the same handle twice.
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    bool add(const QImage& frame) {
        // A failure sticks: once ok_ is false, later frames are refused and finish returns
        // nothing.
        if (!ok_ || frame.width() != width_ || frame.height() != height_)
            return ok_ = false;
        mapper_.map(pixelsOf(frame), indices_);
        int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
        // The first frame has nothing to compare with and is stored whole.
        if (!previous_.empty()) {
            // The rectangle of the pixels that changed; one pixel when none did.
            left = width_;
            top = height_;
            // Starts as an inside-out rectangle that the first differing pixel makes valid; right
            // still at -1 afterwards means no difference. Palette indices are compared, so colours
            // that map to the same entry count as equal.
            right = bottom = -1;
            for (int y = 0; y < height_; ++y) {
                const std::size_t row =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
                for (int x = 0; x < width_; ++x)
                    if (indices_[row + static_cast<std::size_t>(x)] !=
                        previous_[row + static_cast<std::size_t>(x)]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            }
            // An unchanged frame still needs an image to carry its delay, or the animation would
            // run short.
            if (right < 0)
                left = top = right = bottom = 0;
        }
        GraphicsControlBlock control{};
        // Leaves the earlier picture standing, which the partial frames depend on, since they
        // store only the changed rectangle.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delayCs_;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        const int w = right - left + 1;
        const int h = bottom - top + 1;
        // The control block applies to the image that follows it, so it has to be written first.
        ok_ = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif_, left, top, w, h, false, nullptr) == GIF_OK;
        // Each row starts at y * width + left: with width 100, top 3 and left 5 the first one
        // begins at index 305.
        for (int y = top; ok_ && y <= bottom; ++y)
            ok_ = EGifPutLine(gif_,
                              indices_.data() +
                                  static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(left),
                              w) == GIF_OK;
        // Keeps this frame for the next comparison without copying; the older buffer is filled
        // again by the next map call.
        previous_.swap(indices_);
        return ok_;
    }

    // The whole file; empty when anything failed.
    std::vector<uint8_t> finish() {
        int error = 0;
        // Closing writes the end of the file, so the bytes are complete only after it. The handle
        // is gone whether or not closing succeeded, and clearing it keeps the destructor from
        // closing it again.
        const bool closed = gif_ && EGifCloseFile(gif_, &error) == GIF_OK;
        gif_ = nullptr;
        if (!ok_ || !closed)
            return {};
        return std::move(bytes_);
    }

  private:
    int width_;
    int height_;
    PaletteMapper mapper_;
    int delayCs_;
    std::vector<uint8_t> bytes_;
    GifFileType* gif_ = nullptr;
    bool ok_ = false;
    std::vector<uint8_t> indices_;
    std::vector<uint8_t> previous_;
};

QImage opaque(QImage frame) {
    // Yields the four-byte format that pixelsOf needs. A null image stays null through the
    // conversion, so callers can test for it afterwards.
    return frame.format() == QImage::Format_RGB32 ? frame
                                                  : frame.convertToFormat(QImage::Format_RGB32);
}

AnimationSaveResult writeGif(const std::function<QImage(int)>& frame, int count,
                             const std::filesystem::path& path, int frameMilliseconds,
                             const std::vector<uint32_t>& keepColours) {
    // First the palette, from every frame; the frames are kept for the encoding when they fit.
    std::vector<uint32_t> keep;
    for (uint32_t c : keepColours)
        keep.push_back(pixelColour(c));
    std::vector<QImage> kept;
    ColourCount colours(keep);
    int width = 0, height = 0;
    for (int k = 0; k < count; ++k) {
        const QImage image = opaque(frame(k));
        if (image.isNull())
            return AnimationSaveResult::RenderFailed;
        // The first frame fixes the size, and a later frame of another size ends the export.
        if (k == 0) {
            width = image.width();
            height = image.height();
        } else if (image.width() != width || image.height() != height) {
            return AnimationSaveResult::RenderFailed;
        }
        const std::size_t pixels =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // The step between counted pixels is chosen from the size of the whole animation, not of
        // one frame.
        colours.add(pixelsOf(image), countingStride(pixels * static_cast<std::size_t>(count)));
        // The test gives the same answer for every k, so either all frames are kept or none. At
        // 1000 by 1000 a frame takes 4,000,000 bytes, so 67 frames fit and 68 are rendered twice.
        if (pixels * 4 * static_cast<std::size_t>(count) <= MAX_KEPT_FRAME_BYTES)
            kept.push_back(image);
    }
    // GIF counts in hundredths of a second.
    GifEncoder encoder(width, height, colours.palette(), (frameMilliseconds + 5) / 10);
    for (int k = 0; k < count; ++k) {
        const QImage image = kept.empty() ? opaque(frame(k)) : kept[static_cast<std::size_t>(k)];
        if (image.isNull())
            return AnimationSaveResult::RenderFailed;
        if (!encoder.add(image))
            return AnimationSaveResult::CannotCreateFile;
        // Frees each frame once it is encoded. The vector keeps its length, so the test for kept
        // frames above still holds.
        if (!kept.empty())
            kept[static_cast<std::size_t>(k)] = QImage();
    }
    // The file is built in memory first, so a failure while rendering or encoding leaves the
    // target path untouched.
    const std::vector<uint8_t> bytes = encoder.finish();
    if (bytes.empty() || !replaceFileContents(path, bytes))
        return AnimationSaveResult::CannotCreateFile;
    return AnimationSaveResult::Saved;
}

AnimationSaveResult writePngSequence(const std::function<QImage(int)>& frame, int count,
                                     const std::filesystem::path& path) {
    // Each frame is written before the next is rendered, so the sequence needs no memory limit;
    // frames saved before a failure stay on disk.
    for (int k = 0; k < count; ++k) {
        const QImage image = frame(k);
        if (image.isNull())
            return AnimationSaveResult::RenderFailed;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return AnimationSaveResult::RenderFailed;
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.constData()),
                                             static_cast<std::size_t>(png.size()));
        // File numbers start at 1 while frames count from 0.
        if (!replaceFileContents(sequenceFramePath(path, k + 1, count), bytes))
            return AnimationSaveResult::CannotCreateFile;
    }
    return AnimationSaveResult::Saved;
}

} // namespace

std::optional<AnimationFormat> animationFormatForPath(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The extension is compared in lower case, so ".GIF" is accepted too. The cast to unsigned
    // char is needed because tolower is undefined for negative values.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".gif")
        return AnimationFormat::Gif;
    if (ext == ".png")
        return AnimationFormat::PngSequence;
    return std::nullopt;
}

bool animationSettingsValid(const AnimationSettings& s) {
    return s.frames >= MIN_ANIMATION_FRAMES && s.frames <= MAX_ANIMATION_FRAMES && s.width >= 1 &&
           s.width <= MAX_ANIMATION_SIDE && s.height >= 1 && s.height <= MAX_ANIMATION_SIDE &&
           s.frameMilliseconds >= MIN_FRAME_MILLISECONDS &&
           s.frameMilliseconds <= MAX_FRAME_MILLISECONDS;
}

std::filesystem::path sequenceFramePath(const std::filesystem::path& path, int frame, int frames) {
    // At least four digits, and more when the frame count needs them, so names sort in playing
    // order: 9999 frames use four, 12000 use five. Frame 7 of 60 for "turn.png" becomes
    // "turn-0007.png".
    int digits = 4;
    for (int n = frames; n >= 10000; n /= 10)
        ++digits;
    char number[32];
    std::snprintf(number, sizeof number, "-%0*d", digits, frame);
    std::filesystem::path name = path.stem();
    name += number;
    name += path.extension();
    return path.parent_path() / name;
}

std::vector<uint32_t> figureColours(const Construction& construction) {
    // These colours stay in the figure's 0x00BBGGRR order; writeGif converts them.
    std::vector<uint32_t> colours{construction.backgroundColour, construction.labelColour,
                                  construction.selectionColour};
    if (construction.view.axesShown)
        colours.insert(colours.end(), std::begin(AXIS_COLOURS), std::end(AXIS_COLOURS));
    // Adds each colour once, and only from elements that are defined and visible.
    for (const Element* e = construction.currentList().head(); e; e = e->next())
        if (e->defined && e->visible && e->colour != 0xFFFFFFFFu &&
            std::find(colours.begin(), colours.end(), e->colour) == colours.end())
            colours.push_back(e->colour);
    return colours;
}

AnimationSaveResult writeAnimation(const std::function<QImage(int)>& frame, int count,
                                   const std::filesystem::path& path, AnimationFormat format,
                                   int frameMilliseconds,
                                   const std::vector<uint32_t>& keepColours) {
    // Without a first frame there would be no size to encode.
    if (count < 1)
        return AnimationSaveResult::RenderFailed;
    return format == AnimationFormat::Gif
               ? writeGif(frame, count, path, frameMilliseconds, keepColours)
               : writePngSequence(frame, count, path);
}

AnimationSaveResult exportSweepAnimation(OffscreenRenderer& renderer, Construction& construction,
                                         ParameterElement& parameter, double from, double to,
                                         const AnimationSettings& settings,
                                         const FrameInputs& inputs,
                                         const std::filesystem::path& path,
                                         AnimationFormat format) {
    const std::vector<double> values = sweepValues(from, to, settings.frames, settings.andBack);
    const double value = parameter.value;
    ElementList& list = construction.currentList();
    // Puts the parameter back on every way out, exceptions included. The recompute is needed
    // because the elements that depend on the parameter still hold the positions of the last
    // frame.
    struct Restore {
        ParameterElement& parameter;
        double value;
        Construction& construction;
        ~Restore() {
            parameter.value = value;
            construction.currentList().recompute(construction.angleUnit);
        }
    } restore{parameter, value, construction};
    // Sets the value and recomputes on each call instead of stepping from the frame before, so
    // frames can be asked for again in a second pass.
    const auto frame = [&](int k) {
        parameter.value = values[static_cast<std::size_t>(k)];
        list.recompute(construction.angleUnit);
        return renderer.render(construction, inputs, settings.width, settings.height);
    };
    return writeAnimation(frame, static_cast<int>(values.size()), path, format,
                          settings.frameMilliseconds, figureColours(construction));
}

AnimationSaveResult exportTurnAnimation(OffscreenRenderer& renderer, Construction& construction,
                                        const AnimationSettings& settings,
                                        const FrameInputs& inputs,
                                        const std::filesystem::path& path, AnimationFormat format) {
    const float turn = construction.view.turn;
    const std::vector<double> angles =
        turnAngles(turn, settings.frames, construction.view.rotationReverse != 0);
    // Restoring the angle is enough here: turning changes the view and not the elements, so
    // nothing has to be recomputed.
    struct Restore {
        ViewState& view;
        float turn;
        ~Restore() { view.turn = turn; }
    } restore{construction.view, turn};
    // Takes the angle from the table rather than adding to the current one, so a second pass over
    // the frames gives the same pictures.
    const auto frame = [&](int k) {
        construction.view.turn = static_cast<float>(angles[static_cast<std::size_t>(k)]);
        return renderer.render(construction, inputs, settings.width, settings.height);
    };
    return writeAnimation(frame, static_cast<int>(angles.size()), path, format,
                          settings.frameMilliseconds, figureColours(construction));
}

} // namespace kaln
