/*
 * Checks how the program's settings get their defaults, pass through a settings store and come
 * back, and what becomes of stored values that do not fit. Apart from the record test, the tests
 * hand a MemorySettingsStore, empty, filled by hand or written by save, to the load of a fresh
 * AppSettings and look at current(). The store is all that passes from one AppSettings to the
 * next, so a value that comes back has gone through its key. The record test works one level
 * lower, on the bytes of the appearance and font records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/app_settings.h"

namespace kaln {
namespace {

// The string ends at the first zero byte, so names compare equal whatever follows that zero; the
// array must hold one.
std::string face(const ColouredFont& f) {
    return std::string(f.font.faceName.data());
}

TEST(AppSettings, AFirstStartHasEveryDefault) {
    MemorySettingsStore empty;
    AppSettings s;
    s.load(empty);
    const SettingsValues& c = s.current();
    // The numbers are top, left, bottom, right and state, the order in which the placement test
    // below fills them.
    EXPECT_EQ(c.window, (WindowPlacement{10, 10, 500, 700, 3}));
    EXPECT_EQ(c.language, "");
    EXPECT_EQ(c.backgroundColour, 0u);
    EXPECT_EQ(c.hiddenColour, 0x0000BEBEu);
    EXPECT_EQ(c.selectionColour, 0x00FFAAAAu);
    EXPECT_EQ(c.listBackground, 0x00FFFFFFu);
    EXPECT_EQ(face(c.listFont), "Arial");
    EXPECT_EQ(c.listFont.font.height, -13);
    EXPECT_EQ(c.listFont.colour, 0u);
    EXPECT_EQ(face(c.messageFont), "System");
    EXPECT_EQ(c.messageFont.font.height, -13);
    EXPECT_EQ(c.messageFont.colour, 0x000000FFu);
    EXPECT_EQ(c.adaptMessageColour, 1);
    EXPECT_EQ(c.antialiasing, 0);
    EXPECT_EQ(c.decimals, 2);
    for (const ColouredFont* f : {&c.textFont, &c.numberFont}) {
        EXPECT_EQ(face(*f), "Arial");
        EXPECT_EQ(f->font.height, -13);
        EXPECT_EQ(f->colour, 0x00C0C0C0u);
    }
    EXPECT_EQ(face(c.nameFont), "Arial");
    EXPECT_EQ(c.nameFont.font.height, -12);
    EXPECT_EQ(c.nameFont.colour, 0x0000FF00u);
    EXPECT_TRUE(c.recentFiles.empty());
    EXPECT_TRUE(c.lastDirectory.empty());
    EXPECT_TRUE(c.barState.empty());
    EXPECT_FALSE(c.webPage.empty());

    struct Row {
        std::size_t index;
        int32_t size, shape;
        uint32_t colour;
    };
    // Indices start at 1, as the stored records do. Rows 15 to 17 lie beyond the records that save
    // writes, so a load leaves them at these values.
    const Row rows[] = {
        {1, 2, 0, 0x000000FF},
        {2, 2, 0, 0x00FF0000},
        {3, 2, 0, 0x00FF0000},
        {4, 2, 0, 0x00FF0000},
        {5, 2, 0, 0x00FF0000},
        {6, 2, 0, 0x00FF0000},
        {7, 2, 0, 0x00FF0000},
        {8, 2, -1, 0x00C08000},
        {9, -1, -1, 0x00C08000},
        {10, -1, -1, 0x00C08000},
        {11, -1, -1, 0x00C00000},
        {12, -1, -1, 0x00C00000},
        {13, 1, 1, 0x00FF0000},
        {14, -1, -1, 0x00C00000},
        {15, 0, 0, 0},
        {16, 0, 0, 0},
        {17, -1, -1, 0xFFFFFFFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(c.appearance[r.index].size, r.size);
        EXPECT_EQ(c.appearance[r.index].shape, r.shape);
        EXPECT_EQ(c.appearance[r.index].colour, r.colour);
    }
    // The label colour comes from the current nameFont, not from a constant: here it is the
    // default 0x0000FF00, in the round-trip test the stored 6.
    const DocumentDefaults d = s.documentDefaults();
    EXPECT_EQ(d.labelFont, DocumentDefaults::defaultLabelFont());
    EXPECT_EQ(d.labelColour, 0x0000FF00u);
    EXPECT_EQ(d.hiddenColour, 0x0000BEBEu);
}

TEST(AppSettings, RecordsAreByteExact) {
    const std::vector<uint8_t> a = encodeAppearanceRecord({2, 1, 0x00C08000});
    // Twenty bytes: four zeros, the size at offset 4, the shape at 8, four more zeros, then the
    // colour at 16 with its low byte first, so 0x00C08000 becomes 00 80 C0 00.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 2, 0, 0, 0,    1,    0,
                                           0, 0, 0, 0, 0, 0, 0, 0x80, 0xC0, 0};
    EXPECT_EQ(a, expected);

    ColouredFont f;
    f.font.height = -16;
    f.font.weight = 700;
    f.font.italic = 1;
    f.font.pitchAndFamily = 0x22;
    f.colour = 0x00112233;
    // Five 32-bit fields put the weight at offset 16, eight single bytes take 20 to 27, the face
    // name fills 28 to 59 and the colour ends the record at 60 to 63.
    const std::vector<uint8_t> bytes = encodeFontRecord(f);
    ASSERT_EQ(bytes.size(), FONT_RECORD_SIZE);
    EXPECT_EQ(bytes[0], 0xF0); // -16, little-endian
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[16], 0xBC); // weight 700 = 0x2BC
    EXPECT_EQ(bytes[17], 0x02);
    EXPECT_EQ(bytes[20], 1);    // italic
    EXPECT_EQ(bytes[27], 0x22); // pitch and family
    // Six bytes take in the zero that ends the name, so a longer name that starts with Arial would
    // not pass.
    EXPECT_EQ(std::memcmp(&bytes[28], "Arial", 6), 0);
    EXPECT_EQ(bytes[60], 0x33);
    EXPECT_EQ(bytes[62], 0x11);
    EXPECT_EQ(decodeFontRecord(bytes), f);
}

// Each key is judged by itself: a refused value leaves its default in place, and loading goes on
// to the next key.
TEST(AppSettings, AValueOfTheWrongSizeOrTypeIsRefused) {
    MemorySettingsStore store;
    const std::vector<uint8_t> four = {1, 2, 3, 4};
    store.writeBytes(SETTINGS_GROUP, "asp_EG_p", four); // number-sized record
    std::vector<uint8_t> font = encodeFontRecord({FontRecord{}, 0x123456});
    // One byte short of 64, so a record that is nearly complete must not be padded or read in
    // part.
    font.pop_back();
    store.writeBytes(SETTINGS_GROUP, "FontLC", font);                     // 63 bytes
    store.writeNumber(SETTINGS_GROUP, "FontMC", 7);                       // a number for a record
    store.writeBytes(SETTINGS_GROUP, "ndBckCol", four);                   // a record for a number
    store.writeNumber(SETTINGS_GROUP, "Language", 3);                     // a number for a name
    store.writeString(SETTINGS_GROUP, "EOCol", "red");                    // a name for a number
    store.writeString(SETTINGS_GROUP, "Language", std::string(300, 'x')); // longer than 259
    // The low 32 bits of 2^40 are zero. Cut to 32 bits it would pass as colour 0, which the
    // comparison with the default 0x00FFAAAA tells apart from a refusal.
    store.writeNumber(SETTINGS_GROUP, "ESCol", int64_t{1} << 40);         // no 32-bit value
    // and one good value among them, which must not be lost
    store.writeBytes(SETTINGS_GROUP, "asp_EG_v", encodeAppearanceRecord({4, 1, 0x00ABCDEF}));

    AppSettings s;
    s.load(store);
    const SettingsValues& c = s.current();
    const SettingsValues& d = s.defaults();
    EXPECT_EQ(c.appearance[1].size, d.appearance[1].size);
    EXPECT_EQ(c.appearance[1].colour, d.appearance[1].colour);
    EXPECT_EQ(c.listFont, d.listFont);
    EXPECT_EQ(c.messageFont, d.messageFont);
    EXPECT_EQ(c.backgroundColour, d.backgroundColour);
    EXPECT_EQ(c.hiddenColour, d.hiddenColour);
    EXPECT_EQ(c.selectionColour, d.selectionColour);
    EXPECT_EQ(c.language, "");
    EXPECT_EQ(c.appearance[2].size, 4);
    EXPECT_EQ(c.appearance[2].shape, 1);
    EXPECT_EQ(c.appearance[2].colour, 0x00ABCDEFu);
}

// The rectangle and the state are judged apart. A negative top or left, or a bottom above the top,
// replaces all four edges with 10, 10, 500, 700, while an acceptable state is kept: -5, 30, 620,
// 830 with state 5 gives the default edges and still state 5. States 2 and 99 become 3 and leave
// the edges alone.
TEST(AppSettings, BadPlacementsAndStatesGiveDefaults) {
    struct Case {
        int64_t top, left, bottom, right, state;
        WindowPlacement expected;
    };
    const Case cases[] = {
        {20, 30, 620, 830, 1, {20, 30, 620, 830, 1}},
        {-5, 30, 620, 830, 5, {10, 10, 500, 700, 5}}, // negative top
        {20, -1, 620, 830, 1, {10, 10, 500, 700, 1}}, // negative left
        {20, 30, 10, 830, 3, {10, 10, 500, 700, 3}},  // bottom above top
        {20, 30, 620, 830, 2, {20, 30, 620, 830, 3}}, // minimized at exit
        {20, 30, 620, 830, 99, {20, 30, 620, 830, 3}},
    };
    for (const Case& k : cases) {
        MemorySettingsStore store;
        store.writeNumber(SETTINGS_GROUP, "mwTop", k.top);
        store.writeNumber(SETTINGS_GROUP, "mwLeft", k.left);
        store.writeNumber(SETTINGS_GROUP, "mwBottom", k.bottom);
        store.writeNumber(SETTINGS_GROUP, "mwRight", k.right);
        store.writeNumber(SETTINGS_GROUP, "mwState", k.state);
        AppSettings s;
        s.load(store);
        EXPECT_EQ(s.current().window, k.expected) << k.top << " " << k.left << " " << k.state;
    }
}

TEST(AppSettings, WhatIsWrittenAtExitIsReadAtTheNextStart) {
    AppSettings first;
    SettingsValues& v = first.current();
    v.window = {40, 50, 640, 850, 1};
    v.language = "Spanish.lng";
    v.backgroundColour = 0x00102030;
    v.hiddenColour = 1;
    v.selectionColour = 2;
    v.listBackground = 3;
    v.listFont.font.height = -20;
    v.listFont.colour = 4;
    v.messageFont.font.weight = 700;
    v.adaptMessageColour = 0;
    v.antialiasing = 1;
    // The default is 2, so a key that save or load skipped would show as a 2 coming back instead
    // of the 5.
    v.decimals = 5;
    // The colour 0x100 * i differs from record to record, so two records exchanged between their
    // keys cannot pass. Record 7, for instance, gets size 2, shape 1 and colour 0x700.
    for (std::size_t i = 1; i <= STORED_APPEARANCE_RECORDS; ++i)
        v.appearance[i] = {static_cast<int32_t>(i % 5), static_cast<int32_t>(i % 2),
                           static_cast<uint32_t>(0x100 * i)};
    v.textFont.colour = 5;
    v.numberFont.font.italic = 1;
    v.nameFont.colour = 6;
    v.lastDirectory = "/home/me/geometry";
    v.recentFiles = {"/a.k3d", "/b.k3d", "/c.k3d"};
    v.barState = {9, 8, 7};
    v.webPage = "https://example.org/kaln";

    MemorySettingsStore store;
    // An entry from an earlier, longer list. Saving three paths has to remove it, or an old path
    // would linger in the group.
    store.writeString(RECENT_FILES_GROUP, "File7", "/stale.k3d");
    first.save(store);
    EXPECT_EQ(store.readNumber(SETTINGS_GROUP, "k3dver"), KALN_FILE_VERSION);
    EXPECT_FALSE(store.contains(RECENT_FILES_GROUP, "File7"));
    EXPECT_EQ(store.readBytes(SETTINGS_GROUP, "asp_EG_sup")->size(), APPEARANCE_RECORD_SIZE);
    EXPECT_EQ(store.readBytes(SETTINGS_GROUP, "Font_nom")->size(), FONT_RECORD_SIZE);

    AppSettings next;
    next.load(store);
    const SettingsValues& r = next.current();
    EXPECT_EQ(r.window, v.window);
    EXPECT_EQ(r.language, v.language);
    EXPECT_EQ(r.backgroundColour, v.backgroundColour);
    EXPECT_EQ(r.hiddenColour, 1u);
    EXPECT_EQ(r.selectionColour, 2u);
    EXPECT_EQ(r.listBackground, 3u);
    EXPECT_EQ(r.listFont, v.listFont);
    EXPECT_EQ(r.messageFont, v.messageFont);
    EXPECT_EQ(r.adaptMessageColour, 0);
    EXPECT_EQ(r.antialiasing, 1);
    EXPECT_EQ(r.decimals, 5);
    for (std::size_t i = 1; i <= STORED_APPEARANCE_RECORDS; ++i) {
        EXPECT_EQ(r.appearance[i].size, v.appearance[i].size) << i;
        EXPECT_EQ(r.appearance[i].shape, v.appearance[i].shape) << i;
        EXPECT_EQ(r.appearance[i].colour, v.appearance[i].colour) << i;
    }
    EXPECT_EQ(r.textFont, v.textFont);
    EXPECT_EQ(r.numberFont, v.numberFont);
    EXPECT_EQ(r.nameFont, v.nameFont);
    EXPECT_EQ(r.lastDirectory, v.lastDirectory);
    EXPECT_EQ(r.recentFiles, v.recentFiles);
    EXPECT_EQ(r.barState, v.barState);
    EXPECT_EQ(r.webPage, v.webPage);
    // The defaults stay what they were.
    EXPECT_EQ(next.defaults().decimals, 2);
    EXPECT_EQ(next.documentDefaults().labelColour, 6u);
}

// save leaves record 15 out, so the 7s live only in s, and the next start finds the built-in size
// 0.
TEST(AppSettings, RecordsBeyondTheStoredFourteenKeepTheirDefaults) {
    AppSettings s;
    s.current().appearance[15] = {7, 7, 7};
    MemorySettingsStore store;
    s.save(store);
    AppSettings next;
    next.load(store);
    EXPECT_EQ(next.current().appearance[15].size, 0);
}

} // namespace
} // namespace kaln
