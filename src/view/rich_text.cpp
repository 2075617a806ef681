/*
 * Converts RTF source to a QTextDocument and back, and measures or paints such source through Qt's
 * text layout. RtfReader makes a single pass, keeping one formatting state per open group; it
 * collects bytes until they can be decoded, then text until its format changes, and inserts that
 * run through a cursor. Source that does not begin as RTF is loaded as plain text. RtfWriter
 * builds the body first, because doing so fills the font and colour tables that its header needs.
 * The painting functions lay text out at one resolution and scale the drawing, so line breaks stay
 * put.
 */
#include "view/rich_text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QPainter>
#include <QPalette>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>

namespace kaln {

namespace {

// The source comes from files: nesting, tables and names are bounded so that no input can
// exhaust the stack or memory.
constexpr std::size_t kMaxGroupDepth = 128;
// The limit holds for the font table and the colour table separately. At the limit a new font
// number is ignored, while one already present can still be redefined; further colours are dropped
// without moving the earlier indices.
constexpr std::size_t kMaxTableEntries = 1024;
constexpr qsizetype kMaxFontNameLength = 128;
constexpr int kMaxUnicodeSkip = 64;

constexpr int kDefaultHalfPoints = 24; // 12 points, the format's default size
constexpr int kMaxHalfPoints = 3276;   // 1638 points, the largest size the rich-edit control takes
// Both the page assumed until \ansicpg names another and the one decoded by the table below,
// without a Qt decoder.
constexpr int kAnsiCodePage = 1252;
// The writer emits this number with \fcharset; the reader recognises the Symbol font by its name
// instead.
constexpr int kSymbolCharset = 2;
constexpr int kDefaultPixelsPerInch = 96;
constexpr int kMaxPixelsPerInch = 960; // beyond any screen: a corrupt value cannot inflate images
// Bounds the layout width, the reported extent and the sides of a rendered image. At four bytes a
// pixel the largest image takes 4096 × 4096 × 4 bytes, or 64 MiB.
constexpr int kMaxImageSide = 4096;

// Windows-1252 at 0x80…0x9F; the rest of the page is Latin-1. Its five unassigned codes
// decode to the C1 controls, as the platform's own conversion does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Symbol font from code 0x20 on; 0 where it shows nothing.
// clang-format off
constexpr std::array<char16_t, 224> kSymbolFont = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 0x20
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F, // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 0x38
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, // 0x40
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, // 0x48
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, // 0x50
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, // 0x58
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, // 0x60
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, // 0x68
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, // 0x70
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000, // 0x78
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0x80
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0x88
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0x90
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, // 0x98
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // 0xA0
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193, // 0xA8
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, // 0xB0
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, // 0xB8
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, // 0xC0
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, // 0xC8
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, // 0xD0
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, // 0xD8
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, // 0xE0
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, // 0xE8
    0x0000, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, // 0xF0
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000, // 0xF8
};
// clang-format on

// Symbol-font characters as the control keeps them internally: the code moved into the
// private-use area.
constexpr int kSymbolPrivateUseBase = 0xF000;

// Byte 0x80 is index 0 of the table and 0x9F index 31; outside that range the byte's value is
// already its Unicode value.
char16_t decodeCp1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t{byte};
}

// This cannot fail, as each byte has a character. That makes it the last resort for plain text
// that is not UTF-8 and for runs no decoder could handle.
QString decodeCp1252Bytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text += QChar(decodeCp1252(static_cast<unsigned char>(byte)));
    return text;
}

// The inverse of decodeCp1252, with -1 for a character the page lacks. U+20AC stands first in the
// table and gives 0x80; U+0081 stands in its own place and gives 0x81; U+0080 is in neither range
// nor table and gives -1.
int encodeCp1252(char16_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return character;
    const auto* found = std::ranges::find(kCp1252High, character);
    return found == kCp1252High.end() ? -1 : static_cast<int>(0x80 + (found - kCp1252High.begin()));
}

// The name alone decides, for reader and writer alike, so both agree on which runs go through
// kSymbolFont.
bool isSymbolFontName(const QString& name) {
    return name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

// The code page of the bytes in a font of a given character set; 0 for the document's.
int codePageOfCharset(int charset) {
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    // Charsets not listed, 0 and kSymbolCharset among them, leave the choice to the document's
    // page.
    default: return 0;
    }
}

// Plain ASCII ranges do not depend on the locale, and bytes from 0x80 up, negative where char is
// signed, simply are no letters.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1 tells controlSequence to stop reading a \' escape without consuming the character.
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ---- Formatting state -----------------------------------------------------------------------

enum class Script { Normal, Super, Sub };

// The character formatting that both reader and writer track. Its defaults are what a reader
// starts with, and the writer relies on that: it begins with the same defaults as already written
// and emits just the differences.
struct CharacterState {
    int font = 0; // number in the font table
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    Script script = Script::Normal;
    int colour = 0; // index in the colour table; 0 is the automatic colour

    // Reader runs are split where this comparison fails, so a field added here takes part in that
    // without further code.
    friend bool operator==(const CharacterState&, const CharacterState&) = default;
};

enum class Alignment { Left, Centre, Right, Justify };

// ---- Reader -------------------------------------------------------------------------------------

enum class Destination { Text, FontTable, ColourTable, Skip };

// Destinations whose content is not text of the document.
// clang-format off
constexpr std::array<std::string_view, 40> kSkippedDestinations = {
    "annotation", "atnauthor", "atnid", "bkmkend", "bkmkstart", "colorschememapping", "comment",
    "datastore", "docvar", "fldinst", "footer", "footerf", "footerl", "footerr", "footnote",
    "generator", "header", "headerf", "headerl", "headerr", "info", "latentstyles",
    "listoverridetable", "listtable", "nonshppict", "object", "pict", "pn", "pntxta", "pntxtb",
    "revtbl", "rsidtbl", "rxe", "shp", "stylesheet", "tc", "template", "themedata", "xe",
    "xmlnstbl",
};
// clang-format on

