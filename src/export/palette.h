#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

// The one palette of an animated GIF: at most 256 colours for all its frames, so that nothing
// flickers from frame to frame. The figure's own colours (background, elements, labels) that
// the frames show are kept exactly; the rest (shading, antialiased edges) is shared out by
// median cut over how often each colour occurs.

namespace kaln {

// Pixels are 0x??RRGGBB (the high byte is ignored), rows one after the other.
struct PaletteFrame {
    std::span<const uint32_t> pixels;
};

inline constexpr std::size_t MAX_PALETTE_COLOURS = 256;

// How often each colour occurs in the frames seen so far, frame by frame, so that a long
// animation need not be held whole to choose its palette. Colours are counted in cells of
// 4 × 4 × 4 shades with their exact mean; up to a palette's worth of distinct colours are also
// known exactly, and so is whether each colour to keep occurs.
class ColourCount {
  public:
    explicit ColourCount(std::span<const uint32_t> keep = {});
    // Counts every `stride`-th pixel.
    void add(std::span<const uint32_t> pixels, std::size_t stride = 1);
    // The palette (0x00RRGGBB entries, at most MAX_PALETTE_COLOURS): each colour to keep that
    // occurs is an entry of its own; fewer colours than the palette holds are each taken
    // exactly; more are shared out by median cut.
    std::vector<uint32_t> palette() const;

  private:
    struct Cell {
        uint64_t count = 0;
        uint64_t red = 0, green = 0, blue = 0;
    };
    std::vector<uint32_t> keep_; // sorted
    std::vector<uint8_t> kept_;  // whether keep_[i] occurred
    std::vector<Cell> cells_;
    std::vector<uint32_t> exact_; // the distinct colours other than kept ones, while few
    bool many_ = false;           // more distinct colours than a palette holds
    void count(uint32_t colour, uint64_t n);
};

// Every `stride`-th pixel keeps the count of `pixels` pixels within what is worth counting.
std::size_t countingStride(std::size_t pixels);

// The palette of `frames` (a ColourCount over all of them).
std::vector<uint32_t> buildPalette(std::span<const PaletteFrame> frames,
                                   std::span<const uint32_t> keep);

// Maps pixels to the nearest palette entries: a palette colour to itself, any other colour to
// the entry nearest the first colour met in its cell of 4 × 4 × 4 shades.
class PaletteMapper {
  public:
    explicit PaletteMapper(std::vector<uint32_t> palette);
    const std::vector<uint32_t>& palette() const { return palette_; }
    uint8_t indexOf(uint32_t pixel);
    // Every pixel of a frame, into `out` (resized to the frame).
    void map(std::span<const uint32_t> pixels, std::vector<uint8_t>& out);

  private:
    std::vector<uint32_t> palette_;
    std::vector<int16_t> cellIndex_;    // the nearest entry for the cell, −1 until met
    std::vector<uint8_t> cellHasEntry_; // a palette colour lies in the cell
    std::unordered_map<uint32_t, uint8_t> entryIndex_;
    uint8_t nearest(uint32_t colour) const;
};

} // namespace kaln
