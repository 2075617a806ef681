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
// animation need not be held whole to choose its palette.
class ColourCount {
  public:
    // Counts every `stride`-th pixel.
    void add(std::span<const uint32_t> pixels, std::size_t stride = 1);
    // The palette (0x00RRGGBB entries, at most MAX_PALETTE_COLOURS); each colour of `keep`
    // that occurs is an entry of its own. Fewer colours than the palette holds are each
    // taken exactly.
    std::vector<uint32_t> palette(std::span<const uint32_t> keep) const;

  private:
    std::unordered_map<uint32_t, uint64_t> counts_;
};

// Every `stride`-th pixel keeps the count of `pixels` pixels within what is worth counting.
std::size_t countingStride(std::size_t pixels);

// The palette of `frames` (a ColourCount over all of them).
std::vector<uint32_t> buildPalette(std::span<const PaletteFrame> frames,
                                   std::span<const uint32_t> keep);

// Maps pixels to the nearest palette entries, remembering the colours it has seen.
class PaletteMapper {
  public:
    explicit PaletteMapper(std::vector<uint32_t> palette);
    const std::vector<uint32_t>& palette() const { return palette_; }
    uint8_t indexOf(uint32_t pixel);
    // Every pixel of a frame, into `out` (resized to the frame).
    void map(std::span<const uint32_t> pixels, std::vector<uint8_t>& out);

  private:
    std::vector<uint32_t> palette_;
    std::vector<uint32_t> seenColour_; // open addressing: colour + 1, 0 for a free slot
    std::vector<uint8_t> seenIndex_;
    std::size_t seenCount_ = 0;
};

} // namespace kaln
