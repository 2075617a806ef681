#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "document/construction.h"
#include "model/elements/numbers.h"
#include "view/scene_renderer.h"

// Animations of a construction: a parameter swept across its range, or one full turn of the
// view, rendered off-screen frame by frame and written as an animated GIF (giflib, one palette
// for all frames that keeps the figure's colours, only the changed part of each frame stored)
// or as a numbered sequence of PNG files.

namespace kaln {

class OffscreenRenderer;

enum class AnimationFormat { Gif, PngSequence };

// By the name's extension (any case): ".gif", ".png"; none for anything else.
std::optional<AnimationFormat> animationFormatForPath(const std::filesystem::path& path);

inline constexpr int DEFAULT_FRAME_MILLISECONDS = 40;
inline constexpr int MAX_ANIMATION_SIDE = 4096;

struct AnimationSettings {
    int frames = 50;
    int width = 640;
    int height = 480;
    bool andBack = false; // a sweep goes to the end of its range and back
    int frameMilliseconds = DEFAULT_FRAME_MILLISECONDS;
};

// Whether frames, size and frame time are in range (2 … 1000 frames, sides up to
// MAX_ANIMATION_SIDE, 10 ms to 10 s per frame).
bool animationSettingsValid(const AnimationSettings& settings);

enum class AnimationSaveResult {
    Saved,
    RenderFailed,     // no frame could be rendered
    CannotCreateFile, // the file (or one of the sequence) cannot be written
};

// The files of a PNG sequence for `path` ("turn.png" → "turn-0001.png", "turn-0002.png", …),
// numbered from 1 with at least four digits.
std::filesystem::path sequenceFramePath(const std::filesystem::path& path, int frame, int frames);

// The colours an animation of `construction` keeps exactly in its palette: background, label
// and selection colours, the axes' colours when they are shown, and every element's colour.
std::vector<uint32_t> figureColours(const Construction& construction);

// Writes the frames `frame(0)` … `frame(count − 1)` (all of one size) to `path`. A GIF shows
// each for `frameMilliseconds` and loops. Every file is written whole or not at all, as every
// save of the program is (replaceFileContents).
AnimationSaveResult writeAnimation(const std::function<QImage(int)>& frame, int count,
                                   const std::filesystem::path& path, AnimationFormat format,
                                   int frameMilliseconds, const std::vector<uint32_t>& keepColours);

// The sweep of `parameter` (an element of `construction`'s current list) from `from` to `to`,
// rendered with `renderer`; the parameter gets its own value back, and the list its state,
// whatever happens.
AnimationSaveResult exportSweepAnimation(OffscreenRenderer& renderer, Construction& construction,
                                         ParameterElement& parameter, double from, double to,
                                         const AnimationSettings& settings,
                                         const FrameInputs& inputs,
                                         const std::filesystem::path& path, AnimationFormat format);

// One full turn of the view in the automatic rotation's sense; the view is left as it was.
AnimationSaveResult exportTurnAnimation(OffscreenRenderer& renderer, Construction& construction,
                                        const AnimationSettings& settings,
                                        const FrameInputs& inputs,
                                        const std::filesystem::path& path, AnimationFormat format);

} // namespace kaln
