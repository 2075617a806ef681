/*
 * Moves the application's settings between a SettingsValues in memory and the typed values of a
 * SettingsStore. Loading starts from the defaults and replaces only what is present and passes its
 * check, so a missing or malformed value costs no more than its own setting. Saving writes the
 * current values under the same names. Fonts and appearances travel as fixed-size byte records,
 * whose encoder and decoder must keep the same field order. A store held in memory is implemented
 * here too, with one map keyed by group and name.
 */
#include "document/app_settings.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "document/byte_io.h"
#include "document/field_description.h"

namespace kaln {

// The name at position i belongs to category i + 1, since category 0 has no stored record.
// Spheres, category 12, are therefore found at position 11, "asp_EG_esf".
const std::array<const char*, STORED_APPEARANCE_RECORDS> APPEARANCE_VALUE_NAMES = {
    "asp_EG_p",   "asp_EG_v",  "asp_EG_s",   "asp_EG_r",   "asp_EG_ry",  "asp_EG_ci",  "asp_EG_ar",
    "asp_EG_pln", "asp_EG_pg", "asp_EG_pgr", "asp_EG_per", "asp_EG_esf", "asp_EG_cur", "asp_EG_sup",
};

namespace {

// The order in which the records are read and written: spheres (12) before polyhedra (11).
constexpr std::array<std::size_t, STORED_APPEARANCE_RECORDS> RECORD_ORDER = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 13, 14};

// The name is cleared first and at most 31 of its 32 characters are copied, so it ends in a zero
// even when the face is too long. Fields not set here keep the defaults of ColouredFont.
ColouredFont font(const char* face, int32_t height, uint32_t colour) {
    ColouredFont f;
    f.font.height = height;
    f.font.faceName.fill('\0');
    std::strncpy(f.font.faceName.data(), face, f.font.faceName.size() - 1);
    f.colour = colour;
    return f;
}

// 10 pt at 96 dpi is a 13-pixel character height, 9 pt a 12-pixel one.
constexpr int32_t POINTS_10 = -13;
// Points become pixels as points * 96 / 72: 9 gives exactly 12, while 10 gives 13.33, cut to 13.
// The minus sign marks a character height rather than a cell height, as in Windows font records.
constexpr int32_t POINTS_9 = -12;

// Numbers are 32-bit values: one that does not fit is no value of ours.
std::optional<int32_t> readInt(const SettingsStore& store, const char* name) {
    const std::optional<int64_t> n = store.readNumber(SETTINGS_GROUP, name);
    // The accepted range joins the signed and the unsigned 32-bit ranges, because colours are
    // saved as unsigned numbers and other values as signed ones. Both 4294967295 and -1 come out
    // as -1 with the same bits, and 4294967296 is refused.
    if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(*n & 0xFFFFFFFF));
}

void readColour(const SettingsStore& store, const char* name, uint32_t& colour) {
    // The cast restores the unsigned bits that readInt() carried through a signed value. Without a
    // usable number the colour passed in stays as it was.
    if (const auto n = readInt(store, name))
        colour = static_cast<uint32_t>(*n);
}

void readFlag(const SettingsStore& store, const char* name, int32_t& flag) {
    // The number is taken as stored and not reduced to 0 or 1.
    if (const auto n = readInt(store, name))
        flag = *n;
}

void readFont(const SettingsStore& store, const char* name, ColouredFont& font) {
    // A font is replaced as a whole or not at all: a record that fails to decode leaves the face,
    // height and colour together at their previous values.
    if (const auto bytes = store.readBytes(SETTINGS_GROUP, name))
        if (const auto decoded = decodeFontRecord(*bytes))
            font = *decoded;
}

// A string that fits the 260-byte buffer with its zero.
std::optional<std::string> readPath(const SettingsStore& store, const char* group,
                                    const std::string& name) {
    std::optional<std::string> s = store.readString(group, name);
    // The size leaves out the closing zero, so 259 bytes is the longest string accepted. A longer
    // one is dropped rather than cut, as a shortened path would name something else.
    if (s && s->size() >= SETTINGS_PATH_SIZE)
        return std::nullopt;
    return s;
}

} // namespace

// ---- MemorySettingsStore

