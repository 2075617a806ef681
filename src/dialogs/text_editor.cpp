/*
 * Edits the rich text of an existing text element, or makes a new one at a given point. The
 * constructor loads the content or sets the starting format, and only then connects the signals
 * that keep the toolbar in step. Toolbar and context menu both go through runCommand(), which acts
 * on the selection or the typing format and refreshes the buttons from state(). accept() writes
 * the document out, measures its box and commits an edited copy of the list; until then the
 * changes live only in the text field.
 */
#include "dialogs/text_editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "document/construction.h"
#include "model/elements/texts.h"
#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/rich_text.h"
#include "view/scene_text.h"

namespace kaln {

namespace {

const QString SYMBOL_FAMILY = QStringLiteral("Symbol");
const QString PLAIN_FAMILY = QStringLiteral("Arial");

QString familyOf(const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    // QTextCharFormat::fontFamily() takes the first of a list that may be empty.
    return families.isEmpty() ? QString() : families.front();
}

bool isSymbol(const QTextCharFormat& format) {
    // Font names are compared without regard to case. A format without a family gives an empty
    // string and so does not count as Symbol.
    return familyOf(format).compare(SYMBOL_FAMILY, Qt::CaseInsensitive) == 0;
}

bool hasAttribute(int command, const QTextCharFormat& format) {
    switch (command) {
    // Any weight above Medium counts as bold, so a semi-bold 600 lights the button as well as 700.
    case TextEditorDialog::BOLD: return format.fontWeight() > QFont::Medium;
    case TextEditorDialog::ITALIC: return format.fontItalic();
    case TextEditorDialog::UNDERLINE: return format.fontUnderline();
    case TextEditorDialog::SYMBOL: return isSymbol(format);
    default: return false;
    }
}

// The button shows `glyph`, or the first letter of its command's name in the program's
// language when there is none (B, I, U as the language says bold, italic, underline).
struct ToolbarEntry {
    int command;
    TextKey name;
    const char* glyph;
    bool checkable;
};

// The order here is the order of the buttons. A checkable entry needs its case in hasAttribute(),
// or its button would stay off.
constexpr ToolbarEntry TOOLBAR[] = {
    {TextEditorDialog::BOLD, TXT_EDITOR_BOLD, nullptr, true},
    {TextEditorDialog::ITALIC, TXT_EDITOR_ITALIC, nullptr, true},
    {TextEditorDialog::UNDERLINE, TXT_EDITOR_UNDERLINE, nullptr, true},
    {TextEditorDialog::FONT, TXT_EDITOR_FONT, nullptr, false},
    {TextEditorDialog::COLOUR, TXT_EDITOR_COLOUR, "A", false},
    {TextEditorDialog::SYMBOL, TXT_EDITOR_SYMBOL, "\xce\xa3", true},
};

} // namespace

QTextCharFormat TextEditorDialog::formatOf(const ColouredFont& font) {
    const FontRecord& r = font.font;
    // A face name that fills the whole array has no terminator; find() then returns the end and
    // the full length is used.
    const auto end = std::find(r.faceName.begin(), r.faceName.end(), '\0');
    const QString face =
        QString::fromLatin1(r.faceName.data(), static_cast<qsizetype>(end - r.faceName.begin()));
    QTextCharFormat format;
    format.setFontFamilies(QStringList{face.isEmpty() ? PLAIN_FAMILY : face});
    // As the font dialog shows it: 13 pixels at 96 per inch is 10 pt.
    const int pixels = r.height == 0 ? 13 : std::abs(r.height);
    // The sign of the height is dropped, so -16 and 16 both give 16 * 72 / 96 = 12 points.
    format.setFontPointSize(std::max(1L, std::lround(pixels * 72.0 / 96.0)));
    // Zero or less stands for no weight given and becomes Normal; other values are held within 100
    // to 900, so 1000 becomes 900.
    format.setFontWeight(r.weight <= 0 ? QFont::Normal : std::clamp(r.weight, 100, 900));
    format.setFontItalic(r.italic != 0);
    format.setFontUnderline(r.underline != 0);
    format.setFontStrikeOut(r.strikeOut != 0);
    format.setForeground(qcolourOf(font.colour));
    return format;
}

TextEditorDialog::TextEditorDialog(Construction& document, Element* text, int x, int y,
                                   ElementStyle style, const ColouredFont& textFont,
                                   QWidget* parent)
    : QDialog(parent), document_(document), x_(x), y_(y), style_(style) {
    setObjectName(QStringLiteral("149"));
    setWindowTitle(qtext(TXT_TOOL_TEXT));
    setSizeGripEnabled(true);
    pickColour = [](QColor current, QWidget* parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(current, parent);
        // A cancelled colour dialog returns an invalid colour, which is turned into an empty
        // result here.
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    pickFont = [](QFont current, QWidget* parent) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, parent);
        // A cancelled font dialog still returns a font, the one passed in, so only ok tells
        // whether the user chose.
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };

