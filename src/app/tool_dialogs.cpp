/*
 * Builds the dialogs that the tools open and turns their outcome into a number or a change of the
 * construction. The fixed-points and parameter dialogs edit a working copy that stands in as the
 * document's current list while they are open; accepting a change keeps it, anything else puts the
 * held list back. The properties dialog leaves the list's values alone until OK and then commits a
 * changed copy. In these three, finished_ marks that the outcome is settled, so that later closing
 * steps or the destructor do not undo it. QtToolDialogs creates these dialogs on the stack, sizes
 * and runs them, and reads their result afterwards.
 */
#include "app/tool_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/artwork.h"
#include "app/calculator.h"
#include "app/dialog_size.h"
#include "app/language_table.h"
#include "app/message_service.h"
#include "app/text_editor.h"
#include "app/text_keys.h"
#include "expr/expression.h"
#include "expr/number_format.h"
#include "model/catalogue.h"
#include "model/construction.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "view/scene_text.h"

namespace kaln {

namespace {

// OK (1) and Cancel (2) wired to accept and reject.
QPushButton* addOkCancel(QDialog* dialog, QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(qtext(TXT_OK), dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(qtext(TXT_CANCEL), dialog);
    cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Returned so that a caller can hold OK back, as the fixed-points dialog does until a point is
    // placed.
    return ok;
}

QPixmap colourSwatch(uint32_t colour) {
    QPixmap pixmap(32, 14);
    pixmap.fill(qcolourOf(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel pen covers one pixel more than the given width and height, so 31 by 13 frames
    // the whole 32 by 14 swatch.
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

// The kinds listed here have no size choice: the properties dialog leaves their list empty and
// disabled, and its accept() then keeps the element's size.
bool sizeListApplies(int32_t kind) {
    return !(kind == EK_POLYGON || kind == EK_REGULAR_POLYGON || kind == EK_POLYHEDRON ||
             kind == EK_SPHERE || kind == EK_LOCUS_SURFACE);
}

bool shapeListApplies(int32_t kind) {
    return (kind >= 1 && kind <= 7) || kind == 13;
}

} // namespace

// ---- conversions ----------------------------------------------------------------------------

FontRecord recordFromFont(const QFont& font, const FontRecord& base) {
    // Starting from the base record keeps the values of fields that are not set below.
    FontRecord r = base;
    // pixelSize() is -1 for a font given in points; the size is then converted at 96 dots per
    // inch, so 12 points become 12 * 96 / 72 = 16 pixels.
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
    // The height is stored negative and is never 0: 16 pixels become -16.
    r.height = -std::max(1, pixels);
    r.width = 0;
    r.weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
    r.italic = font.italic() ? 1 : 0;
    r.underline = font.underline() ? 1 : 0;
    r.strikeOut = font.strikeOut() ? 1 : 0;
    // Cleared before copying, so that a shorter name leaves no tail of the base record's name
    // behind it.
    r.faceName.fill('\0');
    const QByteArray face = font.family().toLatin1();
    std::copy_n(face.constData(), std::min<qsizetype>(face.size(), 31), r.faceName.begin());
    return r;
}

std::optional<uint32_t> chooseColourWithQt(uint32_t current, QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(qcolourOf(current), parent);
    // Cancelling the colour dialog gives an invalid colour, which is passed on as no choice.
    if (!chosen.isValid())
        return std::nullopt;
    return colourOfQColor(chosen);
}

std::optional<FontRecord> chooseFontWithQt(const FontRecord& start, QWidget* parent) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, fontFromRecord(start), parent);
    // On cancel getFont() returns the font it started with, so only the flag tells a cancelled
    // dialog from an accepted one.
    if (!ok)
        return std::nullopt;
    return recordFromFont(chosen, start);
}

// Writes a value with five significant digits and no trailing zeros: 3.14159 has magnitude 0, gets
// 4 decimals and gives "3.1416"; 0.5 has magnitude -1, gets 5 decimals and is cut from "0.50000"
// to "0.5".
std::string coordinateText(double value) {
    if (!std::isfinite(value))
        return "0";
    // Zero must leave here, because the logarithm below has no finite value for it.
    if (value == 0.0)
        return "0";
    // Fixed notation, so that the text reads back through the expression evaluator.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, 4 - magnitude);
    // From 10000 upwards there are no decimals left to drop, so the integer part itself is
    // rounded: 123456.7 has magnitude 5, the unit is 10 and the text is "123460".
    if (decimals == 0) {
        const double unit = std::pow(10.0, magnitude - 4);
        value = std::round(value / unit) * unit;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::min(decimals, 40), value);
    std::string s = buffer;
    // Zeros are stripped only behind a decimal point; otherwise "123460" would shrink to "12346".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    // A tiny negative value such as -1e-50 prints as forty zero decimals and is stripped to "-0".
    if (s == "-0")
        s = "0";
    return s;
}

// ---- sides dialog ---------------------------------------------------------------------------

SideCountDialog::SideCountDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("176"));
    setWindowTitle(qtext(TXT_TOOL_REGULAR_POLYGON));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qtext(TXT_NUMBER_OF_SIDES), this));
    list_ = new QComboBox(this);
    // The resource gives this list no id of its own.
    list_->setObjectName(QStringLiteral("sideCount"));
    for (int n = MIN_SIDE_COUNT; n <= MAX_SIDE_COUNT; ++n)
        list_->addItem(QString::number(n), n);
    // Looked up by value, so the preselected 6 does not depend on where the range of the list
    // starts.
    list_->setCurrentIndex(list_->findData(6));
    row->addWidget(list_);
    layout->addLayout(row);
    addOkCancel(this, layout);
}