static_assert(std::ranges::is_sorted(kSkippedDestinations));

constexpr std::array<std::string_view, 17> kUnderlineWords = {
    "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
    "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
    "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave",
};

// A control word that stands for one character of text. textWord hands out a view of the table
// entry itself, which works because the table is static.
struct NamedCharacter {
    std::string_view word;
    char16_t character;
};

// clang-format off
constexpr std::array kNamedCharacters = std::to_array<NamedCharacter>({
    {"tab", u'\t'}, {"cell", u'\t'}, {"line", 0x2028}, {"emdash", 0x2014}, {"endash", 0x2013},
    {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"bullet", 0x2022},
    {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"zwj", 0x200D}, {"zwnj", 0x200C}, {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
});
// clang-format on

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's
    // Derived from the name when the entry is committed. Text in such a font bypasses the code
    // pages and goes through kSymbolFont.
    bool symbol = false;
};

// What a brace pair scopes: openGroup saves a copy and closeGroup brings it back, so changes made
// inside a group end with it. The font and colour tables are not part of it and outlive their
// groups.
struct GroupState {
    Destination destination = Destination::Text;
    CharacterState character;
    Alignment alignment = Alignment::Left;
    int unicodeSkip = 1;
};

// A one-pass RTF parser. Text moves through two buffers: pendingBytes_ holds undecoded bytes of
// one code page, run_ holds decoded text of one format. Whatever changes the state must flush the
// bytes first, because put() stamps text with the state in force at that moment.
class RtfReader {
  public:
    // pixelsPerPoint 0 keeps sizes in points; otherwise they become pixel sizes.
    RtfReader(std::string_view source, QTextDocument& document, double pixelsPerPoint)
        : source_(source), cursor_(&document), pixelsPerPoint_(pixelsPerPoint) {}

    // Call this once per reader, on an empty document: position and state are not reset, and the
    // cursor starts at the document's beginning.
    void read();

  private:
    void openGroup();
    void closeGroup();
    void controlSequence();
    void controlWord(std::string_view word, std::optional<int> parameter);
    void textWord(std::string_view word, std::optional<int> parameter);
    void textByte(unsigned char byte);
    void unicodeCharacter(int value);
    bool consumeSkip();

    void put(QStringView text);
    void appendText(QStringView text);
    void flushBytes();
    void flushRun();
    void endParagraph();
    void finish();

    void commitFont();
    void commitColour();
    const FontEntry* currentFont() const;
    int codePageOf(const FontEntry* font) const;
    QTextCharFormat charFormat(const CharacterState& state) const;
    QTextBlockFormat blockFormat() const;

    // A view, so the caller's source must outlive the reader.
    std::string_view source_;
    std::size_t pos_ = 0;
    bool done_ = false;

    // One entry per open group, holding the state from before its opening brace; its size is the
    // nesting depth.
    std::vector<GroupState> saved_;
    GroupState state_;
    std::size_t overflow_ = 0; // groups opened beyond kMaxGroupDepth, whose content is dropped
    int pendingSkip_ = 0;      // fallback characters still to drop after \u

    int defaultFont_ = 0;
    int ansiCodePage_ = kAnsiCodePage;
    // Keyed by the number \f uses. Numbers come from the source and may have gaps or be huge,
    // which a vector indexed by them could not take.
    std::map<int, FontEntry> fonts_;
    std::optional<int> fontNumber_; // the font-table entry being read
    FontEntry fontEntry_;
    int fontCharset_ = 0;
    // The position is the \cf index; an empty entry means the automatic colour.
    std::vector<std::optional<QColor>> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourGiven_ = false;

    // Decoders by code page, kept for the whole read. An invalid one is kept too, so an unknown
    // page is looked up once.
    std::map<int, QStringDecoder> decoders_;
    // Bytes awaiting decoding, all of pendingCodePage_.
    QByteArray pendingBytes_;
    int pendingCodePage_ = 0;

    QTextCursor cursor_;
    double pixelsPerPoint_;
    // Decoded text not yet in the document, all in the format runCharacter_.
    QString run_;
    CharacterState runCharacter_;
    // True while the last thing added was a paragraph break, which finish() must then take back.
    bool endsWithBreak_ = false;
};

void RtfReader::read() {
    // Groups the insertions into one edit, so the layout is updated at the end rather than after
    // each run.
    cursor_.beginEditBlock();
    while (pos_ < source_.size() && !done_) {
        const char c = source_[pos_];
        switch (c) {
        case '{':
            ++pos_;
            openGroup();
            break;
        case '}':
            ++pos_;
            closeGroup();
            break;
        case '\\': controlSequence(); break;
        case '\r':
        case '\n':
        // Raw line breaks merely lay out the source; a paragraph needs \par or an escaped line
        // break. They are passed over without counting as fallback characters.
        case '\0': ++pos_; break;
        default:
            ++pos_;
            textByte(static_cast<unsigned char>(c));
            break;
        }
    }
    finish();
    cursor_.endEditBlock();
}

void RtfReader::openGroup() {
    flushBytes();
    // Fallback characters do not reach across a brace, so a count left over from a short fallback
    // cannot eat text of the next group.
    pendingSkip_ = 0;
    // Once the limit is reached, groups are counted and not saved. The count keeps the braces
    // balanced: with 128 saved groups, two more openings give overflow_ 2, and two closings bring
    // it back to 0 before a saved state is restored.
    if (overflow_ > 0 || saved_.size() >= kMaxGroupDepth) {
        ++overflow_;
        return;
    }
    saved_.push_back(state_);
}