const MemorySettingsStore::Value* MemorySettingsStore::find(const std::string& group,
                                                            const std::string& name) const {
    // Group and name are joined with a slash, the same key the write methods build; the three must
    // stay alike or stored values are no longer found.
    const auto it = values_.find(group + "/" + name);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<int64_t> MemorySettingsStore::readNumber(const std::string& group,
                                                       const std::string& name) const {
    const Value* v = find(group, name);
    // A value stored under this name with another type counts as absent; nothing is converted
    // between numbers, strings and bytes.
    if (const auto* n = v ? std::get_if<int64_t>(v) : nullptr)
        return *n;
    return std::nullopt;
}

std::optional<std::string> MemorySettingsStore::readString(const std::string& group,
                                                           const std::string& name) const {
    const Value* v = find(group, name);
    if (const auto* s = v ? std::get_if<std::string>(v) : nullptr)
        return *s;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> MemorySettingsStore::readBytes(const std::string& group,
                                                                   const std::string& name) const {
    const Value* v = find(group, name);
    if (const auto* b = v ? std::get_if<std::vector<uint8_t>>(v) : nullptr)
        return *b;
    return std::nullopt;
}

void MemorySettingsStore::writeNumber(const std::string& group, const std::string& name,
                                      int64_t value) {
    // Writing replaces whatever the key held before, even a value of another type.
    values_[group + "/" + name] = value;
}

void MemorySettingsStore::writeString(const std::string& group, const std::string& name,
                                      const std::string& value) {
    values_[group + "/" + name] = value;
}

void MemorySettingsStore::writeBytes(const std::string& group, const std::string& name,
                                     std::span<const uint8_t> value) {
    // The bytes are copied into a vector of the store's own, so the caller's buffer need not
    // outlive the call.
    values_[group + "/" + name] = std::vector<uint8_t>(value.begin(), value.end());
}

void MemorySettingsStore::removeGroup(const std::string& group) {
    // The slash belongs to the prefix so that removing a group "Files" leaves a group "Files2"
    // alone.
    const std::string prefix = group + "/";
    // erase() returns the entry after the removed one, which keeps the loop going without touching
    // an invalid iterator.
    for (auto it = values_.begin(); it != values_.end();)
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? values_.erase(it) : std::next(it);
}

// ---- records

namespace {

// The font record's fields (model/field_description.h) to and from the settings' bytes.
struct RecordWriter {
    // The unnamed first argument of each method is ignored, so the record holds bare values in the
    // order in which fontFields() visits them.
    ByteWriter out;
    void i32(auto, const int32_t& v) { out.i32(v); }
    void u32(auto, const uint32_t& v) { out.u32(v); }
    void u8(auto, const uint8_t& v) { out.u8(v); }
    // All 32 characters are written, including those after the closing zero, to keep the record's
    // size constant.
    void faceName(auto, const std::array<char, 32>& name) { out.bytes(name.data(), name.size()); }
};

// Mirrors RecordWriter method for method. Because fontFields() drives both, the reading order
// follows the writing order; a new kind of field needs a method in each.
struct RecordReader {
    ByteReader in;
    void i32(auto, int32_t& v) { v = in.i32(); }
    void u32(auto, uint32_t& v) { v = in.u32(); }
    void u8(auto, uint8_t& v) { v = in.u8(); }
    void faceName(auto, std::array<char, 32>& name) {
        for (char& c : name)
            c = static_cast<char>(in.u8());
    }
};

} // namespace

std::vector<uint8_t> encodeFontRecord(const ColouredFont& f) {
    RecordWriter w;
    fontFields(w, f.font, f.colour);
    return w.out.take();
}

std::optional<ColouredFont> decodeFontRecord(std::span<const uint8_t> bytes) {
    // The size must match exactly, so a longer record is refused as well as a shorter one.
    if (bytes.size() != FONT_RECORD_SIZE)
        return std::nullopt;
    RecordReader r{ByteReader(bytes)};
    ColouredFont f;
    fontFields(r, f.font, f.colour);
    // A face name without its zero would run into the colour.
    f.font.faceName.back() = '\0';
    // The reader is asked once, after all the fields, and a failed read at any point discards the
    // whole record.
    if (!r.in.ok())
        return std::nullopt;
    return f;
}

// Five 32-bit fields, of which the first and fourth are written as zero and skipped on reading.
// The category is not part of the record: only the value's name tells which one it belongs to.
std::vector<uint8_t> encodeAppearanceRecord(const ElementStyle& style) {
    ByteWriter w;
    w.i32(0);
    w.i32(style.size);
    w.i32(style.shape);
    w.i32(0);
    w.u32(style.colour);
    return w.take();
}

std::optional<ElementStyle> decodeAppearanceRecord(std::span<const uint8_t> bytes) {
    if (bytes.size() != APPEARANCE_RECORD_SIZE)
        return std::nullopt;
    ByteReader r(bytes);
    // Read only to move past the field; without this call size would receive the first field and
    // everything after it would shift.
    r.i32();
    ElementStyle s;
    s.size = r.i32();
    s.shape = r.i32();
    r.i32();
    s.colour = r.u32();
    if (!r.ok())
        return std::nullopt;
    return s;
}

// ---- AppSettings

SettingsValues SettingsValues::builtIn() {
    // Colours are laid out as 0x00BBGGRR, with red in the lowest byte. PLANE_BLUE, 0x00C08000, is
    // thus blue 0xC0, green 0x80 and red 0.
    constexpr uint32_t RED = 0x000000FF;
    constexpr uint32_t BLUE = 0x00FF0000;
    constexpr uint32_t PLANE_BLUE = 0x00C08000;
    constexpr uint32_t SOLID_BLUE = 0x00C00000;
    constexpr uint32_t GREY = 0x00C0C0C0;
    SettingsValues v;
    v.listFont = font("Arial", POINTS_10, 0);
    v.messageFont = font("System", POINTS_10, RED);
    v.textFont = font("Arial", POINTS_10, GREY);
    v.numberFont = font("Arial", POINTS_10, GREY);
    v.nameFont = font("Arial", POINTS_9, 0x0000FF00);
    // A row's position is its category number, by which load() and save() index the table, so rows
    // cannot be reordered or inserted freely. Row 0 and the last three rows have no stored record.
    v.appearance = {{
        {0, 0, 0},             // no category
        {2, 0, RED},           // points
        {2, 0, BLUE},          // vectors
        {2, 0, BLUE},          // segments
        {2, 0, BLUE},          // lines
        {2, 0, BLUE},          // rays
        {2, 0, BLUE},          // circles
        {2, 0, BLUE},          // arcs
        {2, -1, PLANE_BLUE},   // planes
        {-1, -1, PLANE_BLUE},  // polygons
        {-1, -1, PLANE_BLUE},  // regular polygons
        {-1, -1, SOLID_BLUE},  // regular polyhedra
        {-1, -1, SOLID_BLUE},  // spheres
        {1, 1, BLUE},          // locus curves
        {-1, -1, SOLID_BLUE},  // locus surfaces
        {0, 0, 0},             // numbers
        {0, 0, 0},             // coordinates displays
        {-1, -1, 0xFFFFFFFFu}, // texts
    }};
    v.webPage = "https://github.com/kaln3d/kaln3d";
    return v;
}

void AppSettings::load(const SettingsStore& store) {
    // Starting over from the defaults also drops the recent files that an earlier load() appended,
    // so loading twice does not double the list.
    current_ = defaults_;
    SettingsValues& c = current_;

    // The rectangle is taken whole or not at all, and only when it is one.
    WindowPlacement w = c.window;
    const auto top = readInt(store, "mwTop");
    const auto left = readInt(store, "mwLeft");
    const auto bottom = readInt(store, "mwBottom");
    const auto right = readInt(store, "mwRight");
    // The corner may not be negative and both extents must be positive. With top 100 and bottom
    // 100 the height is zero, so all four defaults stay, even if left and right were fine.
    if (top && left && bottom && right && *top >= 0 && *left >= 0 && *bottom > *top &&
        *right > *left) {
        w.top = *top;
        w.left = *left;
        w.bottom = *bottom;
        w.right = *right;
    }
    // Judged apart from the rectangle: a stored state other than 1, 3 or 5 becomes 3, while a
    // missing one keeps the default.
    if (const auto state = readInt(store, "mwState"))
        w.showState = (*state == 1 || *state == 3 || *state == 5) ? *state : 3;
    c.window = w;

    readColour(store, "ndBckCol", c.backgroundColour);
    if (auto language = readPath(store, SETTINGS_GROUP, "Language"))
        c.language = std::move(*language);
    readColour(store, "EOCol", c.hiddenColour);
    readColour(store, "ESCol", c.selectionColour);
    readColour(store, "LCBckCol", c.listBackground);
    readFont(store, "FontLC", c.listFont);
    readFont(store, "FontMC", c.messageFont);
    readFlag(store, "adapMC", c.adaptMessageColour);
    readFlag(store, "AntiAliasing", c.antialiasing);
    // A negative count is refused; no upper limit is applied here.
    if (const auto decimals = readInt(store, "ndec_nn"); decimals && *decimals >= 0)
        c.decimals = *decimals;
    // The index is a category number, hence the minus one for the name. Each record stands alone,
    // so one that is missing or has the wrong size leaves only its own category at the default.
    for (std::size_t index : RECORD_ORDER)
        if (const auto bytes = store.readBytes(SETTINGS_GROUP, APPEARANCE_VALUE_NAMES[index - 1]))
            if (const auto style = decodeAppearanceRecord(*bytes))
                c.appearance[index] = *style;
    readFont(store, "FontEG_txt", c.textFont);
    readFont(store, "FontEG_num", c.numberFont);
    readFont(store, "Font_nom", c.nameFont);
    // Read without the path length limit. An empty string keeps the default page, whereas an empty
    // last directory below is accepted.
    if (auto page = store.readString(SETTINGS_GROUP, "WebPage"); page && !page->empty())
        c.webPage = std::move(*page);

    if (auto dir = readPath(store, LAST_DIR_GROUP, LAST_DIR_NAME))
        c.lastDirectory = std::move(*dir);
    // Unusable entries are skipped and later ones move up: with File0 and File2 stored but no
    // File1, the list gets two entries, and the next save() numbers them 0 and 1.
    for (std::size_t i = 0; i < MAX_STORED_RECENT_FILES; ++i)
        if (auto file = readPath(store, RECENT_FILES_GROUP, "File" + std::to_string(i));
            file && !file->empty())
            c.recentFiles.push_back(std::move(*file));
    if (auto state = store.readBytes(BAR_STATE_GROUP, BAR_STATE_NAME))
        c.barState = std::move(*state);
}

void AppSettings::save(SettingsStore& store) const {
    const SettingsValues& c = current_;
    // Widening to 64 bits keeps an unsigned colour positive, so 0xFFFFFFFF is stored as
    // 4294967295, which readInt() accepts.
    const auto number = [&](const char* name, int64_t value) {
        store.writeNumber(SETTINGS_GROUP, name, value);
    };
    const auto fontValue = [&](const char* name, const ColouredFont& f) {
        store.writeBytes(SETTINGS_GROUP, name, encodeFontRecord(f));
    };
    number("mwTop", c.window.top);
    number("mwLeft", c.window.left);
    number("mwBottom", c.window.bottom);
    number("mwRight", c.window.right);
    number("mwState", c.window.showState);
    number("ndBckCol", c.backgroundColour);
    store.writeString(SETTINGS_GROUP, "Language", c.language);
    // The file version is a constant rather than a setting, and load() does not read it back.
    number("k3dver", KALN_FILE_VERSION);
    number("EOCol", c.hiddenColour);
    number("ESCol", c.selectionColour);
    number("LCBckCol", c.listBackground);
    fontValue("FontLC", c.listFont);
    fontValue("FontMC", c.messageFont);
    number("adapMC", c.adaptMessageColour);
    number("AntiAliasing", c.antialiasing);
    number("ndec_nn", c.decimals);
    for (std::size_t index : RECORD_ORDER)
        store.writeBytes(SETTINGS_GROUP, APPEARANCE_VALUE_NAMES[index - 1],
                         encodeAppearanceRecord(c.appearance[index]));
    fontValue("FontEG_txt", c.textFont);
    fontValue("FontEG_num", c.numberFont);
    fontValue("Font_nom", c.nameFont);
    store.writeString(SETTINGS_GROUP, "WebPage", c.webPage);

    // An empty state is not written, which leaves a state stored earlier in place.
    if (!c.barState.empty())
        store.writeBytes(BAR_STATE_GROUP, BAR_STATE_NAME, c.barState);
    store.writeString(LAST_DIR_GROUP, LAST_DIR_NAME, c.lastDirectory);
    // The group is emptied first because the new list may be shorter: going from five files to
    // three would otherwise leave File3 and File4 to return at the next load().
    store.removeGroup(RECENT_FILES_GROUP);
    for (std::size_t i = 0; i < c.recentFiles.size() && i < MAX_STORED_RECENT_FILES; ++i)
        store.writeString(RECENT_FILES_GROUP, "File" + std::to_string(i), c.recentFiles[i]);
}

DocumentDefaults AppSettings::documentDefaults() const {
    DocumentDefaults d;
    d.backgroundColour = current_.backgroundColour;
    d.hiddenColour = current_.hiddenColour;
    d.selectionColour = current_.selectionColour;
    d.antialiasing = current_.antialiasing;
    // The name font's record is split here, its font and its colour going to separate label
    // fields.
    d.labelFont = current_.nameFont.font;
    d.labelColour = current_.nameFont.colour;
    return d;
}

} // namespace kaln