int32_t SideCountDialog::sideCount() const {
    const int n = list_->currentData().toInt();
    // Without a selection the data converts to 0; the clamp keeps the result within the allowed
    // range even then.
    return std::clamp(n, MIN_SIDE_COUNT, MAX_SIDE_COUNT);
}

// ---- solid dialog ---------------------------------------------------------------------------

namespace {
// The controls showing the five solids' pictures, tetrahedron to icosahedron.
constexpr int SOLID_PICTURES[5] = {179, 180, 183, 181, 182};
} // namespace

SolidDialog::SolidDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("178"));
    setWindowTitle(qtext(TXT_TOOL_POLYHEDRON));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // Index i ties together the picture, the text key, the object name and the button id of one
    // solid. The five type-name keys must therefore be consecutive, and solidType() relies on the
    // ids.
    for (int i = 0; i < 5; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QString::number(SOLID_PICTURES[i]));
        picture->setPixmap(icon(i));
        auto* toggle = new QPushButton(qtext(TXT_TYPE_TETRAHEDRON + i), this);
        toggle->setObjectName(QString::number(1106 + i));
        toggle->setCheckable(true);
        group_->addButton(toggle, i);
        grid->addWidget(picture, i, 0);
        grid->addWidget(toggle, i, 1);
    }
    // Checking one button now means there is always an answer: in an exclusive group a click
    // cannot uncheck the checked button.
    group_->button(0)->setChecked(true);
    layout->addLayout(grid);
    addOkCancel(this, layout);
}

int32_t SolidDialog::solidType() const {
    const int i = std::clamp(group_->checkedId(), 0, 4);
    // The solid types lie five apart: button 2, the octahedron, gives ET_TETRAHEDRON + 10.
    return ET_TETRAHEDRON + 5 * i;
}

QPixmap SolidDialog::icon(int i, int size) {
    // An index outside 0 to 4 gets the picture of the nearest end instead of reading past the
    // table.
    return dialogPicture(SOLID_PICTURES[std::clamp(i, 0, 4)], size);
}

// ---- fixed-points dialog ------------------------------------------------------------------

