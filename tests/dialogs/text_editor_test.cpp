/*
 * Types and formats text in the text editor dialog and checks what reaches the text element, the
 * history, the saved document and the picture. Text goes in through the dialog's QTextEdit,
 * accept() stores it as RTF in the element's content, and the tests read it back with
 * readRichText() into a document of their own. The main fixture commits one point first and notes
 * the history count, from which added steps are counted. writeFormattedText() and
 * expectFormattedText() belong together, as both rely on the same character positions. The last
 * fixture renders offscreen to see that the text's box follows an edit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/message_service.h"
#include "dialogs/text_editor.h"
#include "dialogs/tool_dialogs.h"
#include "document/construction.h"
#include "document/construction_file.h"
#include "model/elements/texts.h"
#include "services/language_table.h"
#include "support/builder.h"
#include "view/render_support.h"
#include "view/rich_text.h"

namespace kaln {
namespace {

using test::Builder;

// The font is made on the first call and lives until the program ends, so the returned reference
// stays valid for each dialog that gets it.
const ColouredFont& builtInTextFont() {
    static const ColouredFont font = SettingsValues::builtIn().textFont;
    return font;
}

class TextEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
        Builder b;
        // With this point in place a new text is the second element, and undoing it leaves a list
        // of size 1.
        b.point(0, 0, 0);
        b.recompute();
        doc.commitList(std::move(b.list));
        steps = doc.history().count();
    }
    // Compares with exactly one more step, so a test that commits something as preparation has to
    // renew steps first.
    bool addedStep() const { return doc.history().count() == steps + 1; }
    bool noStep() const { return doc.history().count() == steps; }
    // Looks only at the tail, where a new text ends up. Any other element there gives null instead
    // of a wrong cast.
    TextElement* lastText() const {
        Element* e = doc.currentList().tail();
        return e && e->type == ET_TEXT ? static_cast<TextElement*>(e) : nullptr;
    }
    // The first setPosition() sets the anchor and the second moves only the cursor, which selects
    // the characters from the first position up to, but not including, the last. textCursor()
    // returns a copy, so it has to be set on the editor again.
    static void select(QTextEdit* edit, int from, int to) {
        QTextCursor c = edit->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
    }

    Construction doc;
    std::size_t steps = 0;
};

// The character format at position p (the character after it).
QTextCharFormat formatAt(const QTextDocument& d, int p) {
    // QTextCursor wants a non-const document; the cast is harmless here because the cursor only
    // reads.
    QTextCursor c(const_cast<QTextDocument*>(&d));
    c.setPosition(p);
    // A cursor reports the format of the character before it, so it has to stand at p + 1 to
    // describe the character at p.
    c.setPosition(p + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

// "Bold italic under red big ab": each word carries one of the formats.
void writeFormattedText(TextEditorDialog& d) {
    QTextEdit* e = d.editor();
    e->insertPlainText(QStringLiteral("Bold italic under red big ab"));
    // The fixture's select() is protected and out of reach for a free function, hence this one.
    auto select = [e](int from, int to) {
        QTextCursor c = e->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    };
    // The ranges are the words' positions in the 28 characters: Bold is 0 to 4, italic 5 to 11,
    // and so on. The blanks between them keep the default format.
    select(0, 4);
    d.runCommand(TextEditorDialog::BOLD);
    select(5, 11);
    d.runCommand(TextEditorDialog::ITALIC);
    select(12, 17);
    d.runCommand(TextEditorDialog::UNDERLINE);
    select(18, 21);
    // The pickers are replaced by functions that answer at once, so no modal window opens and
    // waits for a user.
    d.pickColour = [](QColor, QWidget*) { return std::optional<QColor>(QColor(255, 0, 0)); };
    d.runCommand(TextEditorDialog::COLOUR);
    select(22, 25);
    // Changes only the size of the font it is handed, so the family and the other properties stay
    // as they were.
    d.pickFont = [](QFont f, QWidget*) {
        f.setPointSize(24);
        return std::optional<QFont>(f);
    };
    d.runCommand(TextEditorDialog::FONT);
    select(26, 28);
    // This command replaces the characters as well, a and b becoming alpha and beta. The length
    // stays 28, so the positions before them still hold.
    d.runCommand(TextEditorDialog::SYMBOL);
}

// Checks one character in the words that writeFormattedText() formatted. Some neighbours are
// checked for not having a format, such as italic for not being bold, so a format that spreads
// over the whole text fails too.
void expectFormattedText(const QTextDocument& d) {
    EXPECT_EQ(d.toPlainText(), QString::fromUtf8("Bold italic under red big \xce\xb1\xce\xb2"));
    // Bold is tested as heavier than Medium rather than as one exact weight.
    EXPECT_GT(formatAt(d, 0).fontWeight(), QFont::Medium);
    EXPECT_LE(formatAt(d, 5).fontWeight(), QFont::Medium);
    EXPECT_TRUE(formatAt(d, 5).fontItalic());
    EXPECT_FALSE(formatAt(d, 0).fontItalic());
    EXPECT_TRUE(formatAt(d, 12).fontUnderline());
    EXPECT_EQ(formatAt(d, 18).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(d, 22).fontPointSize(), 24.0);
    // The first word was never resized and must keep the 10 pt of the default font, although
    // another word is at 24.
    EXPECT_EQ(formatAt(d, 0).fontPointSize(), 10.0);
    EXPECT_EQ(formatAt(d, 26).fontFamilies().toStringList().value(0), QStringLiteral("Symbol"));
}

TEST_F(TextEditorTest, OpensWithTitleToolbarAndTheConstructionsBackground) {
    doc.backgroundColour = 0x00203040;
    TextEditorDialog d(doc, nullptr, 30, 40, {}, builtInTextFont());
    EXPECT_EQ(d.objectName(), QStringLiteral("149"));
    EXPECT_EQ(d.windowTitle(), QString::fromStdString(textOf(10950)));
    auto* bar = d.findChild<QToolBar*>(QStringLiteral("150"));
    ASSERT_TRUE(bar);
    for (int id : {32813, 32814, 32815, 32816, 32817, 32837})
        EXPECT_TRUE(d.findChild<QAction*>(QString::number(id))) << id;
    ASSERT_TRUE(d.findChild<QTextEdit*>(QStringLiteral("1026")));
    // The document keeps red in the lowest byte: 0x00203040 is red 0x40, green 0x30 and blue 0x20.
    EXPECT_EQ(d.editor()->palette().color(QPalette::Base), QColor(0x40, 0x30, 0x20));
    // New texts start in the built-in "FontEG_txt": Arial 10 pt, light grey.
    EXPECT_EQ(d.editor()->currentCharFormat().fontPointSize(), 10.0);
    EXPECT_EQ(d.editor()->currentCharFormat().foreground().color(), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(TextEditorTest, ANewTextIsOneStepAtTheClickAndAnEmptyOneIsNone) {
    {
        TextEditorDialog d(doc, nullptr, 30, 40, {3, 1, 0}, builtInTextFont());
        d.accept();
        EXPECT_FALSE(d.recordedStep());
    }
    {
        TextEditorDialog d(doc, nullptr, 30, 40, {3, 1, 0}, builtInTextFont());
        // Blanks alone count as empty, so this OK adds no element either.
        d.editor()->insertPlainText(QStringLiteral("   "));
        d.accept();
    }
    EXPECT_TRUE(noStep());
    TextEditorDialog d(doc, nullptr, 30, 40, {3, 1, 0}, builtInTextFont());
    d.editor()->insertPlainText(QStringLiteral("Hello"));
    d.accept();
    EXPECT_TRUE(addedStep());
    TextElement* t = lastText();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->labelRect.left, 30);
    EXPECT_EQ(t->labelRect.top, 40);
    EXPECT_EQ(t->size, 3);
    // The size 3 comes from the style passed in, but its colour 0 does not: a new text gets all
    // bits set.
    EXPECT_EQ(t->colour, 0xFFFFFFFFu);
    EXPECT_TRUE(t->content.starts_with("{\\rtf1"));
    QTextDocument back;
    ASSERT_TRUE(readRichText(t->content, back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Hello"));
    // The grey of the default format is written out: the text is never "automatic" black.
    EXPECT_EQ(formatAt(back, 0).foreground().color(), QColor(0xC0, 0xC0, 0xC0));
    doc.undo();
    EXPECT_EQ(doc.currentList().size(), 1);
}

TEST_F(TextEditorTest, ButtonsShowOnOffOrMixedForTheSelection) {
    TextEditorDialog d(doc, nullptr, 0, 0, {}, builtInTextFont());
    d.editor()->insertPlainText(QStringLiteral("abcdef"));
    select(d.editor(), 0, 3);
    d.runCommand(TextEditorDialog::BOLD);
    EXPECT_EQ(d.state(TextEditorDialog::BOLD), TextEditorDialog::Toggle::On);
    auto* bold = d.findChild<QAction*>(QStringLiteral("32813"));
    EXPECT_TRUE(bold->isChecked());
    // Positions 1 to 5 take in the bold b and c and the plain d and e, hence Mixed. The button has
    // no third look and shows as unchecked.
    select(d.editor(), 1, 5);
    EXPECT_EQ(d.state(TextEditorDialog::BOLD), TextEditorDialog::Toggle::Mixed);
    EXPECT_FALSE(bold->isChecked());
    EXPECT_EQ(d.state(TextEditorDialog::ITALIC), TextEditorDialog::Toggle::Off);
    // Bold on a mixed selection makes all of it bold.
    d.runCommand(TextEditorDialog::BOLD);
    EXPECT_EQ(d.state(TextEditorDialog::BOLD), TextEditorDialog::Toggle::On);
    // The Symbol toggle turns Latin codes into what the Symbol font shows, and back.
    select(d.editor(), 0, 2);
    d.runCommand(TextEditorDialog::SYMBOL);
    // The literal is split because c, d, e and f are hex digits and would be read as part of the
    // escape before them.
    EXPECT_EQ(d.editor()->toPlainText(), QString::fromUtf8("\xce\xb1\xce\xb2"
                                                           "cdef"));
    EXPECT_EQ(d.state(TextEditorDialog::SYMBOL), TextEditorDialog::Toggle::On);
    // No new selection is made: the first run must leave the two characters selected for the
    // second one to turn them back.
    d.runCommand(TextEditorDialog::SYMBOL);
    EXPECT_EQ(d.editor()->toPlainText(), QStringLiteral("abcdef"));
}

TEST_F(TextEditorTest, AFormattedTextRoundTripsThroughSaveAndOpen) {
    {
        TextEditorDialog d(doc, nullptr, 60, 70, {}, builtInTextFont());
        writeFormattedText(d);
        d.accept();
    }
    ASSERT_TRUE(lastText());
    // A copy of the RTF as accepted, to compare with the reopened element character by character.
    const std::string stored = lastText()->content;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("text.k3d")).toStdString();
    ASSERT_TRUE(writeConstruction(doc, path, 0));
    Construction opened;
    ASSERT_EQ(readConstruction(opened, path), LOAD_READ);
    auto* text = static_cast<TextElement*>(opened.currentList().tail());
    ASSERT_EQ(text->type, ET_TEXT);
    EXPECT_EQ(text->content, stored);
    QTextDocument back;
    ASSERT_TRUE(readRichText(text->content, back));
    expectFormattedText(back);

    // Opened again in the editor, unchanged: OK adds nothing.
    const std::size_t before = opened.history().count();
    {
        TextEditorDialog d(opened, text, 0, 0, {}, builtInTextFont());
        expectFormattedText(*d.editor()->document());
        // The cursor starts behind the last character, so typing goes on at the end of an existing
        // text.
        EXPECT_EQ(d.editor()->textCursor().position(),
                  static_cast<int>(d.editor()->toPlainText().size()));
        d.accept();
        EXPECT_FALSE(d.recordedStep());
    }
    EXPECT_EQ(opened.history().count(), before);
}

TEST_F(TextEditorTest, EditingAnExistingTextIsOneStepAndClearingItKeepsIt) {
    {
        TextEditorDialog d(doc, nullptr, 10, 10, {}, builtInTextFont());
        d.editor()->insertPlainText(QStringLiteral("first"));
        d.accept();
    }
    // The baseline is taken again after the first text, so that the checks below count only the
    // edits.
    steps = doc.history().count();
    const std::string first = lastText()->content;
    {
        TextEditorDialog d(doc, lastText(), 0, 0, {}, builtInTextFont());
        d.editor()->clear();
        d.accept();
    }
    // Emptying the editor and pressing OK neither deletes the element nor stores an empty text;
    // the old content stays.
    EXPECT_TRUE(noStep());
    EXPECT_EQ(lastText()->content, first);
    {
        TextEditorDialog d(doc, lastText(), 0, 0, {}, builtInTextFont());
        d.editor()->insertPlainText(QStringLiteral(" second"));
        d.accept();
        EXPECT_TRUE(d.recordedStep());
    }
    EXPECT_TRUE(addedStep());
    QTextDocument back;
    readRichText(lastText()->content, back);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("first second"));
    // The position 0, 0 given to the dialog matters only for new texts. An existing one keeps its
    // corner at 10.
    EXPECT_EQ(lastText()->labelRect.left, 10);
    doc.undo();
    EXPECT_EQ(lastText()->content, first);
    {
        // Cancel leaves no trace.
        TextEditorDialog d(doc, lastText(), 0, 0, {}, builtInTextFont());
        d.editor()->insertPlainText(QStringLiteral("x"));
        d.reject();
    }
    EXPECT_EQ(lastText()->content, first);
}

TEST_F(TextEditorTest, UnknownFormatsAndMissingFontsFallBackToReadableText) {
    struct Case {
        const char* rtf;
        const char* plain;
    };
    // In order: unknown control words and groups, a font that is not installed, a colour index
    // beyond the table with components out of range, a huge size, and text without any RTF header.
    const Case cases[] = {
        {"{\\rtf1\\ansi{\\*\\generator Other 1.0;}{\\*\\unknowngroup x}\\foo12\\bar hi\\par}",
         "hi"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 No Such Font Anywhere;}}\\f0\\fs30 there}", "there"},
        {"{\\rtf1\\ansi{\\colortbl;\\red300\\green-4\\blue9;}\\cf7\\cf1 col}", "col"},
        {"{\\rtf1\\ansi\\fs999999999 big", "big"},
        {"plain words, no rtf", "plain words, no rtf"},
    };
    for (const Case& c : cases) {
        Builder b;
        auto* t = b.add<TextElement>(ET_TEXT, {});
        t->content = c.rtf;
        b.recompute();
        Construction d;
        d.commitList(std::move(b.list));
        TextEditorDialog editor(d, d.currentList().at(0), 0, 0, {}, builtInTextFont());
        EXPECT_EQ(editor.editor()->toPlainText().toStdString(), c.plain) << c.rtf;
        // The drawing code gets the same RTF directly, because it has to cope with such input
        // without the editor.
        EXPECT_FALSE(renderRichText(c.rtf, 200, 96).isNull()) << c.rtf;
    }
}

TEST_F(TextEditorTest, TheDialogInterfaceOpensTheEditorForNewAndExistingTexts) {
    QtToolDialogs dialogs;
    int runs = 0;
    // The runner is called with the dialog in place of showing it, and plays the user by typing
    // and confirming.
    dialogs.setRunner([&](QDialog& d) {
        ++runs;
        auto* editor = static_cast<TextEditorDialog&>(d).editor();
        editor->insertPlainText(QStringLiteral("made"));
        d.accept();
    });
    dialogs.newText(doc, 5, 6);
    ASSERT_TRUE(lastText());
    EXPECT_EQ(lastText()->labelRect.left, 5);
    dialogs.editText(doc, *lastText());
    EXPECT_EQ(runs, 2);
    QTextDocument back;
    readRichText(lastText()->content, back);
    // The second run starts with the cursor behind the stored word, so the same word is appended
    // to it.
    EXPECT_EQ(back.toPlainText(), QStringLiteral("mademade"));
    // Not a text: nothing opens.
    dialogs.editText(doc, *doc.currentList().at(0));
    EXPECT_EQ(runs, 2);
}

// Text and formats as another program's rich-edit control writes them: a language, font
// families, a generator, a paragraph format and line ends of its own.
constexpr const char* FOREIGN_TEXTS[] = {
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fswiss\\fcharset0 "
    "Arial;}}\r\n{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
    "Hola mundo\\par\r\n}\r\n",
    "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
    "{\\f1\\froman\\fprq2\\fcharset2 Symbol;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\viewkind4\\uc1\\pard\\lang3082\\f0\\fs24 Angle \\b ABC\\b0  \\cf1 is\\cf0  "
    "\\f1 a\\f0\\par\r\nsecond line\\par\r\n}",
};

TEST_F(TextEditorTest, ConfirmingAnotherProgramsTextUnchangedRecordsNothing) {
    QtToolDialogs dialogs;
    for (const char* foreign : FOREIGN_TEXTS) {
        Builder b;
        auto* t = b.add<TextElement>(ET_TEXT, {});
        // The content is set directly on the element, so it gets into the document without passing
        // through the editor.
        t->content = foreign;
        t->labelRect = {10, 10, 90, 30};
        b.recompute();
        Construction d;
        d.commitList(std::move(b.list));
        // Cleared after the commit, so that a set flag further down can come only from the dialog.
        d.modified = false;
        const std::size_t before = d.history().count();
        // Opened and confirmed, as a right click and OK do.
        dialogs.setRunner([](QDialog& dialog) { dialog.accept(); });
        dialogs.editText(d, *d.currentList().at(0));
        EXPECT_EQ(d.history().count(), before) << foreign;
        EXPECT_FALSE(d.modified) << foreign;
        const auto* kept = static_cast<const TextElement*>(d.currentList().at(0));
        // The stored RTF must stay as it was, character by character, and not be rewritten in the
        // editor's own form. The box is left alone too.
        EXPECT_EQ(kept->content, foreign);
        EXPECT_EQ(kept->labelRect.right, 90);

        // A changed character is a change.
        dialogs.setRunner([](QDialog& dialog) {
            static_cast<TextEditorDialog&>(dialog).editor()->insertPlainText(QStringLiteral("!"));
            dialog.accept();
        });
        dialogs.editText(d, *d.currentList().at(0));
        // Counted from the same baseline, which also shows that the unchanged OK before it added
        // nothing.
        EXPECT_EQ(d.history().count(), before + 1) << foreign;
        EXPECT_TRUE(d.modified);
    }
}

class EditedTextPicture : public test::OffscreenScene {
  protected:
    void SetUp() override {
        // This override hides the base version, so the offscreen setup has to be called by hand,
        // and first.
        test::OffscreenScene::SetUp();
        ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
    }
    // Bands of rows with white pixels (letters without a colour of their own, on black)
    // between columns [from, to).
    static std::vector<std::pair<int, int>> inkBands(const QImage& image, int from, int to) {
        // Each pair holds the first and last row of one band, so a line of text gives one pair as
        // long as its rows of ink are unbroken.
        std::vector<std::pair<int, int>> bands;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            // A pixel counts as ink above lightness 120 on a scale up to 255, which leaves out the
            // faint edges of letters. The scan of a row ends at its first hit and never runs past
            // the image.
            for (int x = from; x < std::min(to, image.width()) && !ink; ++x)
                ink = image.pixelColor(x, y).lightness() > 120;
            // A row right below the last band extends it, and a row after a gap opens a new one:
            // ink in rows 5, 6 and 8 gives {5, 6} and {8, 8}.
            if (ink && !bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else if (ink)
                bands.push_back({y, y});
        }
        return bands;
    }
};

// Editing "ab" into four lines draws all four: the box is laid out again from the new text.
TEST_F(EditedTextPicture, AnEditedTextIsDrawnWhole) {
    Builder b;
    auto* t = b.add<TextElement>(ET_TEXT, {});
    t->content = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ab\\par}";
    // The box starts with no width or height, so any size it has later comes from laying the text
    // out.
    t->labelRect = {40, 30, 40, 30};
    t->colour = 0xFFFFFFFFu; // no frame
    auto c = construction(b);
    c->backgroundColour = 0;
    ASSERT_EQ(inkBands(render(*c), 40, 300).size(), 1u);
    // Read after the first rendering, which is what gives the box its size, and copied so that the
    // edit cannot change it.
    const LabelRect first = static_cast<TextElement*>(c->currentList().at(0))->labelRect;
    ASSERT_GT(first.right, first.left);

    {
        TextEditorDialog d(*c, c->currentList().at(0), 0, 0, {}, builtInTextFont());
        // With everything selected, the insertion replaces the old text instead of extending it.
        d.editor()->selectAll();
        d.editor()->insertPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
        d.accept();
        ASSERT_TRUE(d.recordedStep());
    }
    const QImage image = render(*c);
    const auto lines = inkBands(image, 40, 300);
    EXPECT_EQ(lines.size(), 4u) << "the text is cut to its first box";
    // The element is fetched from the current list again, since the edit has recorded a new step.
    const auto* edited = static_cast<const TextElement*>(c->currentList().at(0));
    EXPECT_EQ(edited->labelRect.left, 40);
    EXPECT_EQ(edited->labelRect.top, 30);
    // Four lines need well over three times the height of one. The exact heights depend on the
    // font, so only this bound is checked.
    EXPECT_GT(edited->labelRect.bottom - edited->labelRect.top, 3 * (first.bottom - first.top));
    // What is saved is that box.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("edited.k3d")).toStdString();
    ASSERT_TRUE(writeConstruction(*c, path, 0));
    Construction opened;
    ASSERT_EQ(readConstruction(opened, path), LOAD_READ);
    const auto* back = static_cast<const TextElement*>(opened.currentList().at(0));
    EXPECT_EQ(back->labelRect.bottom, edited->labelRect.bottom);
    EXPECT_EQ(back->labelRect.right, edited->labelRect.right);
}

} // namespace
} // namespace kaln