void RtfReader::closeGroup() {
    // The pending bytes belong to the closing group's format and must go out before state_ is
    // replaced.
    flushBytes();
    pendingSkip_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    // A closing brace without an open group ends the reading.
    if (saved_.empty()) {
        done_ = true;
        return;
    }
    // The last font entry may lack its semicolon. After a proper one fontNumber_ is empty and this
    // does nothing.
    if (state_.destination == Destination::FontTable)
        commitFont();
    // The document ends with its outermost group; anything after it is not content. Its
    // state stays, since the last paragraph takes its properties from it.
    if (saved_.size() == 1) {
        done_ = true;
        return;
    }
    state_ = saved_.back();
    saved_.pop_back();
}

void RtfReader::controlSequence() {
    ++pos_; // the backslash
    if (pos_ >= source_.size())
        return;
    const char c = source_[pos_];
    if (isLetter(c)) {
        const std::size_t start = pos_;
        while (pos_ < source_.size() && isLetter(source_[pos_]))
            ++pos_;
        const std::string_view word = source_.substr(start, pos_ - start);
        std::optional<int> parameter;
        bool negative = false;
        // A minus belongs to the parameter just when a digit follows; otherwise it is text, so
        // \b-x turns bold on and leaves "-x".
        if (pos_ + 1 < source_.size() && source_[pos_] == '-' && isDigit(source_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        if (pos_ < source_.size() && isDigit(source_[pos_])) {
            int64_t value = 0;
            while (pos_ < source_.size() && isDigit(source_[pos_])) {
                // The value sticks at INT_MAX instead of overflowing, and its negation still fits
                // an int.
                value = std::min<int64_t>(value * 10 + (source_[pos_] - '0'), INT_MAX);
                ++pos_;
            }
            parameter = static_cast<int>(negative ? -value : value);
        }
        // One space after a control word is its delimiter and part of it; a second space is text.
        if (pos_ < source_.size() && source_[pos_] == ' ')
            ++pos_;
        controlWord(word, parameter);
        return;
    }
    ++pos_;
    // Up to two hex digits make a byte: \'e9 gives 14 * 16 + 9 = 233. A character that is no hex
    // digit ends the escape and is read on its own.
    if (c == '\'') {
        int byte = 0;
        for (int digits = 0; digits < 2 && pos_ < source_.size(); ++digits) {
            const int value = hexValue(source_[pos_]);
            if (value < 0)
                break;
            byte = byte * 16 + value;
            ++pos_;
        }
        textByte(static_cast<unsigned char>(byte));
        return;
    }
    // Escaped literals take the path of ordinary bytes, so they count as one fallback character
    // and are decoded by the font's code page or the Symbol table.
    if (c == '\\' || c == '{' || c == '}') {
        textByte(static_cast<unsigned char>(c));
        return;
    }
    // The symbols below may add text or end a paragraph, so earlier bytes must come first.
    flushBytes();
    if (overflow_ > 0 || consumeSkip())
        return;
    switch (c) {
    // The mark announces a destination a reader may ignore. The whole rest of the group is
    // dropped, whichever word follows, until closeGroup restores the destination.
    case '*': state_.destination = Destination::Skip; break;
    case '~': appendText(u"\u00A0"); break;
    case '-': appendText(u"\u00AD"); break;
    case '_': appendText(u"\u2011"); break;
    case '\r':
    case '\n':
        // A backslash before a line break means the same as \par. Of a CR LF pair the LF is then
        // passed over by read(), so one paragraph ends, not two.
        if (state_.destination == Destination::Text)
            endParagraph();
        break;
    default: break;
    }
}

bool RtfReader::consumeSkip() {
    if (pendingSkip_ <= 0)
        return false;
    // One unit is a byte, a \' escape, a control symbol or a whole control word.
    --pendingSkip_;
    return true;
}

void RtfReader::controlWord(std::string_view word, std::optional<int> parameter) {
    // The word may change font, format or destination, so the bytes before it are decoded under
    // the old state.
    flushBytes();
    if (word == "bin") {
        // Binary data is raw bytes, braces included: step over it whatever the destination.
        const std::size_t length = static_cast<std::size_t>(std::max(0, parameter.value_or(0)));
        // The delimiting space has been consumed, so pos_ stands on the first data byte. A length
        // beyond the end stops at the end.
        pos_ += std::min(length, source_.size() - pos_);
        return;
    }
    // This comes after \bin, whose data must be stepped over even in dropped groups, or its braces
    // would upset the nesting.
    if (overflow_ > 0 || consumeSkip())
        return;
    switch (state_.destination) {
    case Destination::Skip: return;
    case Destination::FontTable:
        // Inside the table \f starts an entry instead of selecting a font. An entry still open,
        // for want of a semicolon, is stored first.
        if (word == "f") {
            commitFont();
            fontNumber_ = parameter.value_or(0);
            fontEntry_ = {};
            fontCharset_ = 0;
        } else if (word == "fcharset") {
            fontCharset_ = parameter.value_or(0);
        } else if (word == "cpg" && parameter.value_or(0) > 0) {
            fontEntry_.codePage = *parameter;
        } else if (std::ranges::binary_search(kSkippedDestinations, word) || word == "fonttbl") {
            // A destination nested in the table would otherwise add its text to the font's name;
            // the skip lasts until its group closes.
            state_.destination = Destination::Skip;
        }
        return;
    case Destination::ColourTable: {
        const int component = std::clamp(parameter.value_or(0), 0, 255);
        if (word == "red")
            red_ = component;
        else if (word == "green")
            green_ = component;
        else if (word == "blue")
            blue_ = component;
        else
            return;
        // Tells an explicit black, \red0\green0\blue0, from an entry without components, which is
        // the automatic colour.
        colourGiven_ = true;
        return;
    }
    case Destination::Text: textWord(word, parameter); return;
    }
}

void RtfReader::textWord(std::string_view word, std::optional<int> parameter) {
    // A toggle without a parameter switches on: \b gives 1, \b0 gives 0.
    const bool on = parameter.value_or(1) != 0;
    CharacterState& character = state_.character;
    // Tables are flattened: \cell is a tab in kNamedCharacters and \row ends the line.
    if (word == "par" || word == "row") {
        endParagraph();
    } else if (word == "pard") {
        // Character formatting is left alone here, which the writer counts on when it writes \pard
        // between paragraphs.
        state_.alignment = Alignment::Left;
    } else if (word == "plain") {
        // The reset goes to the font \deff named, which need not be number 0.
        character = CharacterState{};
        character.font = defaultFont_;
    } else if (word == "f") {
        character.font = parameter.value_or(defaultFont_);
    } else if (word == "fs") {
        const int size = parameter.value_or(kDefaultHalfPoints);
        // Zero and negative sizes fall back to 12 points; \fs9999 becomes 3276.
        character.halfPoints = size > 0 ? std::min(size, kMaxHalfPoints) : kDefaultHalfPoints;
    } else if (word == "b") {
        character.bold = on;
    } else if (word == "i") {
        character.italic = on;
    } else if (word == "ulnone") {
        character.underline = false;
    } else if (std::ranges::find(kUnderlineWords, word) != kUnderlineWords.end()) {
        character.underline = on;
    } else if (word == "strike") {
        character.strikeOut = on;
    } else if (word == "super") {
        character.script = Script::Super;
    } else if (word == "sub") {
        character.script = Script::Sub;
    } else if (word == "nosupersub") {
        character.script = Script::Normal;
    } else if (word == "cf") {
        character.colour = std::max(0, parameter.value_or(0));
    } else if (word == "ql") {
        state_.alignment = Alignment::Left;
    } else if (word == "qc") {
        state_.alignment = Alignment::Centre;
    } else if (word == "qr") {
        state_.alignment = Alignment::Right;
    } else if (word == "qj") {
        state_.alignment = Alignment::Justify;
    } else if (word == "u") {
        unicodeCharacter(parameter.value_or(0));
    } else if (word == "uc") {
        state_.unicodeSkip = std::clamp(parameter.value_or(1), 0, kMaxUnicodeSkip);
    } else if (word == "deff") {
        // Text that follows without an \f of its own must already use this font, so the current
        // state changes too.
        defaultFont_ = parameter.value_or(0);
        character.font = defaultFont_;
    } else if (word == "ansicpg") {
        if (parameter.value_or(0) > 0)
            ansiCodePage_ = *parameter;
    } else if (word == "fonttbl") {
        state_.destination = Destination::FontTable;
    } else if (word == "colortbl") {
        state_.destination = Destination::ColourTable;
    } else if (std::ranges::binary_search(kSkippedDestinations, word)) {
        state_.destination = Destination::Skip;
    } else {
        // A word found nowhere does nothing, yet the text of its group is still read, unless \*
        // marked it.
        const auto* named = std::ranges::find(kNamedCharacters, word, &NamedCharacter::word);
        if (named != kNamedCharacters.end())
            appendText(QStringView(&named->character, 1));
    }
}

void RtfReader::unicodeCharacter(int value) {
    // The parameter is a signed 16-bit number; code units above 32767 arrive negative.
    if (value < 0)
        value += 0x10000;
    // Set before the range check, so the fallback of an unusable value is dropped as well.
    pendingSkip_ = state_.unicodeSkip;
    if (value <= 0 || value > 0xFFFF)
        return;
    char16_t character = static_cast<char16_t>(value);
    const FontEntry* font = currentFont();
    // In the Symbol font 0xF061 stands for code 0x61 and becomes U+03B1. Other values, ordinary
    // Unicode included, are taken as they are.
    if (font && font->symbol && value >= kSymbolPrivateUseBase + 0x20 &&
        value <= kSymbolPrivateUseBase + 0xFF)
        character = symbolFontCharacter(static_cast<unsigned char>(value - kSymbolPrivateUseBase));
    if (character != 0)
        appendText(QStringView(&character, 1));
}

void RtfReader::textByte(unsigned char byte) {
    if (overflow_ > 0 || consumeSkip())
        return;
    switch (state_.destination) {
    case Destination::Skip: return;
    case Destination::FontTable:
        // Text between entries, after a semicolon and before the next \f, names no font.
        if (!fontNumber_)
            return;
        // The semicolon ends the entry. Characters past the length limit are dropped while the
        // entry itself is kept; names are read as Windows-1252 whatever the charset.
        if (byte == ';')
            commitFont();
        else if (fontEntry_.name.size() < kMaxFontNameLength && byte >= 0x20)
            fontEntry_.name += QChar(decodeCp1252(byte));
        return;
    case Destination::ColourTable:
        if (byte == ';')
            commitColour();
        return;
    case Destination::Text: break;
    }
    if (byte < 0x20 && byte != '\t')
        return;
    const FontEntry* font = currentFont();
    // Symbol bytes map one to one, so they need no batching; appendText flushes older bytes ahead
    // of them.
    if (font && font->symbol) {
        const char16_t character = symbolFontCharacter(byte);
        if (character != 0)
            appendText(QStringView(&character, 1));
        return;
    }
    const int codePage = codePageOf(font);
    // A batch is decoded with a single code page, so a change of page closes it.
    if (!pendingBytes_.isEmpty() && codePage != pendingCodePage_)
        flushBytes();
    pendingCodePage_ = codePage;
    pendingBytes_.append(static_cast<char>(byte));
}

// Bytes are collected before decoding because double-byte code pages spread a character over
// two of them.
void RtfReader::flushBytes() {
    if (pendingBytes_.isEmpty())
        return;
    QString text;
    // Windows-1252 is decoded by the table here, which also covers its unassigned codes.
    if (pendingCodePage_ != kAnsiCodePage) {
        auto [decoder, created] = decoders_.try_emplace(pendingCodePage_);
        // Each batch is complete in itself, so the decoder is stateless and half a character at
        // the end of one cannot spill into the next.
        if (created) {
            const QByteArray name = "windows-" + QByteArray::number(pendingCodePage_);
            decoder->second = QStringDecoder(name.constData(), QStringConverter::Flag::Stateless);
        }
        if (decoder->second.isValid())
            text = decoder->second.decode(pendingBytes_);
    }
    // Reached for Windows-1252, for a page Qt has no decoder for, and when decoding yields
    // nothing: the bytes then show as Windows-1252 rather than vanish.
    if (text.isEmpty())
        text = decodeCp1252Bytes(pendingBytes_);
    pendingBytes_.clear();
    put(text);
}

void RtfReader::put(QStringView text) {
    if (text.isEmpty())
        return;
    // Text of equal format joins the current run, so words that change nothing do not split it
    // into separate insertions.
    if (!run_.isEmpty() && runCharacter_ != state_.character)
        flushRun();
    runCharacter_ = state_.character;
    run_ += text;
    endsWithBreak_ = false;
}

void RtfReader::appendText(QStringView text) {
    flushBytes();
    put(text);
}

void RtfReader::flushRun() {
    if (run_.isEmpty())
        return;
    // Font and colour numbers are resolved here, at insertion, so both tables must have been read
    // before the text that uses them.
    cursor_.insertText(run_, charFormat(runCharacter_));
    run_.clear();
}

void RtfReader::endParagraph() {
    // The order matters: bytes become text, text enters the block, the block gets its formats, and
    // then the next one opens. A paragraph thus takes the alignment in force at its end, not at
    // its start.
    flushBytes();
    flushRun();
    cursor_.setBlockFormat(blockFormat());
    // The paragraph mark's format gives an empty line its height.
    cursor_.setBlockCharFormat(charFormat(state_.character));
    cursor_.insertBlock();
    endsWithBreak_ = true;
}

// The rich-edit control ends its last paragraph with a paragraph mark too; that mark opens
// no new line.
void RtfReader::finish() {
    flushBytes();
    flushRun();
    // The last \par opened an empty block; deleting the character before the cursor removes it.
    // "a\par b\par" therefore gives two paragraphs, not three.
    if (endsWithBreak_) {
        cursor_.deletePreviousChar();
        return;
    }
    // The last paragraph had no mark of its own and takes its alignment from the state closeGroup
    // left in place.
    cursor_.setBlockFormat(blockFormat());
    // A block's length includes its separator, so 1 means an empty line, whose height comes from
    // this format.
    if (cursor_.block().length() <= 1)
        cursor_.setBlockCharFormat(charFormat(state_.character));
}

void RtfReader::commitFont() {
    if (!fontNumber_)
        return;
    FontEntry entry = std::move(fontEntry_);
    entry.name = entry.name.trimmed();
    entry.symbol = isSymbolFontName(entry.name);
    // An explicit \cpg outranks the page implied by \fcharset; if neither gives one, 0 remains and
    // codePageOf uses the document's.
    if (entry.codePage == 0)
        entry.codePage = codePageOfCharset(fontCharset_);
    if (fonts_.contains(*fontNumber_) || fonts_.size() < kMaxTableEntries)
        fonts_[*fontNumber_] = std::move(entry);
    fontNumber_.reset();
    fontEntry_ = {};
    fontCharset_ = 0;
}

void RtfReader::commitColour() {
    // Entries are stored by position, so in "{\colortbl ;\red255\green0\blue0;}" the empty first
    // entry takes index 0 and red gets index 1.
    if (colours_.size() < kMaxTableEntries) {
        if (colourGiven_)
            colours_.emplace_back(QColor(red_, green_, blue_));
        else
            colours_.emplace_back(); // the automatic colour
    }
    // A component the next entry omits counts as 0, not as the previous entry's value.
    red_ = green_ = blue_ = 0;
    colourGiven_ = false;
}

const FontEntry* RtfReader::currentFont() const {
    const auto found = fonts_.find(state_.character.font);
    return found == fonts_.end() ? nullptr : &found->second;
}

// The font's own page comes first, then the one from \ansicpg, then Windows-1252.
int RtfReader::codePageOf(const FontEntry* font) const {
    return font && font->codePage != 0 ? font->codePage : ansiCodePage_;
}

QTextCharFormat RtfReader::charFormat(const CharacterState& state) const {
    QTextCharFormat format;
    const auto font = fonts_.find(state.font);
    if (font != fonts_.end() && !font->second.name.isEmpty())
        format.setFontFamilies(QStringList{font->second.name});
    const double points = state.halfPoints / 2.0;
    // Pixel sizes keep the layout independent of the paint device's resolution. At 96 pixels per
    // inch \fs24 is 12 points * 96 / 72 = 16 pixels; tiny sizes stay at least 1 pixel.
    if (pixelsPerPoint_ > 0)
        format.setProperty(QTextFormat::FontPixelSize,
                           std::max(1, static_cast<int>(std::lround(points * pixelsPerPoint_))));
    else
        format.setFontPointSize(points);
    format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(state.italic);
    format.setFontUnderline(state.underline);
    format.setFontStrikeOut(state.strikeOut);
    if (state.script == Script::Super)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.script == Script::Sub)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Index 0 and entries without components are the automatic colour.
    if (state.colour > 0 && static_cast<std::size_t>(state.colour) < colours_.size()) {
        const std::optional<QColor>& colour = colours_[static_cast<std::size_t>(state.colour)];
        if (colour)
            format.setForeground(*colour);
    }
    return format;
}

QTextBlockFormat RtfReader::blockFormat() const {
    QTextBlockFormat format;
    switch (state_.alignment) {
    case Alignment::Left: format.setAlignment(Qt::AlignLeft); break;
    case Alignment::Centre: format.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Right: format.setAlignment(Qt::AlignRight); break;
    case Alignment::Justify: format.setAlignment(Qt::AlignJustify); break;
    }
    return format;
}

// The source from its opening "{\rtf"; empty when it is not rich text.
std::string_view richTextStart(std::string_view source) {
    // Leading blanks are allowed. The result starts at the brace, which makes that group the
    // outermost one, whose closing ends the reading.
    const auto start = source.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || !source.substr(start).starts_with("{\\rtf"))
        return {};
    return source.substr(start);
}