    auto* layout = new QVBoxLayout(this);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("150"));
    for (const ToolbarEntry& entry : TOOLBAR) {
        const QString name = QString::fromStdString(textOf(entry.name));
        QAction* a = toolbar_->addAction(name);
        a->setIconText(entry.glyph ? QString::fromUtf8(entry.glyph) : name.left(1).toUpper());
        a->setToolTip(name);
        // The command number serves as the object name by which updateToolbar() finds the action
        // again.
        a->setObjectName(QString::number(entry.command));
        a->setCheckable(entry.checkable);
        QFont f = a->font();
        f.setBold(entry.command == BOLD);
        f.setItalic(entry.command == ITALIC);
        f.setUnderline(entry.command == UNDERLINE);
        a->setFont(f);
        const int command = entry.command;
        // Captured by value, since the handler runs long after the loop has ended.
        connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
    layout->addWidget(toolbar_);

    edit_ = new QTextEdit(this);
    edit_->setObjectName(QStringLiteral("1026"));
    edit_->setAcceptRichText(true);
    edit_->setContextMenuPolicy(Qt::CustomContextMenu);
    edit_->setMinimumSize(360, 160);
    // The construction's background; text without a colour of its own as the scene draws it.
    const QColor background = qcolourOf(document_.backgroundColour);
    // Changes a copy of the field's palette, so the roles not set here keep their colours.
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, automaticTextColour(background));
    edit_->setPalette(palette);
    layout->addWidget(edit_, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(qtext(TXT_OK), this);
    ok->setObjectName(QStringLiteral("1"));
    auto* cancel = new QPushButton(qtext(TXT_CANCEL), this);
    cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_, &QTextEdit::customContextMenuRequested, this,
            &TextEditorDialog::showContextMenu);

    if (text && text->kind == EK_TEXT) {
        // Kept as a position because accept() edits a copy of the list, where the pointer would
        // not lead to the element. A null pointer or an element of another kind takes the branch
        // for a new text.
        position_ = document_.currentList().positionOf(text);
        readRichText(static_cast<const TextElement*>(text)->content, *edit_->document());
        // What the text and its formats read as, in our own writing: another program's
        // source of the same text differs byte for byte.
        original_ = writeRichText(*edit_->document());
        // Puts the cursor behind the last character, so typing continues the text and the toolbar
        // shows the format there.
        QTextCursor end(edit_->document());
        end.movePosition(QTextCursor::End);
        edit_->setTextCursor(end);
        cancel->setFocus();
    } else {
        const QTextCharFormat start = formatOf(textFont);
        edit_->setCurrentCharFormat(start);
        QTextCursor all(edit_->document());
        all.select(QTextCursor::Document);
        all.setCharFormat(start);
        edit_->setFocus();
    }
    // With neither button default or auto-default, Enter does not close the dialog by way of OK or
    // Cancel.
    ok->setDefault(false);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // Only once the content is in: loading emits cursor changes on a document being built.
    connect(edit_, &QTextEdit::cursorPositionChanged, this, &TextEditorDialog::updateToolbar);
    connect(edit_, &QTextEdit::selectionChanged, this, &TextEditorDialog::updateToolbar);
    // The signals were not connected while the content was loaded, so the first state has to be
    // set by hand.
    updateToolbar();
}