FixedPointsDialog::FixedPointsDialog(Construction& document, Element* point,
                                     ElementStyle pointStyle, QWidget* parent)
    : QDialog(parent), document_(document), pointStyle_(pointStyle) {
    setObjectName(QStringLiteral("153"));
    // Only an existing free or fixed point is edited; with no point, or one of another type, the
    // dialog adds new fixed points.
    editing_ = point && (point->type == ET_FREE_POINT || point->type == ET_FIXED_POINT);
    setWindowTitle(qtext(editing_ ? TXT_POINT_COORDINATES_TITLE : TXT_TOOL_FIXED_POINTS));

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    static const char* const LABELS[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::number(1047 + i));
        grid->addWidget(new QLabel(QString::fromLatin1(LABELS[i]), this), i, 0);
        grid->addWidget(fields_[i], i, 1);
    }
    layout->addLayout(grid);
    auto* apply = new QPushButton(qtext(TXT_PLACE_POINT), this);
    apply->setObjectName(QStringLiteral("1046"));
    layout->addWidget(apply);
    ok_ = addOkCancel(this, layout);
    // OK waits for a point to be placed.
    ok_->setEnabled(false);
    ok_->setDefault(false);
    // Return in a coordinate field thus places the point instead of closing the dialog.
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, [this] { applyPoint(); });

    ElementList& current = document_.currentList();
    // The position must be taken before the working copy is made: the given pointer belongs to the
    // held list, and the position is what finds its counterpart in the copy.
    const int position = editing_ ? current.positionOf(point) : -1;
    if (editing_) {
        const Vec3 p = static_cast<const PointElement*>(point)->position;
        const double v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i)
            fields_[i]->setText(QString::fromStdString(coordinateText(v[i])));
    }
    // accept() compares the fields with these texts to tell whether anything was edited. They are
    // empty when a new point is to be added.
    for (int i = 0; i < 3; ++i)
        startTexts_[i] = fields_[i]->text();

    // From here on currentList() is the working copy, so the point is fetched again from it.
    working_ = std::make_unique<WorkingCopy>(document_);
    if (editing_)
        workingPoint_ = document_.currentList().at(position);
    // If the copy has no element at that position, the dialog goes on in adding mode rather than
    // use a null pointer.
    if (editing_ && !workingPoint_)
        editing_ = false;
    document_.notifyRedraw();
}

// Without accept() the working copy's destructor puts the held list back.
FixedPointsDialog::~FixedPointsDialog() = default;

bool FixedPointsDialog::applyPoint() {
    double v[3];
    // All three fields are evaluated before the list is touched, so a bad entry changes nothing;
    // the first one that fails gets the focus with its text selected.
    for (int i = 0; i < 3; ++i) {
        const std::string text = fields_[i]->text().toStdString();
        if (!evaluateExpression(text, document_.angleUnit, v[i])) {
            messages().show(textOf(TXT_COORDINATE_NOT_EVALUATED), MessageService::Icon::Error);
            fields_[i]->setFocus();
            fields_[i]->selectAll();
            return false;
        }
    }
    ElementList& working = document_.currentList();
    // When editing, each press moves the same point. When adding, each press appends another fixed
    // point in the default point style, so one visit can place several.
    if (editing_) {
        static_cast<PointElement*>(workingPoint_)->position = {v[0], v[1], v[2]};
    } else {
        std::unique_ptr<Element> e =
            createElement(ET_FIXED_POINT, pointStyle_.size, pointStyle_.shape, pointStyle_.colour);
        static_cast<PointElement*>(e.get())->position = {v[0], v[1], v[2]};
        workingPoint_ = working.append(std::move(e));
        pointAdded_ = true;
    }
    // Elements that depend on the point have to follow it before the redraw shows them.
    working.recompute(document_.angleUnit);
    document_.notifyRedraw();
    ok_->setEnabled(true);
    return true;
}

void FixedPointsDialog::accept() {
    if (finished_)
        return;
    // An added point counts as a change by itself, whatever the fields contain now.
    bool changed = pointAdded_;
    // Texts are compared, not values. A point at 1.234567 is shown as 1.2346; placing it with
    // untouched fields moves the working point to the rounded value, but OK then sees no change
    // and the exact position comes back.
    for (int i = 0; i < 3; ++i)
        changed = changed || fields_[i]->text() != startTexts_[i];
    // OK stays disabled until a point was placed: before that it means nothing.
    if (!ok_->isEnabled())
        changed = false;
    if (!changed) {
        // OK without a change ends like Cancel, so the held list returns and the result is not
        // Accepted.
        reject();
        return;
    }
    finished_ = true;
    working_->keep();
    QDialog::accept();
}