QString plainText(std::string_view source) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArrayView bytes(source.data(), static_cast<qsizetype>(source.size()));
    // Assigning to a QString runs the decoder over all the bytes, so hasError() is meaningful only
    // after this line.
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeCp1252Bytes(bytes) : text;
}

// Replaces the document's content and returns whether the source was rich text. An empty source is
// loaded as empty plain text and gives false.
bool readInto(std::string_view rtf, QTextDocument& document, double pixelsPerPoint) {
    const bool undo = document.isUndoRedoEnabled();
    // Loading is not an undoable step. Switching undo off also empties the undo stack, so the
    // caller's setting returns but its earlier steps do not.
    document.setUndoRedoEnabled(false);
    document.clear();
    const std::string_view source = richTextStart(rtf);
    const bool rich = !source.empty();
    if (rich)
        RtfReader(source, document, pixelsPerPoint).read();
    else
        document.setPlainText(plainText(rtf));
    document.setUndoRedoEnabled(undo);
    return rich;
}

// ---- Writer -------------------------------------------------------------------------------------

std::string hexEscape(int code) {
    // High digit first: 233 becomes \'e9. Codes must lie in 0 to 255, as higher bits are cut off.
    static constexpr char kHex[] = "0123456789abcdef";
    return {'\\', '\'', kHex[(code >> 4) & 15], kHex[code & 15]};
}