TextEditorDialog::~TextEditorDialog() = default;

int TextEditorDialog::pixelsPerInch() const {
    // Uses the dialog's own screen, then the primary one, and 96 if there is neither. The result
    // is at least 1, so it can serve as a divisor.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY()))) : 96;
}

// Without a selection the answer comes from the format the next typed character would get, and it
// is then On or Off, not Mixed.
TextEditorDialog::Toggle TextEditorDialog::state(int command) const {
    const QTextCursor cursor = edit_->textCursor();
    if (!cursor.hasSelection())
        return hasAttribute(command, edit_->currentCharFormat()) ? Toggle::On : Toggle::Off;
    // Every character of the selection, read one at a time.
    bool any = false;
    bool all = true;
    QTextCursor probe(edit_->document());
    for (int p = cursor.selectionStart(); p < cursor.selectionEnd(); ++p) {
        probe.setPosition(p);
        // charFormat() describes the character before the cursor's position, so the cursor has to
        // end on p + 1 to read character p.
        probe.setPosition(p + 1, QTextCursor::KeepAnchor);
        // Paragraph breaks do not count. A plain break between two bold lines would otherwise make
        // the selection Mixed.
        if (probe.selectedText() == QString(QChar::ParagraphSeparator))
            continue;
        const bool on = hasAttribute(command, probe.charFormat());
        any = any || on;
        all = all && on;
    }
    // One bold and one plain character leave any true and all false, which is Mixed. A selection
    // of nothing but paragraph breaks leaves any false and is Off, although all is still true.
    return all && any ? Toggle::On : any ? Toggle::Mixed : Toggle::Off;
}

void TextEditorDialog::updateToolbar() {
    for (const ToolbarEntry& entry : TOOLBAR) {
        if (!entry.checkable)
            continue;
        QAction* a = toolbar_->findChild<QAction*>(QString::number(entry.command));
        if (!a)
            continue;
        const Toggle t = state(entry.command);
        // setChecked() does not emit triggered, so bringing the button in step does not run its
        // command again.
        a->setChecked(t == Toggle::On);
        // A mixed selection shows its button half pressed.
        if (QWidget* button = toolbar_->widgetForAction(a)) {
            button->setProperty("mixed", t == Toggle::Mixed);
            // The empty style sheet removes the dashed look when the selection is no longer mixed.
            button->setStyleSheet(
                t == Toggle::Mixed ? QStringLiteral("QToolButton { background: palette(midlight);"
                                                    " border: 1px dashed palette(dark); }")
                                   : QString());
        }
    }
}