void FixedPointsDialog::reject() {
    if (!finished_) {
        finished_ = true;
        // The pointer leads into the working list, so it is dropped before that list is given up.
        workingPoint_ = nullptr;
        working_->restore();
    }
    QDialog::reject();
}

// ---- properties dialog ----------------------------------------------------------------------

PropertiesDialog::PropertiesDialog(Construction& document, Element& element, QWidget* parent)
    : QDialog(parent), document_(document), element_(element) {
    setObjectName(QStringLiteral("155"));
    // Both pickers are replaceable functions; chooseColour() and chooseFont() do nothing when
    // theirs is empty.
    pickColour = chooseColourWithQt;
    pickFont = qtPickFont;

    ElementList& list = document_.currentList();
    // While the dialog is open the edited element is the only selected one. Its position is
    // remembered because accept() has to find the same element in a copy of the list.
    list.setSelectionAll(false, ListScope::AllElements);
    element_.selected = 1;
    position_ = list.positionOf(&element_);
    document_.notifyRedraw();

    const int32_t kind = element_.kind;
    // Coordinates count here as well as numbers. For them the shape list offers decimals, so code
    // reading that list must check this flag first.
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
            // The list index is the stored size, 0 for very small to 4 for very large, and the
            // text keys follow the same order.
            for (int i = 0; i < 5; ++i)
                sizeList_->addItem(qtext(TXT_SIZE_VERY_SMALL + i));
            sizeList_->setCurrentIndex(std::clamp(element_.size, 0, 4));
        } else {
            sizeList_->setEnabled(false);
        }
        if (shapeListApplies(kind)) {
            // The order matters because the index is stored as the shape: solid is 0 and flat is
            // 1, although their text keys run the other way round.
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
    for (int d = 0; d <= 8; ++d)
        shapeList_->addItem(QString::number(d) + QStringLiteral(" dec."));
    int32_t decimals = 0;
    if (kind == EK_COORDINATES) {
        font_ = static_cast<const CoordinatesElement&>(element_).font;
        // A coordinates element takes the decimals shown here from the number element that follows
        // it in the list.
        const Element* x = element_.next();
        if (x && x->kind == EK_NUMBER)
            decimals = static_cast<const NumberElement*>(x)->decimals;
    } else {
        const auto& number = static_cast<const NumberElement&>(element_);
        font_ = number.font;
        decimals = number.decimals;
    }
    shapeList_->setCurrentIndex(std::clamp(decimals, 0, 8));
}

PropertiesDialog::~PropertiesDialog() {
    // Covers a dialog destroyed without OK or Cancel; the element would otherwise stay selected.
    if (!finished_)
        finish();
}

