/*
 * Turns an element list into numbered text lines and shows them in a dockable list box. The free
 * functions do the text work without any widget: one pass builds the lines, and a matching count
 * leads from a row back to its element. The pane calls them from refresh(), which fills the box
 * and lineTexts_ together. Clicks go the other way, from row to element to signal. Changes of
 * construction, language or the hidden switch all end in refresh().
 */
#include "frame/list_pane.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QShowEvent>

#include "document/construction.h"
#include "model/element_list.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/scene_text.h"

namespace kaln {

namespace {

// A missing name and an empty one both count as unnamed, so name may be dereferenced after a true
// result.
bool hasName(const Element& e) {
    return e.name && !e.name->empty();
}

} // namespace

// Number 3, type text "Line", name "g" and two parents, "A" and an unnamed one, give " 3. Line g [
// A,_ ]".
std::string listLine(const LanguageTable& table, int number, const Element& element) {
    std::string line = " ";
    line += std::to_string(number);
    line += ". ";
    line += typeName(table, element.type);
    if (hasName(element))
        line += " " + *element.name;
    if (element.parentCount > 0) {
        line += " [ ";
        for (int i = 0; i < element.parentCount; ++i) {
            if (i > 0)
                line += ",";
            // parentCount may be larger than the parents vector; the surplus places show "_"
            // instead of reading past its end.
            const Element* p =
                static_cast<std::size_t>(i) < element.parents.size() ? element.parent(i) : nullptr;
            line += p && hasName(*p) ? *p->name : std::string("_");
        }
        line += " ]";
    }
    // The type tag alone decides the cast, so only a CalculatedNumberElement may carry
    // ET_CALCULATED_NUMBER.
    if (element.type == ET_CALCULATED_NUMBER)
        line += " " + static_cast<const CalculatedNumberElement&>(element).expression;
    return line;
}

std::vector<ListPaneLine> listPaneLines(const LanguageTable& table, const ElementList& list,
                                        bool showHidden) {
    std::vector<ListPaneLine> lines;
    int n = 0;
    for (const Element* e = list.head(); e; e = nextSkipping(e)) {
        if (!e->defined)
            continue;
        // Counted before the visibility test: with the second of three elements hidden and not
        // listed, the lines are numbered 1 and 3.
        ++n;
        if (e->visible || showHidden)
            lines.push_back({listLine(table, n, *e), !e->visible});
    }
    return lines;
}

// Has to count as listPaneLines does. Row 0 asks for the first element; a negative row, which
// QListWidget::row() gives for a foreign item, yields null.
Element* listPaneLineElement(const ElementList& list, int line, bool showHidden) {
    return line < 0 ? nullptr : list.nthDefined(line + 1, showHidden);
}

std::string listPaneClipboardText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // " 1. Point A" becomes "1. Point A"; a line that is empty or all spaces still adds its
        // line end.
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos)
            text.append(line, first);
        text += LINE_END;
    }
    return text;
}

ConstructionListPane::ConstructionListPane(QWidget* parent) : QDockWidget(parent) {
    // QMainWindow::saveState() recognises docks by object name, so another name would lose the
    // stored placement.
    setObjectName(QString::number(LIST_PANE_CONTROL_ID));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("constructionList"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    setWidget(list_);

    menu_ = new QMenu(this);
    menu_->setObjectName(QString::number(LIST_PANE_CONTEXT_MENU_ID));
    showHiddenAction_ = menu_->addAction(QString());
    showHiddenAction_->setData(CMD_LIST_VIEW_HIDDEN);
    showHiddenAction_->setCheckable(true);
    copyAction_ = menu_->addAction(QString());
    copyAction_->setData(CMD_LIST_COPY);

    // triggered() has already flipped the check; the switch is the authority.
    connect(showHiddenAction_, &QAction::triggered, this, [this] { toggleShowHidden(); });
    connect(copyAction_, &QAction::triggered, this, [this] { copyAsText(); });
    // A scroll area reports this position in viewport coordinates, so the viewport has to do the
    // mapping.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_->popup(list_->viewport()->mapToGlobal(p)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (Element* e = elementOfItem(item))
            Q_EMIT elementClicked(e);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (Element* e = elementOfItem(item))
            Q_EMIT elementDoubleClicked(e);
    });

    setAppearance(0x00FFFFFF, FontRecord{}, 0);
    // The callback holds this, so the destructor must remove it. The lines contain type names in
    // the old language, hence the refresh after retext().
    languageObserver_ = applicationLanguage().addLoadObserver([this](const LanguageTable&) {
        retext();
        refresh();
    });
    retext();
}

