/*
 * Checks reading rich text source into a QTextDocument, writing a document back as source, and
 * drawing source into an image. Reading tests mostly wrap a short body in a fixed rich-edit header
 * and compare the raw characters or the list of formatted runs. Writing tests build a document
 * through a cursor, write it and read the result back, so they depend on the reader as well. The
 * malformed and random sources mainly ask that reading finishes and still recognises the format.
 * Drawing tests use size ranges and colour tolerances, because exact pixels depend on the
 * installed fonts.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFragment>

#include "view/rich_text.h"

namespace kaln {
namespace {

using namespace Qt::StringLiterals;

// What a rich-edit control writes for a short text, fonts and colours in their tables.
constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 ";

// Closes the group that kHeader opens, so the body must balance its own braces outside \bin data.
// The body starts in Arial at 10 points, because \fs20 counts half-points.
std::string document(std::string_view body) {
    return std::string(kHeader) + std::string(body) + "\\par\r\n}";
}

// One run of equally formatted characters, as the reader should produce it.
struct TextRun {
    // Position of the paragraph in the document, from 0; empty paragraphs count too.
    int block = 0;
    QString text;
    QString family;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour; // invalid: the automatic colour

    // Compares sizes exactly, which works because half-point steps such as 15.5 have exact double
    // values.
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Must stay in the namespace of TextRun: GoogleTest finds it by argument-dependent lookup and
// prints readable runs when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TextRun& r) {
    return out << "{block " << r.block << " '" << r.text.toStdString() << "' "
               << r.family.toStdString() << " " << r.points << "pt" << (r.bold ? " bold" : "")
               << (r.italic ? " italic" : "") << (r.underline ? " underline" : "") << " "
               << (r.colour.isValid() ? r.colour.name().toStdString() : "auto") << "}";
}

// Turns each text fragment, a stretch of characters sharing one format, into one run. An empty
// paragraph has no fragments and leaves only a gap in the block numbers, or nothing at all at the
// end, so tests must check block counts separately.
std::vector<TextRun> runs(const QTextDocument& doc) {
    std::vector<TextRun> result;
    int index = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next(), ++index) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            // Only the first family is compared; the empty check below keeps front() off an empty
            // list.
            const QStringList families = f.fontFamilies().toStringList();
            // Without a ForegroundBrush property, foreground() returns a default brush whose
            // colour is a valid black. Testing the property first keeps the automatic colour apart
            // from an explicit black.
            TextRun run{index,
                        fragment.text(),
                        families.isEmpty() ? QString() : families.front(),
                        f.fontPointSize(),
                        f.fontWeight() >= QFont::Bold,
                        f.fontItalic(),
                        f.fontUnderline(),
                        f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                                    : QColor()};
            result.push_back(run);
        }
    }
    return result;
}

// Uses toRawText() because toPlainText() would turn U+2028 into a newline and U+00A0 into an
// ordinary space, hiding differences the cases look for.
QString rawText(std::string_view rtf) {
    QTextDocument doc;
    readRichText(rtf, doc);
    return doc.toRawText();
}

// A body of the rich-edit document and the characters it reads as.
struct ReadCase {
    std::string_view body;
    QString text;
};

// Uses EXPECT so that one failing body does not stop the rest; the body is printed to identify the
// case.
void expectReadAs(std::initializer_list<ReadCase> cases) {
    for (const ReadCase& c : cases)
        EXPECT_EQ(rawText(document(c.body)), c.text) << c.body;
}

// These match entries 1 and 2 of the colour table in kHeader. Entry 0 is the empty one before the
// first semicolon, the automatic colour.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

TEST(RichTextRead, TypicalRichEditDocumentGivesCharactersAndFormats) {
    QTextDocument doc;
    // One space after a control word only ends that word. So "\b0  \i" holds a single space of
    // text, and "\b bold" holds none before the word.
    ASSERT_TRUE(readRichText(document("Plain \\b bold\\b0  \\i it\\i0  \\ul un\\ulnone  "
                                      "\\cf1 red\\cf2 blue\\cf0  \\f1 ap\\f0\\fs32  big\\par\r\n"
                                      "\\plain last"),
                             doc));
    // \fs32 gives 16 points. \plain returns to the format's default of 12 points, while the family
    // is Arial again through \deff0.
    const std::vector<TextRun> expected = {
        {0, "Plain ", "Arial", 10, false, false, false, {}},
        {0, "bold", "Arial", 10, true, false, false, {}},
        {0, " ", "Arial", 10, false, false, false, {}},
        {0, "it", "Arial", 10, false, true, false, {}},
        {0, " ", "Arial", 10, false, false, false, {}},
        {0, "un", "Arial", 10, false, false, true, {}},
        {0, " ", "Arial", 10, false, false, false, {}},
        {0, "red", "Arial", 10, false, false, false, kRed},
        {0, "blue", "Arial", 10, false, false, false, kBlue},
        {0, " ", "Arial", 10, false, false, false, {}},
        {0, u"απ"_s, "Symbol", 10, false, false, false, {}},
        {0, " big", "Arial", 16, false, false, false, {}},
        {1, "last", "Arial", 12, false, false, false, {}},
    };
    EXPECT_EQ(runs(doc), expected);
    // The runs would not reveal an extra empty paragraph at the end. The source has two \par, one
    // after "big" and one from document(), and only the first may start a new block.
    EXPECT_EQ(doc.blockCount(), 2);
}

TEST(RichTextRead, EscapesAndNamedCharacters) {
    expectReadAs({
        {"caf\\'e9", u"café"_s},
        {"\\'80 \\'93q\\'94", u"€ “q”"_s},
        {"\\u8364?", u"€"_s},
        {"\\u8364 ?!", u"€!"_s},
        {"\\uc2\\u8364 ab!", u"€!"_s},
        {"\\uc2\\u8364\\'80\\'80!", u"€!"_s},
        {"\\uc0\\u8364!", u"€!"_s},
        {"{\\uc3\\u945 abc}\\u946?", u"αβ"_s},
        {"\\u-10179?\\u-8694?", u"\U0001F60A"_s},
        {"a\\tab b\\line c", u"a\tb\u2028c"_s},
        {"\\{\\}\\\\", u"{}\\"_s},
        {"\\emdash\\~\\ldblquote\\rdblquote\\bullet", u"—\u00A0“”•"_s},
        {"{\\*\\unknown hidden}shown", u"shown"_s},
        {"{\\stylesheet{\\s0 Normal;}}x", u"x"_s},
        {"{\\info{\\title T}{\\author A}}x", u"x"_s},
        {"\\madeupword x\\anotherone12 y", u"xy"_s},
        {"{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}", u"link"_s},
        {"\\bin3 {}}x", u"x"_s},
        {"line\r\nbreaks\r\n ignored", u"linebreaks ignored"_s},
    });
}

TEST(RichTextRead, SymbolFontLettersBecomeGreekAndMathematicalSigns) {
    // The same byte means different characters by font: "a" is alpha under \f1 and a plain letter
    // again after \f0 or once the group that set \f1 closes. Digits, "+" and "=" stay as they are.
    expectReadAs({
        {"\\f1 a", u"α"_s},
        {"\\f1 p", u"π"_s},
        {"\\f1 abgdDSW", u"αβγδΔΣΩ"_s},
        {"\\f1\\'b9\\'a3\\'b3\\'a5\\'d6", u"≠≤≥∞√"_s},
        {"\\f1 1+2=3", u"1+2=3"_s},
        {"\\f1\\u61537?", u"α"_s}, // the private-use form U+F061
        {"\\f1 a\\f0 a", u"αa"_s},
        {"{\\f1 p}p", u"πp"_s},
    });

    EXPECT_EQ(symbolFontCharacter('a'), u'α');
    EXPECT_EQ(symbolFontCharacter('p'), u'π');
    // Zero marks a code with no character, while the reverse lookup below uses -1 for a character
    // with no code.
    EXPECT_EQ(symbolFontCharacter(0x80), 0);
    EXPECT_EQ(symbolFontCode(u'π'), 'p');
    EXPECT_EQ(symbolFontCode(u'≠'), 0xB9);
    EXPECT_EQ(symbolFontCode(u'é'), -1);
    // Goes from code to character, back to a code and to a character again. Comparing characters
    // instead of codes keeps the check valid even if two codes share one character.
    for (int code = 0x20; code <= 0xFF; ++code) {
        const char16_t c = symbolFontCharacter(static_cast<unsigned char>(code));
        if (c != 0) {
            EXPECT_EQ(symbolFontCharacter(static_cast<unsigned char>(symbolFontCode(c))), c)
                << code;
        }
    }
}

TEST(RichTextRead, FontCharacterSetsChooseTheirCodePage) {
    // Byte E1 is á, α or б depending on the character set of the current font. 82 A0 is one
    // two-byte Shift-JIS character, so the reader has to join two successive escapes before
    // decoding them.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset161 Arial Greek;}{\\f2\\fnil\\fcharset204 Arial Cyr;}"
        "{\\f3\\fnil\\fcharset128 MS Gothic;}}"
        "\\pard\\f0\\'e1\\f1\\'e1\\f2\\'e1\\f3\\'82\\'a0\\par}";
    EXPECT_EQ(rawText(rtf), u"áαбあ"_s);
}

TEST(RichTextRead, ParagraphsAndAlignment) {
    struct Case {
        std::string_view rtf;
        std::vector<QString> blocks;
        std::vector<Qt::Alignment> alignments;
    };
    // A final \par ends its paragraph without opening another: "A\par" gives one block,
    // "A\par\par" gives two with the second empty. Alignment goes back to left at \pard, and also
    // when the group that set it closes, as with the B after "{\qc A\par}".
    const Case cases[] = {
        {"{\\rtf1 A}", {"A"}, {Qt::AlignLeft}},
        {"{\\rtf1 A\\par}", {"A"}, {Qt::AlignLeft}},
        {"{\\rtf1 A\\par\\par}", {"A", ""}, {Qt::AlignLeft, Qt::AlignLeft}},
        {"{\\rtf1 A\\par B\\par}", {"A", "B"}, {Qt::AlignLeft, Qt::AlignLeft}},
        {"{\\rtf1\\pard\\qc A\\par\\pard B\\par\\qr C\\par\\qj D}",
         {"A", "B", "C", "D"},
         {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight, Qt::AlignJustify}},
        {"{\\rtf1 {\\qc A\\par}B\\par}", {"A", "B"}, {Qt::AlignHCenter, Qt::AlignLeft}},
        {"{\\rtf1\\qc A\\par}", {"A"}, {Qt::AlignHCenter}},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        readRichText(c.rtf, doc);
        std::vector<QString> blocks;
        std::vector<Qt::Alignment> alignments;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            blocks.push_back(b.text());
            // The mask drops vertical alignment bits, leaving only the horizontal part to compare.
            alignments.push_back(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        }
        EXPECT_EQ(blocks, c.blocks) << c.rtf;
        EXPECT_EQ(alignments, c.alignments) << c.rtf;
    }
}

TEST(RichTextRead, SourceThatIsNotRichTextIsKeptAsPlainText) {
    struct Case {
        std::string_view source;
        bool rich;
        QString text;
    };
    // The result tells whether the source was rich text, not whether it held any text: "{\rtf1}"
    // is true and empty, the empty source false. For plain text, C3 A9 reads as UTF-8, while a
    // lone E9 is not valid UTF-8 and is expected to read as a single-byte é. Line breaks and
    // spaces may precede the opening brace.
    const Case cases[] = {
        {"", false, ""},
        {"just words", false, "just words"},
        {"caf\xc3\xa9", false, u"café"_s},
        {"caf\xe9", false, u"café"_s},
        {"\r\n  {\\rtf1 x}", true, "x"},
        {"{\\rtf1}", true, ""},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        EXPECT_EQ(readRichText(c.source, doc), c.rich) << c.source;
        EXPECT_EQ(doc.toPlainText(), c.text) << c.source;
    }
}

TEST(RichTextRead, ReplacesThePreviousContent) {
    QTextDocument doc;
    // Two paragraphs come first, so a leftover block would show up as a newline in the final
    // comparison.
    readRichText("{\\rtf1 first\\par second}", doc);
    readRichText("{\\rtf1 third}", doc);
    EXPECT_EQ(doc.toPlainText(), "third");
}

// A document made the way the editor makes one, with every attribute the format carries.
void buildFormattedDocument(QTextDocument& doc) {
    QTextCursor cursor(&doc);
    const auto format = [](const QString& family, double points) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        f.setFontPointSize(points);
        return f;
    };
    // This format is changed step by step, so later runs keep earlier attributes: the red text is
    // bold and italic too.
    QTextCharFormat f = format("Arial", 10);
    // Braces and backslashes are syntax in the format and survive only if the writer escapes them.
    cursor.insertText("Plain, {braces} and \\ ", f);
    f.setFontWeight(QFont::Bold);
    cursor.insertText("bold ", f);
    f.setFontItalic(true);
    f.setForeground(kRed);
    // Mixes characters inside code page 1252 (é and €) with one outside it and one that needs a
    // surrogate pair.
    cursor.insertText(u"bold-italic red é€中\U0001F60A"_s, f);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The alignment goes to the new block, so the first paragraph keeps the default.
    cursor.insertBlock(centred);
    // 15.5 points is \fs31, an odd count of half-points that whole-point rounding would lose.
    QTextCharFormat g = format("Times New Roman", 15.5);
    g.setFontUnderline(true);
    g.setForeground(kBlue);
    // U+2028 breaks the line inside the paragraph and does not start a new block.
    cursor.insertText(u"under\tlined\u2028next"_s, g);
    cursor.insertText(u"απ≠"_s, format("Symbol", 15.5));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    // The umlaut puts a non-ASCII character in the font name, so the font table needs escaping as
    // well as the text.
    QTextCharFormat s = format(u"Fütura"_s, 24);
    s.setFontStrikeOut(true);
    cursor.insertText("struck", s);
    QTextCharFormat sup = format("Arial", 24);
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText("2", sup);
    // Ends the document with an empty paragraph, which a writer or reader could easily drop.
    cursor.insertBlock(QTextBlockFormat());
}

TEST(RichTextWrite, RoundTripKeepsTextAndFormatting) {
    QTextDocument original;
    buildFormattedDocument(original);
    const std::string rtf = writeRichText(original);
    // The source must be pure 7-bit; other characters have to appear as escapes.
    for (const char c : rtf)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << rtf;

    QTextDocument copy;
    ASSERT_TRUE(readRichText(rtf, copy)) << rtf;
    EXPECT_EQ(copy.toRawText(), original.toRawText()) << rtf;
    EXPECT_EQ(runs(copy), runs(original)) << rtf;
    ASSERT_EQ(copy.blockCount(), original.blockCount());
    // Runs carry no alignment, so it is compared block by block. The equal block counts asserted
    // above keep b valid as long as a is.
    for (QTextBlock a = original.begin(), b = copy.begin(); a.isValid(); a = a.next(), b = b.next())
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                  a.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    // The last block is the empty one, so the block before it holds "struck" and the superscript
    // "2". TextRun records neither strike-out nor vertical alignment, hence the direct look at the
    // two fragments.
    const QTextBlock last = copy.lastBlock().previous();
    auto fragment = last.begin();
    EXPECT_TRUE(fragment.fragment().charFormat().fontStrikeOut());
    EXPECT_EQ(fragment.fragment().charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
    ++fragment;
    ASSERT_FALSE(fragment.atEnd());
    EXPECT_FALSE(fragment.fragment().charFormat().fontStrikeOut());
    EXPECT_EQ(fragment.fragment().charFormat().verticalAlignment(),
              QTextCharFormat::AlignSuperScript);
}

TEST(RichTextWrite, WritingWhatWasReadIsStable) {
    QTextDocument original;
    buildFormattedDocument(original);
    const std::string first = writeRichText(original);
    QTextDocument copy;
    readRichText(first, copy);
    // Comparing the source itself also catches changes that the runs cannot show, such as a font
    // table that grows with each pass.
    EXPECT_EQ(writeRichText(copy), first);
}

// {\rtf1 a\u65532?b} reads as "a", U+FFFC, "b" and comes back so; so do control characters
// of the text. Only an embedded object's own place holder is dropped: the format carries no
// objects.
TEST(RichTextWrite, ObjectReplacementAndControlCharactersOfTheTextAreKept) {
    QTextDocument read;
    ASSERT_TRUE(readRichText("{\\rtf1 a\\u65532?b}", read));
    EXPECT_EQ(read.toRawText(), u"a\uFFFCb"_s);
    const std::string rtf = writeRichText(read);
    EXPECT_NE(rtf.find("a\\u-4?b"), std::string::npos) << rtf;
    QTextDocument back;
    ASSERT_TRUE(readRichText(rtf, back));
    EXPECT_EQ(back.toRawText(), read.toRawText());

    QTextDocument controls;
    // This U+FFFC is ordinary text without an image format, so it has to survive.
    QTextCursor(&controls).insertText(u"x\u0001y\u001Fz\u0007 \u0080\uFFFC"_s);
    const std::string written = writeRichText(controls);
    QTextDocument again;
    ASSERT_TRUE(readRichText(written, again));
    EXPECT_EQ(again.toRawText(), controls.toRawText()) << written;
    EXPECT_EQ(writeRichText(again), written);

    QTextDocument withImage;
    QTextCursor cursor(&withImage);
    cursor.insertText(QStringLiteral("p"));
    QTextImageFormat image;
    image.setName(QStringLiteral("picture.png"));
    // Qt stores the image as a U+FFFC character carrying an image format. The expected "pq" shows
    // that the format, not the character alone, decides what is dropped.
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral("q"));
    QTextDocument withoutImage;
    ASSERT_TRUE(readRichText(writeRichText(withImage), withoutImage));
    EXPECT_EQ(withoutImage.toRawText(), QStringLiteral("pq"));
}

TEST(RichTextWrite, WritesTheDialectOfTheRichEditControl) {
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat f;
    f.setFontFamilies({"Symbol"});
    f.setFontPointSize(10);
    cursor.insertText(u"α≠"_s, f);
    f.setFontFamilies({"Arial"});
    cursor.insertText(u"é"_s, f);
    const std::string rtf = writeRichText(doc);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl")) << rtf;
    EXPECT_NE(rtf.find("\\fcharset2 Symbol;"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fs20 a\\'b9"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\'e9\\par"), std::string::npos) << rtf;
    EXPECT_TRUE(rtf.ends_with("\\par\r\n}")) << rtf;
}

TEST(RichTextHostile, MalformedSourceReadsWithoutCrashing) {
    // Nesting this deep could exhaust the stack of a reader that called itself for each group.
    const std::string deep =
        "{\\rtf1 " + std::string(200000, '{') + "deep" + std::string(200000, '}') + "after}";
    const std::string unclosed = "{\\rtf1 " + std::string(200000, '{') + "x";
    // The 100000 backslashes pair up into 50000 escaped ones, leaving "b" as plain text and not a
    // control word.
    const std::string bold = "{\\rtf1 " + std::string(100000, '\\') + "b";
    // Covers numbers too large for an int, negative arguments, table entries that do not exist,
    // source cut off inside an escape or table, and surplus closing braces. The case with a zero
    // byte passes its length, 11, because a plain literal would end at that byte.
    const std::string cases[] = {
        deep,
        unclosed,
        bold,
        "{\\rtf1\\fs99999999999999999999999 x}",
        "{\\rtf1\\fs-7 x}",
        "{\\rtf1\\f7\\cf9 x}",
        "{\\rtf1\\u99999999\\u-99999999\\u x}",
        "{\\rtf1\\uc999999999\\u65 abcdef}",
        "{\\rtf1\\bin999999999 x}",
        "{\\rtf1\\bin-5 x}",
        "{\\rtf1 \\'",
        "{\\rtf1 \\'g",
        "{\\rtf1 \\",
        "{\\rtf1{\\fonttbl{\\f0 Ari",
        "{\\rtf1{\\colortbl;\\red999\\green-3",
        "{\\rtf1}}}}}}x",
        std::string("{\\rtf1 a\0b}", 11),
        "{\\rtf1{\\fonttbl" + std::string(5000, ';') + "}" + std::string(5000, '}'),
    };
    for (const std::string& rtf : cases) {
        QTextDocument doc;
        // Each case starts with "{\rtf1", so it must count as rich text however broken the rest
        // is.
        EXPECT_TRUE(readRichText(rtf, doc));
        EXPECT_TRUE(renderRichText(rtf, 200, 96).width() > 0);
    }
}

TEST(RichTextHostile, NestingIsBoundedButBalancedGroupsResume) {
    // Text nested too deeply is dropped, yet its braces must still be counted, or "after" would be
    // read at the wrong level. The limit itself is not fixed here: 50 extra groups must pass and
    // 5000 must not.
    const std::string deep =
        "{\\rtf1 " + std::string(5000, '{') + "deep" + std::string(5000, '}') + "after}";
    EXPECT_EQ(rawText(deep), "after");
    const std::string shallow =
        "{\\rtf1 " + std::string(50, '{') + "kept" + std::string(50, '}') + "after}";
    EXPECT_EQ(rawText(shallow), "keptafter");
}

TEST(RichTextHostile, OutOfRangeValuesAreClampedOrIgnored) {
    QTextDocument doc;
    readRichText("{\\rtf1\\fs99999999999999999 big\\fs0  default\\f7\\cf9  plain}", doc);
    const std::vector<TextRun> r = runs(doc);
    // Exactly two runs also means that \f7 and \cf9, which name no table entry, leave the format
    // unchanged and do not split the text. The assertion guards the indexing below.
    ASSERT_EQ(r.size(), 2u);
    // The oversized number is cut to 1638 points, which is \fs3276, whereas \fs0 falls back to the
    // default of 12.
    EXPECT_EQ(r[0].points, 1638);
    EXPECT_EQ(r[1].points, 12);
    EXPECT_EQ(r[1].family, "");
    EXPECT_FALSE(r[1].colour.isValid());
}

TEST(RichTextHostile, EveryPrefixAndRandomSourceReads) {
    const std::string typical = document("A \\b b\\b0 {\\f1 p}\\'e9\\u8364?\\cf1 r\\par\\qc c");
    // Runs from the empty string to the whole source. The result is not checked, since the
    // shortest prefixes end before the rich text signature is complete.
    for (std::size_t n = 0; n <= typical.size(); ++n) {
        QTextDocument doc;
        readRichText(std::string_view(typical).substr(0, n), doc);
    }
    // Joining pieces of syntax reaches odd but parseable combinations far more often than random
    // bytes would, such as a control word with a stray sign or a long number.
    const std::vector<std::string> pieces = {
        "{",         "}",          "\\", "\\'",   "\\u",  "\\uc",  "-",  "1",
        "99999",     "f",          "fs", "b",     "par",  " ",     "a",  "\\*",
        "\\fonttbl", "\\colortbl", ";",  "\\bin", "\\f1", "\\cf2", "e9", "\r\n",
    };
    // The fixed seed repeats the same sources on each run with the same standard library.
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    for (int i = 0; i < 2000; ++i) {
        // No space follows the signature, so a first piece such as "99999" extends its number; the
        // source must still be recognised.
        std::string rtf = "{\\rtf1";
        for (int j = 0; j < 80; ++j)
            rtf += pieces[pick(random)];
        QTextDocument doc;
        EXPECT_TRUE(readRichText(rtf, doc));
    }
}

// ---- Rendering
// ------------------------------------------------------------------------------------

bool hasOpaquePixelNear(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

bool hasTransparentPixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 0)
                return true;
    return false;
}

TEST(RichTextRender, DrawsTheTextInItsColourOnATransparentImage) {
    // \fs48 is 24 points, or 32 pixels at 96 pixels per inch.
    const QImage image = renderRichText(document("\\b\\fs48\\cf1 Red text"), 300, 96);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.width(), 300);
    EXPECT_TRUE(hasOpaquePixelNear(image, kRed));
    EXPECT_FALSE(hasOpaquePixelNear(image, kBlue));
    EXPECT_TRUE(hasTransparentPixel(image));

    // Without \cf the text has the automatic colour, which is drawn black.
    const QImage automatic = renderRichText(document("\\b\\fs48 Black text"), 300, 96);
    EXPECT_TRUE(hasOpaquePixelNear(automatic, Qt::black));
    EXPECT_FALSE(hasOpaquePixelNear(automatic, kRed));
}

TEST(RichTextRender, HeightFollowsTheText) {
    const int oneLine = renderRichText(document("Line"), 300, 96).height();
    EXPECT_GE(oneLine, 10); // 10 points at 96 pixels per inch: a 13-pixel font
    EXPECT_LE(oneLine, 24);
    const int threeLines = renderRichText(document("Line\\par Line\\par Line"), 300, 96).height();
    // The small allowances here and below absorb rounding of line heights to whole pixels.
    EXPECT_GE(threeLines, 3 * oneLine - 3);
    const int largeFont = renderRichText(document("\\fs40 Line"), 300, 96).height();
    // \fs40 is 20 points, twice the header's size, so the line should be about twice as high.
    EXPECT_GE(largeFont, 2 * oneLine - 4);
    const int finerScreen = renderRichText(document("Line"), 300, 192).height();
    // Doubling the resolution from 96 to 192 should double the pixel height for the same point
    // size.
    EXPECT_GE(finerScreen, 2 * oneLine - 4);
    EXPECT_LE(finerScreen, 2 * oneLine + 4);

    const std::string words = document("many words that do not fit on one narrow line at all");
    // At 60 pixels the words must wrap into several lines, while 2000 pixels leave room for one.
    EXPECT_GT(renderRichText(words, 60, 96).height(), renderRichText(words, 2000, 96).height());
}

TEST(RichTextRender, SizeIsBounded) {
    // If the size is cut to 1638 points, as in the clamping test, one line is about 2184 pixels
    // high at 96 per inch, so a few wrapped lines already pass the 4096 limit.
    std::string huge = std::string(kHeader) + "\\fs99999";
    for (int i = 0; i < 200; ++i)
        huge += " word";
    huge += "}";
    const QImage big = renderRichText(huge, 100000, 96);
    ASSERT_FALSE(big.isNull());
    EXPECT_LE(big.width(), 4096);
    EXPECT_LE(big.height(), 4096);

    // A width of 0 asks for the text's own width, so the image must be neither empty nor stretched
    // to a fixed size.
    const QImage natural = renderRichText(document("natural"), 0, 96);
    EXPECT_GT(natural.width(), 10);
    EXPECT_LT(natural.width(), 200);
}

} // namespace
} // namespace kaln