void PropertiesDialog::setColour(uint32_t colour) {
    // Only the lower 24 bits are edited; accept() masks the element's colour in the same way
    // before comparing.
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
        // Accepting the font dialog counts as a change even if the same font was picked, since the
        // fonts are not compared.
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
    // An empty field means no name, which is stored as nullopt and not as an empty string.
    const std::optional<std::string> name =
        nameText.empty() ? std::nullopt : std::optional<std::string>(nameText);
    // A disabled list has no selection: the element keeps its value.
    const int32_t size =
        !isNumber_ && sizeList_->count() > 0 ? sizeList_->currentIndex() : element_.size;
    const int32_t shape =
        !isNumber_ && shapeList_->count() > 0 ? shapeList_->currentIndex() : element_.shape;
    const int32_t decimals = isNumber_ ? shapeList_->currentIndex() : 0;

    // The element whose decimals the list edits: the number itself, or the number after a
    // coordinates element. It stays null for everything else.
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

    // Without a change, or with an element that was not in the current list, OK closes the dialog
    // and commits nothing.
    if (!changed || position_ < 0) {
        finish();
        QDialog::accept();
        return;
    }

    // The edits go into a full copy, so the held list keeps its values; position_ leads to the
    // element's counterpart in the copy.
    ElementList copy = ElementList::copyList(document_.currentList());
    Element* e = copy.at(position_);
    e->selected = 1;
    // Written only on a change, so the bits above the 24 edited ones survive when something else
    // was altered.
    if (colourChanged)
        e->colour = colour_;
    e->visible = visible ? 1 : 0;
    if (kind == EK_REGULAR_POLYGON || kind == EK_POLYHEDRON) {
        // Sub-elements directly follow their polygon or polyhedron and must match its colour and
        // visibility. The loop also ends at the end of the list, should it come before the
        // expected count.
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
        if (decimalsHolder)
            static_cast<NumberElement*>(copy.at(position_ + (decimalsHolder == &element_ ? 0 : 1)))
                ->decimals = decimals;
        if (kind == EK_COORDINATES)
            static_cast<CoordinatesElement*>(e)->font = font_;
        else
            static_cast<NumberElement*>(e)->font = font_;
    }
    // Skipped when nothing changed, so that a name stored as an empty string is not turned into a
    // missing one.
    if (nameChanged)
        e->name = name;
    copy.recompute(document_.angleUnit);

    // Set before the commit so that the destructor will not call finish() and write to element_
    // again. The old element is deselected here, while its counterpart in the copy stays selected.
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

// ---- parameter dialog -----------------------------------------------------------------------

namespace {

// A number's name as a title: without blanks at the ends and without one trailing "=".
std::string titleName(const std::optional<std::string>& name) {
    std::string s = name.value_or(std::string());
    auto trim = [&s] {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        std::size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        s.erase(0, i);
    };
    // Trimmed on both sides of removing the sign: " t = " becomes "t =", then "t ", then "t". Only
    // one sign goes, so "a==" gives "a=".
    trim();
    if (!s.empty() && s.back() == '=')
        s.pop_back();
    trim();
    return s;
}

int sliderPosition(double value, double min, double max) {
    const double range = std::fabs(max - min);
    // Written as a negated comparison so that a NaN range is caught together with an empty one;
    // both put the slider at 0.
    if (!(range > 0.0) || !std::isfinite(range))
        return 0;
    // The position is the value's share of the range: 2.5 between 0 and 10 lies at a quarter of
    // SLIDER_STEPS.
    const double p = ParameterDialog::SLIDER_STEPS * (std::fabs(value - min) / range);
    if (!std::isfinite(p))
        return 0;
    // Limited before the cast, because converting a double that does not fit into an int is
    // undefined. The slider then bounds the result to its own range.
    return static_cast<int>(std::clamp(p, -1.0e9, 1.0e9));
}

// The sweep button shows what a press does: play, or stop while it runs.
const QString PLAY_SIGN = QStringLiteral("\u25B6");
const QString STOP_SIGN = QStringLiteral("\u25A0");

} // namespace

ParameterDialog::ParameterDialog(Construction& document, Element& parameter, QWidget* parent)
    : QDialog(parent), document_(document) {
    setObjectName(QStringLiteral("166"));
    ElementList& list = document_.currentList();
    list.setSelectionAll(false, ListScope::AllElements);
    // Taken while the parameter's own list is still current; below, it finds the counterpart in
    // the working copy.
    const int position = list.positionOf(&parameter);
    document_.notifyRedraw();

    // "Parameter : t"; an unnamed parameter's title is the word alone.
    const std::string name = titleName(parameter.name);
    setWindowTitle(name.empty() ? qtext(TXT_PARAMETER_TITLE)
                                : qtext(TXT_PARAMETER_TITLE) + QStringLiteral(" : ") +
                                      QString::fromStdString(name));

    auto* row = new QHBoxLayout(this);
    // fields_, touched_ and startTexts_ all use the order value, minimum, maximum. The object
    // names do not ascend in that order, so the ids must not be sorted.
    static const int IDS[3] = {1077, 1079, 1078};
    for (int i = 0; i < 3; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::number(IDS[i]));
        fields_[i]->installEventFilter(this);
    }
    fields_[0]->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fields_[0]->setMinimumWidth(90);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("1080"));
    slider_->setRange(0, SLIDER_STEPS);
    slider_->setMinimumWidth(260);
    play_ = new QPushButton(PLAY_SIGN, this);
    // The sweep button is ours: the resource has no id for it.
    play_->setObjectName(QStringLiteral("play"));
    play_->setCheckable(true);
    play_->setFixedWidth(32);
    auto* ok = new QPushButton(qtext(TXT_OK), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(qtext(TXT_CANCEL), this);
    cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(fields_[0]);
    row->addWidget(play_);
    row->addWidget(slider_, 1);
    row->addWidget(fields_[1]);
    row->addWidget(fields_[2]);
    row->addWidget(cancel);
    row->addWidget(ok);
    fields_[1]->setMaximumWidth(70);
    fields_[2]->setMaximumWidth(70);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(play_, &QPushButton::clicked, this, &ParameterDialog::toggleSweep);
    timer_ = new QTimer(this);
    timer_->setInterval(SWEEP_TICK_MS);
    // Each tick counts as SWEEP_TICK_MS however late it arrives, so a slow redraw slows the sweep
    // instead of making it jump.
    connect(timer_, &QTimer::timeout, this, [this] { advanceSweep(SWEEP_TICK_MS); });

    copy_ = std::make_unique<WorkingCopy>(document_);
    // parameter_ points into the working copy, never into the held list. It stays null if the
    // element is not found or is no parameter, and the slider and sweep button are then disabled.
    Element* working = position >= 0 ? document_.currentList().at(position) : nullptr;
    if (working && working->type == ET_PARAMETER)
        parameter_ = static_cast<ParameterElement*>(working);

    const double value = parameter_ ? parameter_->value : 0.0;
    const double min = parameter_ ? parameter_->min : 0.0;
    const double max = parameter_ ? parameter_->max : 0.0;
    const double shown[3] = {value, min, max};
    for (int i = 0; i < 3; ++i) {
        // Filled before textChanged is connected, so the initial texts do not count as typing.
        fields_[i]->setText(QString::fromStdString(formatNumber(shown[i], 2)));
        startTexts_[i] = fields_[i]->text();
        // Typing (or a test setting the text) counts as touching; the slider's own updates
        // of the value field do not.
        connect(fields_[i], &QLineEdit::textChanged, this, [this, i] {
            if (!fromSlider_)
                touched_[i] = true;
        });
    }
    {
        // Placing the slider must not run sliderMoved(), which would shift the value onto the
        // slider's grid and mark it as changed just by opening the dialog.
        const QSignalBlocker block(slider_);
        slider_->setValue(sliderPosition(value, min, max));
    }
    connect(slider_, &QSlider::valueChanged, this, &ParameterDialog::sliderMoved);
    if (!parameter_) {
        slider_->setEnabled(false);
        play_->setEnabled(false);
    }
}

