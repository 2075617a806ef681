/*
 * Checks that a text element has no parents, is defined by compute alone, is picked by its
 * rectangle with the edges included, and keeps its data when cloned.
 */
#include <gtest/gtest.h>

#include "model/elements/texts.h"
#include "support/builder.h"

namespace kaln {
namespace {

TextElement* text(test::Builder& b, LabelRect rect) {
    auto* t = b.add<TextElement>(ET_TEXT, {});
    t->labelRect = rect;
    return t;
}

TEST(TextsCompute, HasNoParentsAndIsAlwaysDefined) {
    test::Builder b;
    TextElement* t = text(b, {0, 0, 10, 10});
    EXPECT_EQ(t->parentCount, 0);
    // Cleared by hand, so the 1 below has to come from compute.
    t->defined = 0;
    t->compute(b.list, Degrees);
    EXPECT_EQ(t->defined, 1);
    b.recompute(Radians);
    EXPECT_EQ(t->defined, 1);
}

TEST(TextsHitTest, EdgeColumnsAndRowsPickTheText) {
    test::Builder b;
    const TextElement* t = text(b, {40, 25, 140, 60});
    struct Probe {
        int x;
        int y;
        bool hit;
    };
    // Each edge is probed together with the pixel just outside it. Right and bottom belong to the
    // text as well: x = 140 hits and x = 141 misses, y = 60 hits and y = 61 misses.
    const Probe probes[] = {
        {40, 40, true},  {140, 40, true}, {90, 25, true},  {90, 60, true},
        {40, 25, true},  {140, 60, true}, {39, 40, false}, {141, 40, false},
        {90, 24, false}, {90, 61, false}, {90, 40, true},  {0, 0, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(t->hitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
}

TEST(TextsCopy, KeepsRectangleResolutionAndContent) {
    test::Builder b;
    TextElement* t = text(b, {1, 2, 3, 4});
    t->composedPixelsPerInch = 120;
    t->content = "{\\rtf1 \\b bold\\b0}";
    const auto copy = t->clone();
    const auto& c = static_cast<const TextElement&>(*copy);
    EXPECT_EQ(c.labelRect.left, 1);
    EXPECT_EQ(c.labelRect.bottom, 4);
    EXPECT_EQ(c.composedPixelsPerInch, 120);
    EXPECT_EQ(c.content, t->content);
}

} // namespace
} // namespace kaln