ConstructionListPane::~ConstructionListPane() {
    applicationLanguage().removeLoadObserver(languageObserver_);
}

// The pane borrows the pointer and never deletes the construction.
void ConstructionListPane::setConstruction(Construction* construction) {
    construction_ = construction;
    refresh();
}

void ConstructionListPane::setShowHidden(bool on) {
    showHidden_ = on;
    refresh();
}

void ConstructionListPane::toggleShowHidden() {
    setShowHidden(!showHidden_);
}

void ConstructionListPane::setAppearance(uint32_t background, const FontRecord& font,
                                         uint32_t textColour) {
    background_ = qcolourOf(background);
    text_ = qcolourOf(textColour);
    list_->setFont(fontFromRecord(font));
    applyColours();
}

void ConstructionListPane::setDimmedColour(uint32_t colour) {
    dimmed_ = qcolourOf(colour);
    applyColours();
}

// Each item carries its own foreground, which overrides the palette, so existing items are
// recoloured one by one.
void ConstructionListPane::applyColours() {
    QPalette pal = list_->palette();
    pal.setColor(QPalette::Base, background_);
    pal.setColor(QPalette::Text, text_);
    list_->setPalette(pal);
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setForeground(item->data(Qt::UserRole).toBool() ? dimmed_ : text_);
    }
}

void ConstructionListPane::retext() {
    const LanguageTable& table = applicationLanguage();
    setWindowTitle(QString::fromStdString(table.textOf(TXT_LIST_TITLE)));
    showHiddenAction_->setText(QString::fromStdString(table.textOf(TXT_LIST_VIEW_HIDDEN)));
    copyAction_->setText(QString::fromStdString(table.textOf(TXT_LIST_COPY)));
}

// The check mark is set before the early return, so it follows the switch even while the pane is
// hidden.
void ConstructionListPane::refresh() {
    showHiddenAction_->setChecked(showHidden_);
    if (isHidden())
        return;
    list_->clear();
    // Box and lineTexts_ are emptied and filled together, which keeps row i and text i the same
    // line.
    lineTexts_.clear();
    if (!construction_)
        return;
    for (const ListPaneLine& line :
         listPaneLines(applicationLanguage(), construction_->currentList(), showHidden_)) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.text));
        // The dimmed flag travels with the line so colour changes can redo the foregrounds.
        item->setData(Qt::UserRole, line.dimmed);
        item->setForeground(line.dimmed ? dimmed_ : text_);
        list_->addItem(item);
        lineTexts_.push_back(line.text);
    }
}

// Takes the text from lineTexts_, so it copies what the last refresh put there, not the
// construction's present state.
std::string ConstructionListPane::copyAsText() {
    const std::string text = listPaneClipboardText(lineTexts_);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    }
    return text;
}

void ConstructionListPane::toggleShown() {
    if (isHidden()) {
        show();
        raise();
    } else {
        hide();
        Q_EMIT hiddenByCommand();
    }
}

// isHidden() is already false when this event arrives, so refresh() does not stop at its early
// return.
void ConstructionListPane::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    refresh();
}

// The row is only meaningful with the showHidden_ value the box was filled with, so a change of
// the switch must be followed by a refresh.
Element* ConstructionListPane::elementOfItem(QListWidgetItem* item) const {
    // Looked up in the current list at click time: the list is replaced by every edit, so
    // no element pointer is kept between refreshes.
    if (!construction_ || !item)
        return nullptr;
    return listPaneLineElement(construction_->currentList(), list_->row(item), showHidden_);
}

} // namespace kaln