ParameterDialog::~ParameterDialog() {
    stopSweep();
    // Without accept() the working copy's destructor puts the held list back.
    parameter_ = nullptr;
}

bool ParameterDialog::eventFilter(QObject* watched, QEvent* event) {
    // Gaining the focus marks a field as touched even without typing. sliderMoved() then takes a
    // limit from its text, while accept() also requires that the text differs.
    if (event->type() == QEvent::FocusIn)
        for (int i = 0; i < 3; ++i)
            if (watched == fields_[i])
                touched_[i] = true;
    return QDialog::eventFilter(watched, event);
}

void ParameterDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred over the document window, at its lower edge.
    if (QWidget* p = parentWidget()) {
        // The dialog is a window of its own and is moved in screen coordinates, so the parent's
        // corner is mapped to them first.
        const QRect area(p->mapToGlobal(QPoint(0, 0)), p->size());
        const QSize size = frameSize();
        move(area.center().x() - size.width() / 2, area.bottom() - size.height() - 8);
    }
}

void ParameterDialog::sliderMoved(int position) {
    if (!parameter_ || finished_)
        return;
    // Limits typed but not yet accepted already steer the slider; a text that cannot be evaluated
    // leaves the stored limit in use.
    double lo = parameter_->min;
    double hi = parameter_->max;
    double v = 0.0;
    if (touched_[1] && evaluateExpression(fields_[1]->text().toStdString(), document_.angleUnit, v))
        lo = v;
    if (touched_[2] && evaluateExpression(fields_[2]->text().toStdString(), document_.angleUnit, v))
        hi = v;
    // Counted from the smaller limit: halfway between 0 and 10 gives 5, and the left end gives 0
    // even if the limits were entered as 10 and 0.
    const double value = position * std::fabs(hi - lo) / SLIDER_STEPS + std::min(lo, hi);
    // Keeps the textChanged handler from taking this update for typing.
    fromSlider_ = true;
    fields_[0]->setText(QString::fromStdString(formatNumber(value, 2)));
    fromSlider_ = false;
    // The slider's value wins over what was typed in the value field before.
    touched_[0] = false;
    // With the start text renewed, accept() does not read the formatted text back, and the
    // parameter keeps the value computed here.
    startTexts_[0] = fields_[0]->text();
    parameter_->value = value;
    moved_ = true;
    // Dependent elements follow at once, but only in the working copy; Cancel discards all of it.
    document_.currentList().recompute(document_.angleUnit);
    document_.notifyRedraw();
}