// Produces RTF in one pass over the blocks. Fonts and colours are numbered as they are met, so
// body_ is kept apart until the tables are complete. write() is meant for one call, since nothing
// is reset.
class RtfWriter {
  public:
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}
    std::string write();

  private:
    int fontNumber(const QString& family);
    int colourNumber(const QTextCharFormat& format);
    CharacterState characterOf(const QTextCharFormat& format);
    void writeDifferences(const CharacterState& wanted);
    // `object`: the fragment is an embedded object, whose U+FFFC only marks its place.
    void writeText(const QString& text, bool symbol, bool object);
    void writeWord(std::string_view word, std::optional<int> parameter = std::nullopt);

    const QTextDocument& document_;
    std::vector<QString> fonts_;
    std::vector<QRgb> colours_;
    // What a reader of body_ would have in force at this point; it carries over from paragraph to
    // paragraph, as there are no groups in the body.
    CharacterState written_;
    std::string body_;
    // Whether a control word was written last, so that following text needs a space before it.
    bool delimit_ = false; // a control word was written and text follows
};

int RtfWriter::fontNumber(const QString& family) {
    QString name = family;
    // These would end the font-table entry early.
    name.remove(QLatin1Char(';')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    name.remove(QLatin1Char('\\'));
    // Searched after the cleaning, so families that differ just in the removed characters share an
    // entry.
    const auto found = std::ranges::find(fonts_, name);
    if (found != fonts_.end())
        return static_cast<int>(found - fonts_.begin());
    fonts_.push_back(name);
    return static_cast<int>(fonts_.size() - 1);
}

int RtfWriter::colourNumber(const QTextCharFormat& format) {
    // Text without a foreground of its own gets index 0 and stays automatic, adapting to the
    // background wherever it is shown.
    if (!format.hasProperty(QTextFormat::ForegroundBrush) ||
        format.foreground().style() == Qt::NoBrush)
        return 0;
    // The colour table holds no opacity, so colours that differ in that alone share an entry.
    const QRgb rgb = format.foreground().color().rgb() | 0xFF000000u;
    const auto found = std::ranges::find(colours_, rgb);
    // Table entries count from 1, as 0 is the automatic colour: the first colour stored gets 1,
    // which after push_back is simply the size.
    if (found != colours_.end())
        return static_cast<int>(found - colours_.begin()) + 1;
    colours_.push_back(rgb);
    return static_cast<int>(colours_.size());
}

// Besides converting the format, this registers its font and colour, so it must run for each
// format before the tables are written.
CharacterState RtfWriter::characterOf(const QTextCharFormat& format) {
    CharacterState state;
    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        family = families.front();
    if (family.isEmpty())
        family = format.property(QTextFormat::FontFamily).toString();
    if (family.isEmpty())
        family = document_.defaultFont().family();
    state.font = fontNumber(family);
    // A size not given in points reads as 0 or less. The document's default font is tried next,
    // then 12 points.
    double points = format.fontPointSize();
    if (points <= 0)
        points = document_.defaultFont().pointSizeF();
    if (points <= 0)
        points = kDefaultHalfPoints / 2.0;
    // Half-points are the finest step: 10.3 points becomes 20.6, is written as \fs21 and reads
    // back as 10.5.
    state.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), 1, kMaxHalfPoints);
    // RTF knows bold or not bold, so weights above medium, such as demi-bold, come back as bold.
    state.bold = format.fontWeight() > QFont::Medium;
    state.italic = format.fontItalic();
    state.underline = format.fontUnderline();
    state.strikeOut = format.fontStrikeOut();
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        state.script = Script::Super;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        state.script = Script::Sub;
    state.colour = colourNumber(format);
    return state;
}

