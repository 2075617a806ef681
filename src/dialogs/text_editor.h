#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QTextCharFormat>

#include <functional>
#include <optional>
#include <string>

#include "document/app_settings.h"
#include "model/elements/compounds.h"

// The text editor (window 149): a rich-text control (1026) with toolbar 150 (bold, italic,
// underline, font, colour, the Symbol toggle), context menu 151 and OK / Cancel. It edits a
// new text at a click of the text tool or an existing text; accept() stores the control's
// content, written as RTF, as one undo step when its text or formats changed, with the box laid
// out again from the new content; it never creates an empty text.

class QTextEdit;
class QToolBar;
class QToolButton;

namespace kaln {

class Construction;

class TextEditorDialog : public QDialog {
    Q_OBJECT
  public:
    // Toolbar 150 and context menu 151.
    enum Command : int {
        BOLD = 32813,
        ITALIC = 32814,
        UNDERLINE = 32815,
        FONT = 32816,
        COLOUR = 32817,
        SYMBOL = 32837,
        CUT = 32820,
        COPY = 32821,
        PASTE = 32822,
        CLEAR = 32823,
        SELECT_ALL = 32824,
    };
    // What a toggle shows for the selection.
    enum class Toggle { Off, On, Mixed };

    // `text` null: a new text at window pixel (x, y) taking `style`'s size and shape, written
    // in `textFont` (the current "FontEG_txt" setting) until the user picks another.
    TextEditorDialog(Construction& document, Element* text, int x, int y, ElementStyle style,
                     const ColouredFont& textFont, QWidget* parent = nullptr);
    ~TextEditorDialog() override;

    QTextEdit* editor() const { return edit_; }
    Toggle state(int command) const;
    // Runs a toolbar or context-menu command on the selection.
    void runCommand(int command);
    // Whether the last accept() recorded a step.
    bool recordedStep() const { return recorded_; }

    // The colour and font dialogs of the toolbar (Qt's unless a test put its own); an empty
    // result means cancelled.
    std::function<std::optional<QColor>(QColor current, QWidget* parent)> pickColour;
    std::function<std::optional<QFont>(QFont current, QWidget* parent)> pickFont;

    // The character format a font record and its colour give: the face, the size in whole
    // points (the record's pixels are at 96 per inch), weight, italic, underline, strike-out.
    static QTextCharFormat formatOf(const ColouredFont& font);

  public Q_SLOTS:
    void accept() override;

  private:
    void updateToolbar();
    void toggleSymbol();
    void showContextMenu(const QPoint& at);
    int pixelsPerInch() const;

    Construction& document_;
    int position_ = -1;
    int x_ = 0;
    int y_ = 0;
    ElementStyle style_;
    std::string original_; // the edited text as the editor would write it unchanged
    bool recorded_ = false;
    QTextEdit* edit_;
    QToolBar* toolbar_;
};

} // namespace kaln