void TextEditorDialog::runCommand(int command) {
    // Holds just the properties a command sets; merging it leaves the others as they are, so
    // making a word bold keeps its colour and its italics.
    QTextCharFormat change;
    switch (command) {
    case BOLD:
        // A mixed selection counts as not bold: the first click makes it bold throughout and the
        // second makes it normal. Italic and underline follow the same rule.
        change.setFontWeight(state(BOLD) == Toggle::On ? QFont::Normal : QFont::Bold);
        edit_->mergeCurrentCharFormat(change);
        break;
    case ITALIC:
        change.setFontItalic(state(ITALIC) != Toggle::On);
        edit_->mergeCurrentCharFormat(change);
        break;
    case UNDERLINE:
        change.setFontUnderline(state(UNDERLINE) != Toggle::On);
        edit_->mergeCurrentCharFormat(change);
        break;
    case FONT: {
        if (!pickFont)
            break;
        QFont current = edit_->currentCharFormat().font();
        if (const std::optional<QFont> f = pickFont(current, this)) {
            change.setFontFamilies(QStringList{f->family()});
            // pointSizeF() is -1 for a font whose size was given in pixels; 10 points are used
            // then.
            change.setFontPointSize(f->pointSizeF() > 0 ? f->pointSizeF() : 10);
            change.setFontWeight(f->weight());
            change.setFontItalic(f->italic());
            edit_->mergeCurrentCharFormat(change);
        }
        break;
    }
    case COLOUR: {
        if (!pickColour)
            break;
        // Text without a colour of its own gives black here, the colour of a default brush,
        // whatever the field's palette draws it in.
        const QColor current = edit_->currentCharFormat().foreground().color();
        if (const std::optional<QColor> c = pickColour(current, this)) {
            change.setForeground(*c);
            edit_->mergeCurrentCharFormat(change);
        }
        break;
    }
    case SYMBOL: toggleSymbol(); break;
    case CUT: edit_->cut(); break;
    case COPY: edit_->copy(); break;
    case PASTE: edit_->paste(); break;
    case CLEAR: edit_->textCursor().removeSelectedText(); break;
    case SELECT_ALL: edit_->selectAll(); break;
    default: break;
    }
    // A click flips a checkable action before triggered arrives, so the mark is set again from the
    // actual formats. The focus goes back to the text so that typing can continue.
    updateToolbar();
    edit_->setFocus();
}

