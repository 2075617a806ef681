/*
 * Chooses up to 256 colours for a set of pixels and turns pixels into indices of those colours. A
 * ColourCount is fed frame by frame through add(), and palette() then takes the simplest form that
 * fits: the exact colours, one mean per occupied cell, or a median cut over the cell means.
 * buildPalette() runs that sequence with one stride for all frames. PaletteMapper takes a finished
 * palette and answers from its exact entries first, then from a cache per cell. Both classes use
 * the grid of cellOf(), with six bits per channel.
 */
#include "export/palette.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace kaln {

namespace {

// Pixels looked at to count the colours: enough to weigh them, without walking every pixel
// of a long animation.
constexpr std::size_t MAX_COUNTED_PIXELS = 4'000'000;

// Channel 0 is red, 1 green, 2 blue: for 0x123456 and k = 1 the shift is 8, which leaves 0x34.
int channel(uint32_t c, int k) {
    return static_cast<int>((c >> (16 - 8 * k)) & 0xFF);
}

// In palette() an entry is an occupied cell: its mean colour and the pixels counted there.
struct Entry {
    uint32_t colour;
    uint64_t count;
};

// A half-open range of the entries. The boxes never overlap, so the entries of one can be sorted
// without disturbing another.
struct Box {
    std::size_t begin;
    std::size_t end;
    uint64_t weight = 0;
    int longest = 0; // the channel with the widest range
    int range = 0;
};

// A range of 0 means that all entries share one colour and cannot be split. When channels tie, the
// lowest one stays the longest.
Box measured(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
    Box box{begin, end};
    std::array<int, 3> lo{255, 255, 255};
    std::array<int, 3> hi{0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        box.weight += entries[i].count;
        for (int k = 0; k < 3; ++k) {
            lo[static_cast<std::size_t>(k)] =
                std::min(lo[static_cast<std::size_t>(k)], channel(entries[i].colour, k));
            hi[static_cast<std::size_t>(k)] =
                std::max(hi[static_cast<std::size_t>(k)], channel(entries[i].colour, k));
        }
    }
    for (int k = 0; k < 3; ++k) {
        const int r = hi[static_cast<std::size_t>(k)] - lo[static_cast<std::size_t>(k)];
        if (r > box.range) {
            box.range = r;
            box.longest = k;
        }
    }
    return box;
}

// Weighted by the pixel counts and rounded by adding half the weight: red 10 once and red 13 three
// times sum to 49, and (49 + 2) / 4 gives 12.
uint32_t meanColour(const std::vector<Entry>& entries, const Box& box) {
    std::array<uint64_t, 3> sum{0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i)
        for (int k = 0; k < 3; ++k)
            sum[static_cast<std::size_t>(k)] +=
                static_cast<uint64_t>(channel(entries[i].colour, k)) * entries[i].count;
    const uint64_t w = std::max<uint64_t>(box.weight, 1);
    const auto c = [&](int k) {
        return static_cast<uint32_t>((sum[static_cast<std::size_t>(k)] + w / 2) / w);
    };
    return (c(0) << 16) | (c(1) << 8) | c(2);
}

// The squared distance is enough for comparing; its largest value, 3 × 255² = 195075, fits an int.
int distance2(uint32_t a, uint32_t b) {
    int d = 0;
    for (int k = 0; k < 3; ++k) {
        const int e = channel(a, k) - channel(b, k);
        d += e * e;
    }
    return d;
}

} // namespace

// 12,000,000 pixels give a stride of 3; the lower bound of 1 covers small and empty input.
std::size_t countingStride(std::size_t pixels) {
    return std::max<std::size_t>(1, pixels / MAX_COUNTED_PIXELS);
}

namespace {

constexpr std::size_t CELLS = 1u << 18;

// Drops the two low bits of each channel and the pixel's high byte: 0x000003 falls in cell 0,
// 0x000004 in cell 1.
std::size_t cellOf(uint32_t c) {
    return ((c >> 18) & 0x3F) << 12 | ((c >> 10) & 0x3F) << 6 | ((c >> 2) & 0x3F);
}

} // namespace

