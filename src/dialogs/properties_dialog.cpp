/*
 * Edits one element's colour, visibility, name and label, plus size and shape or font and decimals
 * depending on its kind. The constructor selects the element, remembers its position in the list
 * and loads its values into the controls, which hold the changes until OK. accept() compares the
 * controls with the element and, on a difference, edits a copy of the list at that position and
 * commits it. Cancelling, an unchanged OK and plain destruction go through finish() instead, and
 * finished_ keeps a second ending from touching the element.
 */
#include "dialogs/properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>

#include "dialogs/dialog_controls.h"
#include "document/construction.h"
#include "model/catalogue.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/scene_text.h"

namespace kaln {

namespace {

QPixmap colourSwatch(uint32_t colour) {
    QPixmap pixmap(32, 14);
    pixmap.fill(qcolourOf(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the far edges at x + width and y + height, so 31 and 13 put the frame
    // on the last column and row of the 32 by 14 pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return pixmap;
}

// QFontDialog has no text colour: the element's colour stays as it was.
std::optional<PropertiesDialog::FontChoice> qtPickFont(const FontRecord& font, uint32_t colour,
                                                       QWidget* parent) {
    const std::optional<FontRecord> chosen = chooseFontWithQt(font, parent);
    if (!chosen)
        return std::nullopt;
    return PropertiesDialog::FontChoice{*chosen, colour};
}

// Works by exclusion: a kind not named here gets the size list, so a new kind without a size has
// to be added.
bool sizeListApplies(int32_t kind) {
    return !(kind == EK_POLYGON || kind == EK_REGULAR_POLYGON || kind == EK_POLYHEDRON ||
             kind == EK_SPHERE || kind == EK_LOCUS_SURFACE);
}

// Works by inclusion, the other way round from sizeListApplies(): a kind not named here gets a
// disabled, empty shape list.
bool shapeListApplies(int32_t kind) {
    return (kind >= 1 && kind <= 7) || kind == 13;
}

} // namespace

PropertiesDialog::PropertiesDialog(Construction& document, Element& element, QWidget* parent)
    : QDialog(parent), document_(document), element_(element) {
    setObjectName(QStringLiteral("155"));
    pickColour = chooseColourWithQt;
    pickFont = qtPickFont;

    ElementList& list = document_.currentList();
    // Cleared first, so that the edited element is the only one selected.
    list.setSelectionAll(false, ListScope::AllElements);
    element_.selected = 1;
    // The position, not the pointer, finds the element again in the copy accept() makes, because
    // element_ belongs to the list being replaced.
    position_ = list.positionOf(&element_);
    document_.notifyRedraw();

    const int32_t kind = element_.kind;
    // Decides what shapeList_ means for the life of the dialog: decimals when true, the two shapes
    // when false. accept() reads the index back by the same flag.
    isNumber_ = hasFont(kind);
    std::string title = typeName(applicationLanguage(), element_.type);
    if (element_.type == ET_CALCULATED_NUMBER)
        title += ": " + static_cast<const CalculatedNumberElement&>(element_).expression;
    setWindowTitle(QString::fromStdString(title));

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    colourButton_ = new QPushButton(this);
    colourButton_->setObjectName(QStringLiteral("1052"));
    visible_ = new QCheckBox(qtext(TXT_VISIBLE), this);
    visible_->setObjectName(QStringLiteral("1055"));
    fontButton_ = new QPushButton(qtext(TXT_FONT), this);
    fontButton_->setObjectName(QStringLiteral("1060"));
    sizeList_ = new QComboBox(this);
    sizeList_->setObjectName(QStringLiteral("1053"));
    shapeList_ = new QComboBox(this);
    shapeList_->setObjectName(QStringLiteral("1054"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1057"));
    name_->setMaxLength(static_cast<int>(MAX_NAME_LENGTH));
    showName_ = new QCheckBox(qtext(TXT_SHOW_NAME), this);
    showName_->setObjectName(QStringLiteral("1058"));
    auto* nameLabel = new QLabel(qtext(TXT_NAME_LABEL), this);
    nameLabel->setBuddy(name_);
    grid->addWidget(colourButton_, 0, 0);
    grid->addWidget(visible_, 0, 1);
    grid->addWidget(fontButton_, 0, 2);
    grid->addWidget(sizeList_, 1, 0);
    grid->addWidget(shapeList_, 1, 1, 1, 2);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name_, 1);
    grid->addLayout(nameRow, 2, 0, 1, 2);
    grid->addWidget(showName_, 2, 2);
    layout->addLayout(grid);
    addOkCancel(this, layout);
    connect(colourButton_, &QPushButton::clicked, this, &PropertiesDialog::chooseColour);
    connect(fontButton_, &QPushButton::clicked, this, &PropertiesDialog::chooseFont);

    setColour(element_.colour);
    visible_->setChecked(element_.visible != 0);
    name_->setText(QString::fromStdString(element_.name.value_or(std::string())));
    showName_->setChecked(element_.showLabel != 0);

    if (!isNumber_) {
        fontButton_->setEnabled(false);
        if (sizeListApplies(kind)) {
            for (int i = 0; i < 5; ++i)
                sizeList_->addItem(qtext(TXT_SIZE_VERY_SMALL + i));
            // A size outside 0 to 4 shows as the nearest entry, because an index the list lacks
            // would leave nothing selected.
            sizeList_->setCurrentIndex(std::clamp(element_.size, 0, 4));
        } else {
            sizeList_->setEnabled(false);
        }
        if (shapeListApplies(kind)) {
            shapeList_->addItem(qtext(TXT_SHAPE_SOLID));
            shapeList_->addItem(qtext(TXT_SHAPE_FLAT));
            shapeList_->setCurrentIndex(std::clamp(element_.shape, 0, 1));
        } else {
            shapeList_->setEnabled(false);
        }
        return;
    }

    fontButton_->setEnabled(true);
    sizeList_->setEnabled(false);
    // Entry d stands at index d, so accept() can take the index itself as the number of decimals.
    for (int d = 0; d <= 8; ++d)
        shapeList_->addItem(QString::number(d) + QStringLiteral(" dec."));
    int32_t decimals = 0;
    // A coordinates element has its own font, but its decimals are kept in the number element that
    // follows it. Without such a follower the list starts at 0.
    if (kind == EK_COORDINATES) {
        font_ = static_cast<const CoordinatesElement&>(element_).font;
        const Element* x = element_.next();
        if (x && x->kind == EK_NUMBER)
            decimals = static_cast<const NumberElement*>(x)->decimals;
    } else {
        // The cast relies on hasFont() accepting, apart from EK_COORDINATES, only kinds whose
        // elements are NumberElement.
        const auto& number = static_cast<const NumberElement&>(element_);
        font_ = number.font;
        decimals = number.decimals;
    }
    shapeList_->setCurrentIndex(std::clamp(decimals, 0, 8));
}

// Covers a dialog destroyed without OK or Cancel. finish() writes to element_, so in that case the
// element must outlive the dialog.
PropertiesDialog::~PropertiesDialog() {
    if (!finished_)
        finish();
}

void PropertiesDialog::setColour(uint32_t colour) {
    // Keeps the low 24 bits: 0x01112233 becomes 0x112233. accept() masks the element's colour in
    // the same way before it compares the two.
    colour_ = colour & 0x00FFFFFF;
    colourButton_->setIcon(colourSwatch(colour_));
    colourButton_->setIconSize(QSize(32, 14));
}

void PropertiesDialog::chooseColour() {
    if (pickColour)
        if (const std::optional<uint32_t> c = pickColour(colour_, this))
            setColour(*c);
}

void PropertiesDialog::chooseFont() {
    if (!isNumber_ || !pickFont)
        return;
    if (const std::optional<FontChoice> choice = pickFont(font_, colour_, this)) {
        font_ = choice->font;
        setColour(choice->colour);
        // Confirming the picker counts as a change even if the same font comes back, since
        // accept() goes by this flag and does not compare fonts.
        fontChanged_ = true;
    }
}

// Leaves the held list as it was before opening: nothing selected.
void PropertiesDialog::finish() {
    finished_ = true;
    element_.selected = 0;
    document_.notifyRedraw();
}

void PropertiesDialog::accept() {
    if (finished_)
        return;
    const int32_t kind = element_.kind;
    const bool visible = visible_->isChecked();
    const bool showName = showName_->isChecked();
    const std::string nameText = name_->text().toStdString();
    const std::optional<std::string> name =
        nameText.empty() ? std::nullopt : std::optional<std::string>(nameText);
    // A disabled list has no selection: the element keeps its value.
    const int32_t size =
        !isNumber_ && sizeList_->count() > 0 ? sizeList_->currentIndex() : element_.size;
    // For a number the list holds decimals, so its index must not be taken for a shape; the
    // element's own shape is carried through and compares as equal.
    const int32_t shape =
        !isNumber_ && shapeList_->count() > 0 ? shapeList_->currentIndex() : element_.shape;
    const int32_t decimals = isNumber_ ? shapeList_->currentIndex() : 0;

    // The element whose decimals the list edits: the number itself, the number after a coordinates
    // element, or null, in which case decimals are neither compared nor written.
    Element* decimalsHolder = nullptr;
    if (kind == EK_COORDINATES && element_.next() && element_.next()->kind == EK_NUMBER)
        decimalsHolder = element_.next();
    else if (kind == EK_NUMBER)
        decimalsHolder = &element_;

    // The colour is edited as 24 bits, and a name read from a file as empty is no name:
    // neither difference alone is a change.
    const bool colourChanged = colour_ != (element_.colour & 0x00FFFFFFu);
    const bool nameChanged = name.value_or(std::string()) != element_.name.value_or(std::string());
    bool changed = colourChanged || visible != (element_.visible != 0) ||
                   showName != (element_.showLabel != 0) || size != element_.size ||
                   shape != element_.shape || nameChanged || fontChanged_;
    if (decimalsHolder && static_cast<NumberElement*>(decimalsHolder)->decimals != decimals)
        changed = true;

    // A negative position means the element was not found in the list, so there is nothing to edit
    // in a copy and the dialog closes without a step.
    if (!changed || position_ < 0) {
        finish();
        QDialog::accept();
        return;
    }

    // From here on the edits go to the copy; of the current list only the selection mark changes.
    ElementList copy = ElementList::copyList(document_.currentList());
    Element* e = copy.at(position_);
    e->selected = 1;
    // Written only on a real change, so that an unchanged colour keeps the bits above the low 24
    // that the dialog does not show.
    if (colourChanged)
        e->colour = colour_;
    e->visible = visible ? 1 : 0;
    // The parts of these two kinds follow their parent directly in the list and take over its
    // colour and visibility. The test of sub stops the loop if the list ends before the counted
    // number of parts.
    if (kind == EK_REGULAR_POLYGON || kind == EK_POLYHEDRON) {
        Element* sub = e->next();
        for (int k = 0, n = subElementCount(*e); k < n && sub; ++k, sub = sub->next()) {
            sub->colour = e->colour;
            sub->visible = e->visible;
        }
    }
    e->showLabel = showName ? 1 : 0;
    if (!isNumber_) {
        e->size = size;
        e->shape = shape;
    } else {
        // decimalsHolder points into the old list, so its counterpart is found by position: the
        // element's own for a number, one further for the number after a coordinates element.
        if (decimalsHolder)
            static_cast<NumberElement*>(copy.at(position_ + (decimalsHolder == &element_ ? 0 : 1)))
                ->decimals = decimals;
        if (kind == EK_COORDINATES)
            static_cast<CoordinatesElement*>(e)->font = font_;
        else
            static_cast<NumberElement*>(e)->font = font_;
    }
    if (nameChanged)
        e->name = name;
    // Runs after the last edit and before the commit, so the list that becomes current is already
    // computed with the new values.
    copy.recompute(document_.angleUnit);

    // Both lines must come before commitList(): it replaces the list element_ belongs to, and with
    // finished_ set the destructor leaves the element alone.
    finished_ = true;
    element_.selected = 0;
    document_.commitList(std::move(copy));
    recorded_ = true;
    QDialog::accept();
}

void PropertiesDialog::reject() {
    if (!finished_)
        finish();
    QDialog::reject();
}

} // namespace kaln