// The Symbol font shows Greek letters and signs at the codes of Latin letters: the selection's
// characters change into what that font shows there (and back), so that the text reads the
// same whether or not the machine has the font.
void TextEditorDialog::toggleSymbol() {
    // Mixed goes to Symbol, as with the other toggles.
    const bool toSymbol = state(SYMBOL) != Toggle::On;
    QTextCharFormat family;
    family.setFontFamilies(QStringList{toSymbol ? SYMBOL_FAMILY : PLAIN_FAMILY});
    QTextCursor cursor = edit_->textCursor();
    if (!cursor.hasSelection()) {
        // With nothing selected there are no characters to convert; just the family for the text
        // typed next changes.
        edit_->mergeCurrentCharFormat(family);
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Groups the replacements, so that one undo in the text field takes back the whole conversion.
    cursor.beginEditBlock();
    QTextCursor probe(edit_->document());
    // Each character is replaced by exactly one, so positions do not shift: end stays right during
    // the loop, and the same range can be selected again after it.
    for (int p = start; p < end; ++p) {
        probe.setPosition(p);
        probe.setPosition(p + 1, QTextCursor::KeepAnchor);
        const QString s = probe.selectedText();
        // Paragraph breaks are skipped, since replacing them would disturb the division into
        // paragraphs.
        if (s.size() != 1 || s[0] == QChar::ParagraphSeparator)
            continue;
        // Starts from the character's own format and merges the family alone, so size, colour and
        // weight survive the replacement.
        QTextCharFormat format = probe.charFormat();
        format.merge(family);
        const char16_t c = s[0].unicode();
        char16_t replaced = c;
        // Codes from 0x20 to 0xFF have a place in the font's table; 'a' (0x61), for one, becomes
        // alpha. A result of 0 means that the font has nothing to show there, and the character
        // stays.
        if (toSymbol && c >= 0x20 && c < 0x100) {
            const char16_t shown = symbolFontCharacter(static_cast<unsigned char>(c));
            if (shown != 0)
                replaced = shown;
        } else if (!toSymbol) {
            // On the way back only codes from 0x20 to 0x7F are taken. A sign the font holds at a
            // higher code, such as 0xB0, stays the character it is and only changes its family.
            const int code = symbolFontCode(c);
            if (code >= 0x20 && code < 0x80)
                replaced = static_cast<char16_t>(code);
        }
        // insertText() replaces the one character that probe has selected.
        probe.insertText(QString(QChar(replaced)), format);
    }
    cursor.endEditBlock();
    // The range is set anew because the replacements may have moved the cursor's ends; a second
    // click then converts the same characters back.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
}

void TextEditorDialog::showContextMenu(const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("151"));
    const bool selection = edit_->textCursor().hasSelection();
    // The clipboard may offer no data at all, so the pointer is tested before Paste is enabled.
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    struct Item {
        int command;
        TextKey key;
        bool enabled;
    };
    const Item items[] = {
        {CUT, TXT_EDITOR_CUT, selection},
        {COPY, TXT_EDITOR_COPY, selection},
        {PASTE, TXT_EDITOR_PASTE, clip && edit_->canPaste()},
        {CLEAR, TXT_EDITOR_CLEAR, selection},
        {SELECT_ALL, TXT_EDITOR_SELECT_ALL, !edit_->document()->isEmpty()},
    };
    for (const Item& item : items) {
        QAction* a = menu.addAction(QString::fromStdString(textOf(item.key)));
        a->setObjectName(QString::number(item.command));
        a->setEnabled(item.enabled);
        const int command = item.command;
        // The same command numbers as the toolbar's go to runCommand(), so a menu entry also
        // refreshes the buttons and returns the focus.
        connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
    // The requested point is relative to the viewport, not to the field with its frame. exec()
    // returns after the menu has closed, so the menu can live on the stack.
    menu.exec(edit_->viewport()->mapToGlobal(at));
}

void TextEditorDialog::accept() {
    recorded_ = false;
    // An empty text is never made, and emptying one leaves it as it was.
    if (edit_->document()->isEmpty() || edit_->toPlainText().trimmed().isEmpty()) {
        // Spaces and line breaks alone count as empty too, because the plain text is trimmed
        // first.
        QDialog::accept();
        return;
    }
    const std::string rtf = writeRichText(*edit_->document());
    ElementList& current = document_.currentList();
    // The same resolution measures the box and is stored with the element, so the two always
    // belong together.
    const int ppi = pixelsPerInch();
    // The box is laid out from the content, for an edited text as for a new one: the old box
    // would cut the new text to its size.
    const QSize extent = richTextExtent(rtf, ppi);
    if (position_ >= 0) {
        // Both sides come from writeRichText(), so they are equal when neither text nor formats
        // changed, and no step is recorded.
        if (rtf != original_) {
            ElementList copy = ElementList::copyList(current);
            // The pointer and kind are checked before the cast; if either fails, the copy is
            // dropped and the current list stays.
            if (Element* e = copy.at(position_); e && e->kind == EK_TEXT) {
                auto* text = static_cast<TextElement*>(e);
                text->content = rtf;
                text->composedPixelsPerInch = ppi;
                LabelRect& r = text->labelRect;
                // The top left corner stays where it was and the box grows or shrinks to the right
                // and down: with left 40 and an extent of 120, right becomes 160.
                r.right = r.left + extent.width();
                r.bottom = r.top + extent.height();
                // The copy is computed with the new box before it becomes the current list.
                copy.recompute(document_.angleUnit);
                document_.commitList(std::move(copy));
                recorded_ = true;
            }
        }
    } else {
        std::unique_ptr<Element> e = createElement(ET_TEXT, style_.size, style_.shape, 0);
        // If no element could be created nothing is committed, recorded_ stays false and the
        // dialog still closes.
        if (e) {
            auto* text = static_cast<TextElement*>(e.get());
            text->content = rtf;
            text->composedPixelsPerInch = ppi;
            // A new text gets its top left corner at the point handed to the constructor.
            text->labelRect = {x_, y_, x_ + extent.width(), y_ + extent.height()};
            ElementList copy = ElementList::copyList(current);
            // The copy takes over ownership and the new text stands last in it. text points to the
            // same object and is not used after this.
            copy.append(std::move(e));
            copy.recompute(document_.angleUnit);
            document_.commitList(std::move(copy));
            recorded_ = true;
        }
    }
    QDialog::accept();
}

} // namespace kaln