// The colours to keep must be sorted and free of duplicates, because count() searches them by
// bisection and kept_ runs parallel to them.
ColourCount::ColourCount(std::span<const uint32_t> keep) : cells_(CELLS) {
    for (uint32_t c : keep)
        keep_.push_back(c & 0x00FFFFFFu);
    std::sort(keep_.begin(), keep_.end());
    keep_.erase(std::unique(keep_.begin(), keep_.end()), keep_.end());
    kept_.assign(keep_.size(), 0);
}

// Expects the high byte cleared, as add() does. A kept colour returns early, so it adds no weight
// to a cell and takes no place in exact_.
void ColourCount::count(uint32_t colour, uint64_t n) {
    const auto k = std::lower_bound(keep_.begin(), keep_.end(), colour);
    if (k != keep_.end() && *k == colour) {
        kept_[static_cast<std::size_t>(k - keep_.begin())] = 1;
        return;
    }
    Cell& cell = cells_[cellOf(colour)];
    cell.count += n;
    cell.red += n * static_cast<uint64_t>(channel(colour, 0));
    cell.green += n * static_cast<uint64_t>(channel(colour, 1));
    cell.blue += n * static_cast<uint64_t>(channel(colour, 2));
    // The linear search stays short: the 257th distinct colour sets many_, and the list is not
    // touched again. The cells are filled regardless, since palette() may need them.
    if (!many_ && std::find(exact_.begin(), exact_.end(), colour) == exact_.end()) {
        exact_.push_back(colour);
        many_ = exact_.size() > MAX_PALETTE_COLOURS;
    }
}

void ColourCount::add(std::span<const uint32_t> pixels, std::size_t stride) {
    // A stride of 0 would never advance the loop.
    stride = std::max<std::size_t>(1, stride);
    // Runs of one colour, as figures have, are counted at once.
    uint32_t run = 0;
    // Length 0 means that no run has started; the colour cannot tell, since 0 is also black.
    uint64_t length = 0;
    for (std::size_t i = 0; i < pixels.size(); i += stride) {
        const uint32_t c = pixels[i] & 0x00FFFFFFu;
        if (length && c == run) {
            ++length;
            continue;
        }
        if (length)
            count(run, length);
        run = c;
        length = 1;
    }
    // No other colour follows to close the last run.
    if (length)
        count(run, length);
}

std::vector<uint32_t> buildPalette(std::span<const PaletteFrame> frames,
                                   std::span<const uint32_t> keep) {
    // The stride comes from the pixels of all frames together, so each frame is sampled equally
    // densely and the counts can be compared.
    std::size_t total = 0;
    for (const PaletteFrame& f : frames)
        total += f.pixels.size();
    ColourCount count(keep);
    for (const PaletteFrame& f : frames)
        count.add(f.pixels, countingStride(total));
    return count.palette();
}