// No space is needed before the word, because its backslash ends the previous one.
void RtfWriter::writeWord(std::string_view word, std::optional<int> parameter) {
    body_ += '\\';
    body_ += word;
    if (parameter)
        body_ += std::to_string(*parameter);
    delimit_ = true;
}

void RtfWriter::writeDifferences(const CharacterState& wanted) {
    if (wanted.font != written_.font)
        writeWord("f", wanted.font);
    if (wanted.halfPoints != written_.halfPoints)
        writeWord("fs", wanted.halfPoints);
    if (wanted.bold != written_.bold)
        writeWord(wanted.bold ? "b" : "b0");
    if (wanted.italic != written_.italic)
        writeWord(wanted.italic ? "i" : "i0");
    if (wanted.underline != written_.underline)
        writeWord(wanted.underline ? "ul" : "ulnone");
    if (wanted.strikeOut != written_.strikeOut)
        writeWord(wanted.strikeOut ? "strike" : "strike0");
    if (wanted.script != written_.script) {
        switch (wanted.script) {
        case Script::Normal: writeWord("nosupersub"); break;
        case Script::Super: writeWord("super"); break;
        case Script::Sub: writeWord("sub"); break;
        }
    }
    if (wanted.colour != written_.colour)
        writeWord("cf", wanted.colour);
    // Must follow the comparisons, and must cover the whole state, or a later change would be
    // measured against stale values.
    written_ = wanted;
}

