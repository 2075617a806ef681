#pragma once

#include <QColor>
#include <QDockWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "model/font_record.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;

// The construction list: a dockable pane naming every top-level element of the active
// construction in creation order, one numbered line each with its type, name and parents.
// The pane only reports clicks and double clicks; selecting and editing are the frame's.

namespace kaln {

class Construction;
class Element;
class ElementList;
class LanguageTable;

inline constexpr int LIST_PANE_CONTROL_ID = 123;
inline constexpr int LIST_PANE_CONTEXT_MENU_ID = 147;
inline constexpr int CMD_LIST_PANE = 32799;        // F3: show or hide the pane
inline constexpr int CMD_LIST_VIEW_HIDDEN = 32811; // the pane's own show-hidden switch
inline constexpr int CMD_LIST_COPY = 32812;        // copy the lines as text

// One line: " <number>. <type>[ <name>][ [ <parent>,<parent> ]][ <expression>]". A parent
// without a name shows as "_".
std::string listLine(const LanguageTable& table, int number, const Element& element);

struct ListPaneLine {
    std::string text;
    bool dimmed = false; // the line of a hidden element
};

// The lines of `list`: every defined top-level element is counted, hidden ones included, so
// numbers stay the same whether or not hidden elements are listed; undefined elements get
// neither a line nor a number.
std::vector<ListPaneLine> listPaneLines(const LanguageTable& table, const ElementList& list,
                                        bool showHidden);

// The element shown on line `line` (0-based) of listPaneLines, or null.
Element* listPaneLineElement(const ElementList& list, int line, bool showHidden);

// The platform's line end for text on the clipboard: a paste keeps the lines apart.
#ifdef _WIN32
inline constexpr char LINE_END[] = "\r\n";
#else
inline constexpr char LINE_END[] = "\n";
#endif

// The clipboard form: each line without its leading spaces, followed by the line end.
std::string listPaneClipboardText(const std::vector<std::string>& lines);

class ConstructionListPane : public QDockWidget {
    Q_OBJECT
  public:
    explicit ConstructionListPane(QWidget* parent = nullptr);
    ~ConstructionListPane() override;

    // The construction listed; null lists nothing. The caller sets null before the
    // construction goes away.
    void setConstruction(Construction* construction);
    Construction* construction() const { return construction_; }

    bool showHidden() const { return showHidden_; }
    void setShowHidden(bool on);

    // Background, font and text colour from the settings (colours 0x00BBGGRR).
    void setAppearance(uint32_t background, const FontRecord& font, uint32_t textColour);
    void setDimmedColour(uint32_t colour);
    QColor backgroundColour() const { return background_; }
    QColor textColour() const { return text_; }
    QColor dimmedColour() const { return dimmed_; }

    // Title and menu texts from the language table; also done after every language load.
    void retext();

    // The lines currently in the list box.
    const std::vector<std::string>& lines() const { return lineTexts_; }
    QListWidget* listBox() const { return list_; }
    QMenu* contextMenu() const { return menu_; }
    QAction* showHiddenAction() const { return showHiddenAction_; }
    QAction* copyAction() const { return copyAction_; }

  public Q_SLOTS:
    // Rebuilds the lines from the construction's current list; skipped while the pane is
    // hidden, since showing it refreshes anyway.
    void refresh();
    // Command 32811: invert the switch and refresh.
    void toggleShowHidden();
    // Command 32812: puts the lines on the clipboard and returns that text.
    std::string copyAsText();
    // Command 32799: shows (and so refreshes) or hides the pane.
    void toggleShown();

  Q_SIGNALS:
    void elementClicked(kaln::Element* element);
    void elementDoubleClicked(kaln::Element* element);
    // Hidden by command 32799: the frame gives the focus back to the document window.
    void hiddenByCommand();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Element* elementOfItem(QListWidgetItem* item) const;
    void applyColours();

    Construction* construction_ = nullptr;
    bool showHidden_ = false;
    QListWidget* list_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* showHiddenAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    std::vector<std::string> lineTexts_;
    QColor background_{Qt::white};
    QColor text_{Qt::black};
    QColor dimmed_{128, 128, 128};
    int languageObserver_ = 0;
};

} // namespace kaln