bool ParameterDialog::sweeping() const {
    return timer_->isActive() || play_->isChecked();
}

void ParameterDialog::toggleSweep() {
    // The timer decides, not the button's state: a click has already toggled the checkable button
    // by the time this runs.
    if (timer_->isActive()) {
        stopSweep();
        return;
    }
    if (!parameter_)
        return;
    // Start from where the slider is, going up (down from the top end).
    const int p = std::clamp(slider_->value(), 0, SLIDER_STEPS);
    // The phase runs from 0 to SWEEP_MS on the way up and on to twice that on the way down. At the
    // top end it starts at SWEEP_MS, the turning point.
    sweepPhase_ = p >= SLIDER_STEPS ? SWEEP_MS : p * SWEEP_MS / SLIDER_STEPS;
    play_->setChecked(true);
    play_->setText(STOP_SIGN);
    timer_->start();
}

void ParameterDialog::stopSweep() {
    timer_->stop();
    play_->setChecked(false);
    play_->setText(PLAY_SIGN);
}

void ParameterDialog::advanceSweep(int ms) {
    if (!parameter_ || finished_)
        return;
    sweepPhase_ = (sweepPhase_ + std::max(0, ms)) % (2 * SWEEP_MS);
    // Folds the phase into a position: at 1.25 * SWEEP_MS the result is 0.75 * SWEEP_MS, three
    // quarters of the way up and falling. The product below is widened so that it cannot overflow
    // an int.
    const int up = sweepPhase_ <= SWEEP_MS ? sweepPhase_ : 2 * SWEEP_MS - sweepPhase_;
    const int position = static_cast<int>(static_cast<long long>(up) * SLIDER_STEPS / SWEEP_MS);
    // setValue() signals only a real change, and that signal is what reaches sliderMoved() in the
    // other branch.
    if (position == slider_->value())
        sliderMoved(position); // keeps the value on the slider's grid even when unchanged
    else
        slider_->setValue(position);
}

void ParameterDialog::accept() {
    if (finished_)
        return;
    // Stopped first, so that the sweep no longer moves the value while the fields are read.
    stopSweep();
    bool changed = moved_;
    if (parameter_) {
        double* targets[3] = {&parameter_->value, &parameter_->min, &parameter_->max};
        for (int i = 0; i < 3; ++i) {
            double v = 0.0;
            // A field is applied only if it was touched, differs from its start text and can be
            // evaluated. An invalid entry is passed over without a message and the old number
            // stays.
            if (touched_[i] && fields_[i]->text() != startTexts_[i] &&
                evaluateExpression(fields_[i]->text().toStdString(), document_.angleUnit, v)) {
                *targets[i] = v;
                changed = true;
            }
        }
    }
    finished_ = true;
    if (changed && parameter_) {
        document_.currentList().recompute(document_.angleUnit);
        copy_->keep();
        recorded_ = true;
    } else {
        // OK without a change puts the held list back, so nothing is kept, yet the dialog still
        // ends as accepted.
        copy_->restore();
    }
    parameter_ = nullptr;
    QDialog::accept();
}