void RtfWriter::writeText(const QString& text, bool symbol, bool object) {
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        std::string piece;
        bool word = false;
        int code = -1;
        switch (c) {
        case u'\t':
            piece = "\\tab";
            word = true;
            break;
        case 0x2028:
            piece = "\\line";
            word = true;
            break;
        case 0x00A0: piece = "\\~"; break;
        case 0x00AD: piece = "\\-"; break;
        case 0x2011: piece = "\\_"; break;
        case 0xFFFC:
            // An embedded object, which the format here does not carry; as a character of
            // the text (read from \u65532) it is written like any other.
            if (object)
                continue;
            break;
        // Gives the byte in the run's own encoding, or -1 if it has none. In a Symbol run U+03B1
        // becomes 0x61 and is written as a plain "a".
        default: code = symbol ? symbolFontCode(c) : encodeCp1252(c); break;
        }
        if (piece.empty()) {
            // Control characters of the text, as U+FFFC, take the \u form below: nothing the
            // reader gave is lost on the way back.
            if (code == '\\' || code == '{' || code == '}') {
                // The test looks at the code, not the character: in a Symbol run U+2234 has code
                // 0x5C, the backslash, and needs escaping too.
                piece = {'\\', static_cast<char>(code)};
            } else if (code >= 0x20 && code < 0x80) {
                piece = std::string(1, static_cast<char>(code));
            } else if (code >= 0x80) {
                piece = hexEscape(code);
            } else {
                // A signed 16-bit parameter and one fallback character, as \uc1 announces.
                piece = "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
            }
        }
        // Without the space, "old" after \b would be read as the word \bold. The reader consumes
        // it as the delimiter, so it adds nothing to the text.
        if (delimit_)
            body_ += ' ';
        delimit_ = word;
        body_ += piece;
    }
}

std::string RtfWriter::write() {
    // The document's default font is entry 0, the \deff of plain text.
    fontNumber(document_.defaultFont().family());
    bool firstBlock = true;
    Alignment written = Alignment::Left;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment horizontal = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        Alignment alignment = Alignment::Left;
        if (horizontal & Qt::AlignHCenter)
            alignment = Alignment::Centre;
        else if (horizontal & Qt::AlignJustify)
            alignment = Alignment::Justify;
        else if (horizontal & Qt::AlignRight)
            alignment = Alignment::Right;
        // The first block gets a \pard in any case; later ones only when the alignment changes, as
        // the reader carries it from one paragraph to the next.
        if (firstBlock || alignment != written) {
            writeWord("pard");
            if (alignment == Alignment::Centre)
                writeWord("qc");
            else if (alignment == Alignment::Right)
                writeWord("qr");
            else if (alignment == Alignment::Justify)
                writeWord("qj");
            written = alignment;
        }
        firstBlock = false;
        bool empty = true;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.isValid() || piece.text().isEmpty())
                continue;
            empty = false;
            const CharacterState character = characterOf(piece.charFormat());
            // Before the text, so the words take effect on it; this also registers nothing new, as
            // characterOf has just numbered font and colour.
            writeDifferences(character);
            const QTextCharFormat format = piece.charFormat();
            writeText(piece.text(),
                      isSymbolFontName(fonts_[static_cast<std::size_t>(character.font)]),
                      format.isImageFormat() || format.objectType() != QTextFormat::NoObject);
        }
        // An empty paragraph keeps its font size, and so its height: the reader applies the state
        // at \par to the empty block.
        if (empty)
            writeDifferences(characterOf(block.charFormat()));
        // The last block gets its mark as well, and RtfReader::finish() removes the extra line
        // this would open.
        writeWord("par");
        body_ += "\r\n";
        // The line break already ends the word \par, and the reader passes over it, so no space is
        // due.
        delimit_ = false;
    }

    // The header comes last in time because fonts_ and colours_ are complete only now. Naming page
    // 1252 matches the bytes encodeCp1252 produced for the body.
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const bool symbol = isSymbolFontName(fonts_[i]);
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" +
               std::to_string(symbol ? kSymbolCharset : 0) + " ";
        for (const QChar c : fonts_[i]) {
            const int code = encodeCp1252(c.unicode());
            if (code >= 0x20 && code < 0x80)
                out += static_cast<char>(code);
            else if (code >= 0x80)
                out += hexEscape(code);
            else
                out += '?';
        }
        out += ";}";
    }
    out += "}\r\n";
    if (!colours_.empty()) {
        // The lone semicolon is the empty entry 0, the automatic colour, which makes the first
        // stored colour number 1.
        out += "{\\colortbl ;";
        for (const QRgb rgb : colours_)
            out += "\\red" + std::to_string(qRed(rgb)) + "\\green" + std::to_string(qGreen(rgb)) +
                   "\\blue" + std::to_string(qBlue(rgb)) + ";";
        out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    out += body_;
    out += "}";
    return out;
}

} // namespace

