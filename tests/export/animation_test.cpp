/*
 * Checks the arithmetic and colour reduction behind an exported animation: which values a
 * parameter or rotation takes frame by frame, how a parameter is found by name, and how frames are
 * reduced to a shared palette. The value lists are compared with ones worked out by hand. The
 * palette tests run in two stages: buildPalette picks colours from a set of frames, then a
 * PaletteMapper made from that palette turns pixels into indices. Looking such an index up in the
 * palette shows the colour a pixel ends with.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "export/animation_plan.h"
#include "export/palette.h"
#include "support/builder.h"

namespace kaln {
namespace {

TEST(SweepValues, RunFromMinToMaxWithBothEndsExact) {
    // Four values make three steps of (0.7 - 0.1) / 3 = 0.2, so v[1] is 0.3. The ends must match
    // exactly, where summed steps could miss 0.7 by a rounding error; the inner value may differ
    // in its last digits.
    const std::vector<double> v = sweepValues(0.1, 0.7, 4, false);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v.front(), 0.1);
    EXPECT_EQ(v.back(), 0.7);
    EXPECT_DOUBLE_EQ(v[1], 0.3);
    // A range given downwards runs downwards.
    EXPECT_EQ(sweepValues(2.0, -2.0, 3, false), (std::vector<double>{2.0, 0.0, -2.0}));
}

TEST(SweepValues, ThereAndBackLoopsWithTheEndInTheMiddle) {
    EXPECT_EQ(sweepValues(0.0, 4.0, 4, true), (std::vector<double>{0.0, 2.0, 4.0, 2.0}));
    // With an odd count the turn falls between two frames: steps of 2 * 5 / 5 = 2 give 0, 2, 4,
    // then 6 folds back to 4 and 8 to 2, so the maximum 5 is not among the values.
    const std::vector<double> odd = sweepValues(0.0, 5.0, 5, true);
    ASSERT_EQ(odd.size(), 5u);
    EXPECT_EQ(odd[0], 0.0);
    EXPECT_DOUBLE_EQ(odd[2], 4.0);
    EXPECT_DOUBLE_EQ(odd[3], 4.0);
    EXPECT_DOUBLE_EQ(odd[4], 2.0);
}

TEST(TurnAngles, OneFullTurnInEqualStepsInTheRotationsSense) {
    // Steps are 360 / 4 = 90 degrees. A fifth angle, 225, would repeat the direction of -135 and
    // make the loop pause, so it is left out.
    EXPECT_EQ(turnAngles(-135.0, 4, false), (std::vector<double>{-135.0, -45.0, 45.0, 135.0}));
    EXPECT_EQ(turnAngles(10.0, 4, true), (std::vector<double>{10.0, -80.0, -170.0, -260.0}));
}

TEST(FindParameter, ByNameWithoutBlanksOrTheTrailingEquals) {
    test::Builder b;
    b.add(ET_PARAMETER, {})->name = "  t = ";
    Element* angle = b.add(ET_PARAMETER, {});
    angle->name = "angle=";
    // A number of another kind with the same name is no parameter.
    b.add(ET_CALCULATED_NUMBER, {})->name = "x = ";
    EXPECT_EQ(findParameter(b.list, "angle"), angle);
    EXPECT_EQ(findParameter(b.list, "angle = "), angle);
    EXPECT_EQ(findParameter(b.list, "t")->name, "  t = ");
    EXPECT_EQ(findParameter(b.list, "x"), nullptr);
    EXPECT_EQ(findParameter(b.list, "an"), nullptr);
    // Without blanks and the equals sign no name is left, and that must match nothing.
    EXPECT_EQ(findParameter(b.list, " = "), nullptr);
}

// A frame of many shades (a gradient) and a few figure colours in small patches.
std::vector<uint32_t> shadedFrame(uint32_t figure, int patch) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            pixels.push_back(static_cast<uint32_t>((x << 16) | (y * 4 << 8) | ((x + y) & 0xFF)));
    // Overwrites pixels 0, 37, 74 and so on; with 256 * 64 = 16384 pixels, patch can be at most
    // 443.
    for (int k = 0; k < patch; ++k)
        pixels[static_cast<std::size_t>(k * 37)] = figure;
    return pixels;
}

TEST(Palette, KeepsTheFigureColoursThatOccurAmongManyShades) {
    const uint32_t figure = 0x00123456;
    const uint32_t absent = 0x00FEDCBA;
    const std::vector<uint32_t> a = shadedFrame(figure, 3);
    const std::vector<uint32_t> b = shadedFrame(0x00654321, 3);
    // The two figure colours sit in different frames, so keeping both requires looking through the
    // whole set.
    const PaletteFrame frames[] = {{a}, {b}};
    const uint32_t keep[] = {figure, absent, 0x00654321};
    const std::vector<uint32_t> palette = buildPalette(frames, keep);
    EXPECT_EQ(palette.size(), MAX_PALETTE_COLOURS);
    EXPECT_EQ(std::count(palette.begin(), palette.end(), figure), 1);
    EXPECT_EQ(std::count(palette.begin(), palette.end(), 0x00654321u), 1);
    // A colour no frame shows takes no entry.
    EXPECT_EQ(std::count(palette.begin(), palette.end(), absent), 0);
    // Without being kept, three pixels of it among 16 000 shades would be lost.
    const std::vector<uint32_t> plain = buildPalette(frames, {});
    EXPECT_EQ(std::count(plain.begin(), plain.end(), figure), 0);

    PaletteMapper mapper(palette);
    EXPECT_EQ(palette[mapper.indexOf(figure)], figure);
    // Every shade lands near its own colour.
    int worst = 0;
    std::vector<uint8_t> indices;
    mapper.map(a, indices);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const uint32_t p = a[i], q = palette[indices[i]];
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                             static_cast<int>((q >> shift) & 0xFF)));
    }
    EXPECT_LT(worst, 40);
}

TEST(Palette, FewColoursAreTakenExactly) {
    std::vector<uint32_t> pixels(1000, 0x00000000);
    // Here i is a multiple of 3, so i % 90 takes 30 values; with the background that makes 31
    // colours.
    for (std::size_t i = 0; i < pixels.size(); i += 3)
        pixels[i] = 0x00FF8000 + static_cast<uint32_t>(i % 90);
    const PaletteFrame frames[] = {{pixels}};
    const std::vector<uint32_t> palette = buildPalette(frames, {});
    const std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_EQ(std::set<uint32_t>(palette.begin(), palette.end()), colours);
    PaletteMapper mapper(palette);
    std::vector<uint8_t> indices;
    mapper.map(pixels, indices);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(palette[indices[i]], pixels[i]);
}

TEST(Palette, MapsEveryPaletteColourToItselfAmongManyOthers) {
    std::vector<uint32_t> palette;
    for (uint32_t k = 0; k < 256; ++k)
        palette.push_back(k * 0x010101u);
    PaletteMapper mapper(palette);
    // Many colours met first, in the cells of the palette's own.
    for (uint32_t c = 0; c < 200000; c += 1)
        ASSERT_EQ(mapper.indexOf((c * 83u) & 0x00FFFFFFu), mapper.indexOf((c * 83u) & 0x00FFFFFFu));
    // A mapper that reuses an earlier answer for nearby colours must still give a palette colour
    // its own index, not a neighbour's.
    for (uint32_t k = 0; k < 256; ++k)
        EXPECT_EQ(mapper.indexOf(k * 0x010101u), k);
}

} // namespace
} // namespace kaln