void ParameterDialog::reject() {
    stopSweep();
    if (!finished_) {
        finished_ = true;
        // Cleared before the working list it points into is given up.
        parameter_ = nullptr;
        copy_->restore();
    }
    QDialog::reject();
}

// ---- QtToolDialogs --------------------------------------------------------------------------

QtToolDialogs::QtToolDialogs(QWidget* parent) : parent_(parent) {}

bool QtToolDialogs::run(QDialog& dialog, Sizing sizing) {
    fitToContentsAndTitle(dialog, sizing);
    // A runner, when set, takes the place of exec(). The outcome is therefore read from the dialog
    // itself, which works for both ways.
    if (runner_)
        runner_(dialog);
    else
        dialog.exec();
    return dialog.result() == QDialog::Accepted;
}

std::optional<int32_t> QtToolDialogs::askSideCount() {
    SideCountDialog dialog(parent_);
    if (!run(dialog))
        return std::nullopt;
    return dialog.sideCount();
}

std::optional<int32_t> QtToolDialogs::askSolid() {
    SolidDialog dialog(parent_);
    if (!run(dialog))
        return std::nullopt;
    return dialog.solidType();
}

void QtToolDialogs::runFixedPointsDialog(Construction& document, Element* point) {
    // The defaults are asked for at each opening, so a change to them applies to the next dialog;
    // without a provider the standard ones serve.
    const ToolDefaults defaults = defaults_ ? defaults_() : ToolDefaults::standard();
    FixedPointsDialog dialog(document, point, defaults.of(EK_POINT), parent_);
    run(dialog);
}

void QtToolDialogs::editProperties(Construction& document, Element& element) {
    PropertiesDialog dialog(document, element, parent_);
    run(dialog);
}

void QtToolDialogs::editText(Construction& document, Element& text) {
    if (text.kind != EK_TEXT)
        return;
    const ToolDefaults defaults = defaults_ ? defaults_() : ToolDefaults::standard();
    // The text already exists, so position and style are left empty here; newText() passes them
    // together with a null element.
    TextEditorDialog dialog(document, &text, 0, 0, {}, {defaults.textFont, defaults.textColour},
                            parent_);
    run(dialog, Sizing::Resizable);
}

void QtToolDialogs::newText(Construction& document, int x, int y) {
    const ToolDefaults defaults = defaults_ ? defaults_() : ToolDefaults::standard();
    TextEditorDialog dialog(document, nullptr, x, y, defaults.of(EK_TEXT),
                            {defaults.textFont, defaults.textColour}, parent_);
    run(dialog, Sizing::Resizable);
}

void QtToolDialogs::editParameter(Construction& document, Element& parameter) {
    if (parameter.type != ET_PARAMETER)
        return;
    // The parent decides where the dialog appears, since showEvent() places it at the lower edge
    // of its parent; the document window is preferred for that.
    QWidget* over = documentWindow_ ? documentWindow_() : nullptr;
    ParameterDialog dialog(document, parameter, over ? over : parent_);
    run(dialog);
}

void QtToolDialogs::openCalculator(Construction& document, bool parameterMode, Element* number) {
    if (!calculator_)
        return;
    calculator_->open(document, parameterMode, number);
    // Sized again at each opening: the two modes have titles of different lengths.
    fitToContentsAndTitle(*calculator_);
    // Shown through the message service and not through run(), so no result is read here.
    messages().showCalculator(*calculator_);
}

void QtToolDialogs::pickNumber(Element& number) {
    // A picked number is passed on only while the calculator has a document; otherwise the pick
    // has no effect.
    if (calculator_ && calculator_->document())
        calculator_->pickNumber(number);
}

void QtToolDialogs::showError(int32_t textKey) {
    messages().show(textOf(textKey), MessageService::Icon::Error);
}

} // namespace kaln