// ---- Interface ----------------------------------------------------------------------------------

char16_t symbolFontCharacter(unsigned char code) {
    // The table starts at 0x20, so code 0xFF is its last index, 223. A result of 0 means there is
    // nothing to show.
    return code < 0x20 ? char16_t{0} : kSymbolFont[code - 0x20];
}

// The inverse of symbolFontCharacter. Some characters occur twice, and the first place wins:
// U+00AE gives 0xD2, not 0xE2. Zero is refused up front because it fills the table's gaps.
int symbolFontCode(char16_t character) {
    if (character == 0)
        return -1;
    const auto* found = std::ranges::find(kSymbolFont, character);
    return found == kSymbolFont.end() ? -1 : static_cast<int>(0x20 + (found - kSymbolFont.begin()));
}

bool readRichText(std::string_view rtf, QTextDocument& document) {
    // The 0 keeps sizes in points, the unit writeRichText reads them back in.
    return readInto(rtf, document, 0);
}

std::string writeRichText(const QTextDocument& document) {
    return RtfWriter(document).write();
}

QColor automaticTextColour(QColor background) {
    // Relative luminance with the usual weights; the middle grey counts as light.
    const double luminance =
        0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    // A grey of 128 has luminance 0.50 and gets black text; pure red has 0.21 and gets white.
    return luminance >= 0.45 ? QColor(Qt::black) : QColor(Qt::white);
}

namespace {

// The text laid out for `width` pixels (0: without a limit) at `composedPixelsPerInch`; the
// extent in those pixels, whole pixels up.
QSize layOut(std::string_view rtf, int width, int composedPixelsPerInch, QTextDocument& document) {
    // Zero or a negative resolution means 96; larger ones stop at 960.
    const int pixelsPerInch = composedPixelsPerInch > 0
                                  ? std::min(composedPixelsPerInch, kMaxPixelsPerInch)
                                  : kDefaultPixelsPerInch;
    const double pixelsPerPoint = pixelsPerInch / 72.0;
    // With no margin the text starts at the origin and the extent covers the text alone.
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
    QFont font = document.defaultFont();
    // Applies to text without a font of its own, including plain text: 12 points, or 16 pixels at
    // 96 per inch.
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(kDefaultHalfPoints / 2.0 * pixelsPerPoint))));
    document.setDefaultFont(font);
    readInto(rtf, document, pixelsPerPoint);

    // -1 turns wrapping off, so lines break only where the text says so.
    document.setTextWidth(width > 0 ? std::min(width, kMaxImageSide) : -1);
    const QSizeF extent = document.documentLayout()->documentSize();
    // A given width is returned as it is, even if the text is narrower; otherwise the widest line
    // decides. Both sides stay between 1 and kMaxImageSide, so an empty text still has an extent.
    const int laidOutWidth =
        width > 0 ? std::min(width, kMaxImageSide)
                  : std::clamp(static_cast<int>(std::ceil(extent.width())), 1, kMaxImageSide);
    const int laidOutHeight =
        std::clamp(static_cast<int>(std::ceil(extent.height())), 1, kMaxImageSide);
    return {laidOutWidth, laidOutHeight};
}

// Draws a laid-out text of `extent` on `painter` from its origin, `scale` times as large.
void drawLaidOut(QPainter& painter, const QTextDocument& document, QSize extent, QColor automatic,
                 double scale) {
    painter.save();
    // Lines break where they broke at the composing resolution; the letters are drawn at
    // this one, as sharp as it allows.
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    // Used for text without a foreground, which is how charFormat leaves the automatic colour.
    context.palette.setColor(QPalette::Text, automatic);
    // In layout units, since the painter is already scaled; text beyond the limited extent is cut
    // off.
    context.clip = QRectF(0, 0, extent.width(), extent.height());
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace

QSize richTextExtent(std::string_view rtf, int composedPixelsPerInch) {
    QTextDocument document;
    return layOut(rtf, 0, composedPixelsPerInch, document);
}

QSizeF paintRichText(QPainter& painter, std::string_view rtf, int width, int composedPixelsPerInch,
                     QColor automatic, double scale) {
    QTextDocument document;
    const QSize extent = layOut(rtf, width, composedPixelsPerInch, document);
    // Written as a negation so that NaN falls back to 1 as well as zero and negative scales.
    if (!(scale > 0.0))
        scale = 1.0;
    drawLaidOut(painter, document, extent, automatic, scale);
    // Not rounded: an extent of 101 pixels at scale 1.5 gives 151.5.
    return QSizeF(extent.width() * scale, extent.height() * scale);
}

QImage renderRichText(std::string_view rtf, int width, int composedPixelsPerInch, QColor automatic,
                      double scale) {
    QTextDocument document;
    const QSize extent = layOut(rtf, width, composedPixelsPerInch, document);
    if (!(scale > 0.0))
        scale = 1.0;
    // The limit applies again after scaling: 3000 pixels at scale 2 stop at 4096, and the rest is
    // cut off rather than shrunk.
    const int imageWidth =
        std::clamp(static_cast<int>(std::lround(extent.width() * scale)), 1, kMaxImageSide);
    const int imageHeight =
        std::clamp(static_cast<int>(std::lround(extent.height() * scale)), 1, kMaxImageSide);

    QImage image(imageWidth, imageHeight, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its memory cannot be allocated; the caller gets that null image.
    if (image.isNull())
        return image;
    // A new QImage holds uninitialised pixels, and the drawing covers just the letters.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawLaidOut(painter, document, extent, automatic, scale);
    // Ends the painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

} // namespace kaln