std::vector<uint32_t> ColourCount::palette() const {
    std::vector<uint32_t> palette;
    // Kept colours take at most 128 entries, which leaves at least as many for the rest.
    for (std::size_t i = 0; i < keep_.size(); ++i)
        if (kept_[i] && palette.size() < MAX_PALETTE_COLOURS / 2)
            palette.push_back(keep_[i]);
    const std::size_t room = MAX_PALETTE_COLOURS - palette.size();
    // exact_ is complete only while many_ is false. With 20 kept colours the room is 236, so 250
    // exact colours go on to the cells.
    if (!many_ && exact_.size() <= room) {
        std::vector<uint32_t> exact = exact_;
        std::sort(exact.begin(), exact.end());
        palette.insert(palette.end(), exact.begin(), exact.end());
        return palette;
    }
    std::vector<Entry> entries;
    for (const Cell& cell : cells_)
        if (cell.count) {
            // Rounded to nearest, the mean still lies in its own cell, so different cells give
            // different entries.
            const auto mean = [&](uint64_t sum) {
                return static_cast<uint32_t>((sum + cell.count / 2) / cell.count);
            };
            entries.push_back(
                {mean(cell.red) << 16 | mean(cell.green) << 8 | mean(cell.blue), cell.count});
        }
    if (entries.size() <= room) {
        for (const Entry& e : entries)
            palette.push_back(e.colour);
        return palette;
    }
    // Median cut: split the box that weighs most, with colours to split, at its weighted
    // median along its widest channel.
    std::vector<Box> boxes{measured(entries, 0, entries.size())};
    // Each pass replaces one box by two, until the room is used or no box can be split.
    while (boxes.size() < room) {
        std::size_t pick = boxes.size();
        uint64_t heaviest = 0;
        // The score is weight times range: 50 pixels spread over 30 shades (1500) are split before
        // 100 pixels over 10 (1000).
        for (std::size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b].end - boxes[b].begin > 1 && boxes[b].range > 0 &&
                boxes[b].weight * static_cast<uint64_t>(boxes[b].range) >= heaviest) {
                heaviest = boxes[b].weight * static_cast<uint64_t>(boxes[b].range);
                pick = b;
            }
        if (pick == boxes.size())
            break;
        // A copy, because boxes[pick] is overwritten before the second half is measured.
        const Box box = boxes[pick];
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = entries.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [k = box.longest](const Entry& a, const Entry& b) {
            return channel(a.colour, k) < channel(b.colour, k);
        });
        // The left side takes entries up to half the weight, and the last entry always stays on
        // the right. Counts 5, 3, 2 are cut into {5} and {3, 2}.
        uint64_t half = 0;
        std::size_t cut = box.begin;
        while (cut + 1 < box.end && half + entries[cut].count <= box.weight / 2)
            half += entries[cut++].count;
        // A first entry heavier than half, as in counts 9 and 1, goes alone to the left, so
        // neither side is empty.
        if (cut == box.begin)
            cut = box.begin + 1;
        boxes[pick] = measured(entries, box.begin, cut);
        boxes.push_back(measured(entries, cut, box.end));
    }
    for (const Box& box : boxes)
        palette.push_back(meanColour(entries, box));
    return palette;
}

// Indices are stored in bytes, so the palette must not exceed 256 entries. An empty one becomes a
// single black, because nearest() reads entry 0; a repeated colour keeps its first index.
PaletteMapper::PaletteMapper(std::vector<uint32_t> palette)
    : palette_(std::move(palette)), cellIndex_(CELLS, -1), cellHasEntry_(CELLS, 0) {
    if (palette_.empty())
        palette_.push_back(0);
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        palette_[i] &= 0x00FFFFFFu;
        entryIndex_.try_emplace(palette_[i], static_cast<uint8_t>(i));
        cellHasEntry_[cellOf(palette_[i])] = 1;
    }
}

uint8_t PaletteMapper::nearest(uint32_t colour) const {
    std::size_t best = 0;
    int bestDistance = distance2(colour, palette_[0]);
    for (std::size_t i = 1; i < palette_.size() && bestDistance > 0; ++i) {
        const int d = distance2(colour, palette_[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// The cell flag spares most colours the hash lookup. The cache lasts as long as the mapper, so one
// mapper gives a colour the same index in every frame.
uint8_t PaletteMapper::indexOf(uint32_t pixel) {
    const uint32_t colour = pixel & 0x00FFFFFFu;
    const std::size_t cell = cellOf(colour);
    if (cellHasEntry_[cell]) {
        const auto it = entryIndex_.find(colour);
        if (it != entryIndex_.end())
            return it->second;
    }
    int16_t& index = cellIndex_[cell];
    if (index < 0)
        index = nearest(colour);
    return static_cast<uint8_t>(index);
}

void PaletteMapper::map(std::span<const uint32_t> pixels, std::vector<uint8_t>& out) {
    out.resize(pixels.size());
    // No masked pixel can equal this value, so the first pixel is always looked up.
    uint32_t last = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Neighbouring pixels are mostly the same colour.
        if ((pixels[i] & 0x00FFFFFFu) != last) {
            last = pixels[i] & 0x00FFFFFFu;
            lastIndex = indexOf(last);
        }
        out[i] = lastIndex;
    }
}

} // namespace kaln
