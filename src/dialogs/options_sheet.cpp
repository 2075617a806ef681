/*
 * Builds the options dialog and carries values between its controls and two stores: the program's
 * settings and the active document. A page is filled from the stores when it is first shown, and
 * from then on edits stay in its controls and private copies. OK makes the loaded pages write
 * their values back, then reports the change and redraws the document; Cancel drops the edits.
 * Where a value exists in both stores, the document's is shown, and an "apply to new documents"
 * tick decides which store receives it. Without a document the settings are used, and controls
 * that need one are disabled.
 */
#include "dialogs/options_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/scene_text.h"

namespace kaln {

namespace {

// The number becomes the object name as text, so findChild() can locate control 1041 under "1041".
// Returns the widget to let creation and naming stand in one expression.
template <class W> W* named(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

QLabel* label(int id, int32_t key, QWidget* parent) {
    return named(new QLabel(qtext(key), parent), id);
}

QComboBox* combo(int id, QWidget* parent) {
    auto* box = named(new QComboBox(parent), id);
    // Lets the preferred width follow the longest entry, also after the list is filled again.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Clearing moves the current index to -1 and the first added item moves it to 0, each with a
// signal. Once handlers are connected, the caller has to hold them off while filling.
void fillTexts(QComboBox* box, std::initializer_list<int32_t> keys) {
    box->clear();
    for (int32_t key : keys)
        box->addItem(qtext(key));
}

constexpr int DEFAULTS_BUTTON_ID = 125;

// The position in this list is the stored size: row 2, medium, is saved as 2. Reordering would
// change the meaning of stored values.
constexpr std::initializer_list<int32_t> SIZE_KEYS = {
    TXT_SIZE_VERY_SMALL, TXT_SIZE_SMALL, TXT_SIZE_MEDIUM, TXT_SIZE_LARGE, TXT_SIZE_VERY_LARGE};
constexpr std::initializer_list<int32_t> SHAPE_KEYS = {TXT_SHAPE_SOLID, TXT_SHAPE_FLAT};
// Same order as fonts_: texts 0, numbers 1, names 2. Row 2 is also tested by number in the
// handlers below.
constexpr std::initializer_list<int32_t> FONT_KEYS = {TXT_FONT_TEXTS, TXT_FONT_NUMBERS,
                                                      TXT_FONT_NAMES};

} // namespace

// Commas become points first, so both decimal signs reach the parser in one form. An empty text or
// "abc" parses as 0 and "-3" as -3; all of them come back as the lower limit 0.01.
double axesLengthFromText(const std::string& text) {
    std::string s = text;
    std::replace(s.begin(), s.end(), ',', '.');
    const double v = std::strtod(s.c_str(), nullptr);
    return v < 0.01 ? 0.01 : v;
}

// Eight significant digits without trailing zeros: 1.0 is shown as "1". A longer value is
// therefore rounded in the field, which CProp3Opc::load() has to allow for.
std::string axesLengthText(double length) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.8g", length);
    return buffer;
}

// ---- ColourButton

ColourButton::ColourButton(OptionsHost& frame, int id, QWidget* parent)
    : QPushButton(parent), frame_(frame) {
    setObjectName(QString::number(id));
    setColour(0);
    connect(this, &QPushButton::clicked, this, &ColourButton::choose);
}

// Changes the swatch without emitting colourChosen, so a page can fill the button without its own
// handler writing the value back.
void ColourButton::setColour(uint32_t colour) {
    colour_ = colour;
    QPixmap swatch(36, 14);
    swatch.fill(qcolourOf(colour));
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

// An empty result means no choice was made: the colour stays and no signal goes out. Picking the
// same colour again does emit.
void ColourButton::choose() {
    if (const std::optional<uint32_t> chosen = frame_.chooseColour(colour_)) {
        setColour(*chosen);
        Q_EMIT colourChosen(*chosen);
    }
}

// ---- OptionsPage

OptionsPage::OptionsPage(OptionsHost& frame, const char* name, QWidget* parent)
    : QWidget(parent), frame_(frame) {
    setObjectName(QString::fromLatin1(name));
}

// Later visits to the tab find the flag set and keep the user's unsaved edits.
// CBPropSheet::accept() reads the same flag to decide whether the page has anything to apply.
void OptionsPage::ensureLoaded() {
    if (loaded_)
        return;
    loaded_ = true;
    load();
}

// This is the live record, not a copy, so the pages write through it in apply() and nowhere
// earlier; otherwise Cancel could not drop the changes.
SettingsValues& OptionsPage::settings() {
    return frame_.appSettings().current();
}
const SettingsValues& OptionsPage::defaults() const {
    return frame_.appSettings().defaults();
}
// Null when no document is active. Each page tests for it before touching document values.
Construction* OptionsPage::document() const {
    return frame_.activeConstruction();
}

// Asks for the font and then for its colour, and assigns both together at the end. Cancelling the
// second dialog thus also discards the font just picked, and `font` is unchanged whenever false is
// returned.
bool OptionsPage::chooseFont(ColouredFont& font) {
    const std::optional<FontRecord> record = frame_.chooseFont(font.font);
    if (!record)
        return false;
    const std::optional<uint32_t> colour = frame_.chooseColour(font.colour);
    if (!colour)
        return false;
    font = {*record, *colour};
    return true;
}

// ---- CProp1Opc

CProp1Opc::CProp1Opc(OptionsHost& frame, QWidget* parent)
    : OptionsPage(frame, "CProp1Opc", parent) {
    auto* grid = new QGridLayout(this);
    background_ = new ColourButton(frame, 1000, this);
    hidden_ = new ColourButton(frame, 1061, this);
    selection_ = new ColourButton(frame, 1062, this);
    grid->addWidget(label(1013, TXT_BACKGROUND_COLOUR, this), 0, 0);
    grid->addWidget(background_, 0, 1);
    grid->addWidget(label(1063, TXT_HIDDEN_COLOUR, this), 1, 0);
    grid->addWidget(hidden_, 1, 1);
    grid->addWidget(label(1064, TXT_SELECTION_COLOUR, this), 2, 0);
    grid->addWidget(selection_, 2, 1);
    applyToNew_ = named(new QCheckBox(qtext(TXT_APPLY_TO_NEW_DOCUMENTS), this), 1018);
    grid->addWidget(applyToNew_, 3, 0, 1, 2);

    auto* messageFont = named(new QPushButton(qtext(TXT_CURSOR_MESSAGE_FONT), this), 1065);
    // The choice goes into the page's copy, and apply() passes it to the settings.
    connect(messageFont, &QPushButton::clicked, this, [this] { chooseFont(messageFont_); });
    grid->addWidget(messageFont, 4, 0, 1, 2);
    adapt_ = named(new QCheckBox(qtext(TXT_CURSOR_MESSAGE_IN_ELEMENT_COLOUR), this), 1066);
    grid->addWidget(adapt_, 5, 0, 1, 2);

    auto* list = named(new QGroupBox(qtext(TXT_LIST_TITLE), this), 1021);
    auto* listGrid = new QGridLayout(list);
    listBackground_ = new ColourButton(frame, 1019, list);
    listGrid->addWidget(label(1022, TXT_BACKGROUND_COLOUR, list), 0, 0);
    listGrid->addWidget(listBackground_, 0, 1);
    auto* listFont = named(new QPushButton(qtext(TXT_FONT), list), 1020);
    connect(listFont, &QPushButton::clicked, this, [this] { chooseFont(listFont_); });
    listGrid->addWidget(listFont, 1, 0, 1, 2);
    grid->addWidget(list, 6, 0, 1, 2);

    language_ = combo(1011, this);
    grid->addWidget(label(1014, TXT_LANGUAGE, this), 7, 0);
    grid->addWidget(language_, 7, 1);
    // The empty row below the controls takes the spare height, keeping them together at the top.
    grid->setRowStretch(8, 1);
}

void CProp1Opc::load() {
    const Construction* c = document();
    // With no document the tick is forced on, since the settings are the only place the colours
    // can go.
    applyToNew_->setEnabled(c != nullptr);
    applyToNew_->setChecked(c == nullptr);
    const SettingsValues& s = settings();
    // These three colours belong to a document as well as to the settings. The list's look and the
    // message font below exist only as settings.
    background_->setColour(c ? c->backgroundColour : s.backgroundColour);
    hidden_->setColour(c ? c->hiddenColour : s.hiddenColour);
    selection_->setColour(c ? c->selectionColour : s.selectionColour);
    listBackground_->setColour(s.listBackground);
    listFont_ = s.listFont;
    messageFont_ = s.messageFont;
    adapt_->setChecked(s.adaptMessageColour != 0);

    language_->clear();
    languageFiles_.clear();
    const std::string loaded = textOf(1);
    for (const LanguageListEntry& entry : applicationLanguage().listLanguages()) {
        // count() before the item is added is the row it will get: a match on the third entry
        // gives 2. An empty loaded name matches nothing.
        if (!loaded.empty() && entry.languageName == loaded)
            rememberedLanguage_ = language_->count();
        language_->addItem(QString::fromStdString(entry.languageName));
        // Kept in step with the rows of the list, so that apply() can use the chosen row as an
        // index here.
        languageFiles_.push_back(entry.fileName);
    }
    language_->setCurrentIndex(rememberedLanguage_);
}

// Changes the page alone; the defaults are stored when OK is pressed. The language and the tick
// for new documents stay as the user left them.
void CProp1Opc::restoreDefaults() {
    const SettingsValues& d = defaults();
    background_->setColour(d.backgroundColour);
    hidden_->setColour(d.hiddenColour);
    selection_->setColour(d.selectionColour);
    listBackground_->setColour(d.listBackground);
    listFont_ = d.listFont;
    messageFont_ = d.messageFont;
    adapt_->setChecked(d.adaptMessageColour != 0);
}

void CProp1Opc::apply() {
    const int chosen = language_->currentIndex();
    // Loads a language only when the row differs from the one found at loading. An empty list has
    // row -1 and is skipped, and the size test guards the index below.
    if (chosen >= 0 && chosen != rememberedLanguage_ &&
        static_cast<std::size_t>(chosen) < languageFiles_.size())
        applicationLanguage().loadLanguage(languageFiles_[static_cast<std::size_t>(chosen)]);

    SettingsValues& s = settings();
    Construction* c = document();
    // The tick sends the colours to the settings and leaves the open document alone. Without it
    // only the document changes, and it is marked modified only if at least one of the three
    // colours differs.
    if (!c || applyToNew_->isChecked()) {
        s.backgroundColour = background_->colour();
        s.hiddenColour = hidden_->colour();
        s.selectionColour = selection_->colour();
    } else if (c->backgroundColour != background_->colour() ||
               c->hiddenColour != hidden_->colour() || c->selectionColour != selection_->colour()) {
        c->backgroundColour = background_->colour();
        c->hiddenColour = hidden_->colour();
        c->selectionColour = selection_->colour();
        c->modified = true;
    }
    s.listBackground = listBackground_->colour();
    s.listFont = listFont_;
    s.messageFont = messageFont_;
    s.adaptMessageColour = adapt_->isChecked() ? 1 : 0;
}

// ---- CProp3Opc

CProp3Opc::CProp3Opc(OptionsHost& frame, QWidget* parent)
    : OptionsPage(frame, "CProp3Opc", parent) {
    auto* grid = new QGridLayout(this);
    axes_ = named(new QCheckBox(qtext(TXT_AXES), this), 1041);
    axesStyle_ = combo(1045, this);
    // The reverse of SHAPE_KEYS: here row 0 is flat and row 1 solid, matching axesArrows 0 and 1.
    fillTexts(axesStyle_, {TXT_SHAPE_FLAT, TXT_SHAPE_SOLID});
    grid->addWidget(axes_, 0, 0);
    grid->addWidget(axesStyle_, 0, 1);
    axesLength_ = named(new QLineEdit(this), 1073);
    grid->addWidget(label(1074, TXT_AXES_LENGTH, this), 1, 0);
    grid->addWidget(axesLength_, 1, 1);
    // The two radio buttons share a parent, so Qt makes them exclusive; checking one is enough to
    // clear the other.
    central_ = named(new QRadioButton(qtext(TXT_CENTRAL_PROJECTION), this), 1042);
    parallel_ = named(new QRadioButton(qtext(TXT_PARALLEL_PROJECTION), this), 1043);
    grid->addWidget(central_, 2, 0);
    grid->addWidget(parallel_, 2, 1);

    auto* rotation = named(new QGroupBox(qtext(TXT_AUTOMATIC_ROTATION), this), 1030);
    auto* rotationRow = new QHBoxLayout(rotation);
    speed_ = combo(1027, rotation);
    fillTexts(speed_, {TXT_SPEED_SLOW, TXT_SPEED_NORMAL, TXT_SPEED_FAST});
    reverse_ = named(new QCheckBox(qtext(TXT_REVERSE_DIRECTION), rotation), 1029);
    rotationRow->addWidget(speed_);
    rotationRow->addWidget(reverse_);
    grid->addWidget(rotation, 3, 0, 1, 2);

    decimals_ = combo(1068, this);
    grid->addWidget(label(1069, TXT_DECIMALS, this), 4, 0);
    grid->addWidget(decimals_, 4, 1);
    unit_ = combo(1070, this);
    grid->addWidget(label(1071, TXT_ANGLE_UNIT, this), 5, 0);
    grid->addWidget(unit_, 5, 1);
    grid->setRowStretch(6, 1);
}

void CProp3Opc::load() {
    unit_->clear();
    // The row is cast to and from AngleUnit, so this order has to follow the values of that
    // enumeration.
    unit_->addItems({QStringLiteral("RAD"), QStringLiteral("DEG"), QStringLiteral("GRA")});
    decimals_->clear();
    for (int i = 0; i <= MAX_OPTION_DECIMALS; ++i)
        decimals_->addItem(QString::number(i));
    // Keeps a stored value outside the list from leaving it without a selection: -1 shows 0.
    decimals_->setCurrentIndex(std::clamp(settings().decimals, 0, MAX_OPTION_DECIMALS));

    const Construction* c = document();
    // The decimals are a program setting and stay usable; everything else here is read from a
    // document. Returning now leaves those controls without values, and apply() skips them in the
    // same case.
    if (!c) {
        for (QWidget* w : std::initializer_list<QWidget*>{speed_, axesStyle_, reverse_, axes_,
                                                          central_, parallel_, axesLength_, unit_})
            w->setEnabled(false);
        return;
    }
    const ViewState& v = c->view;
    // Speeds 1, 2 and 3 are rows 0, 1 and 2. Any other stored number is shown as fast.
    speed_->setCurrentIndex(v.rotationSpeed == 1 ? 0 : v.rotationSpeed == 2 ? 1 : 2);
    axesStyle_->setCurrentIndex(v.axesArrows ? 1 : 0);
    unit_->setCurrentIndex(static_cast<int>(c->angleUnit));
    reverse_->setChecked(v.rotationReverse != 0);
    axes_->setChecked(v.axesShown != 0);
    (v.projection == 0 ? central_ : parallel_)->setChecked(true);
    axesLength_->setText(QString::fromStdString(axesLengthText(v.axesLength)));
    // Taken from the controls and not from the document, because the length field may have rounded
    // its value. Comparing against the document would report a change the user never made.
    remembered_ = read();
}

// Turns rows back into stored values, the inverse of load(): row 0 is speed 1, row 1 speed 2, and
// anything else 3. A unit list with no selection counts as row 0.
CProp3Opc::Shown CProp3Opc::read() const {
    Shown s;
    s.speed = speed_->currentIndex() == 0 ? 1 : speed_->currentIndex() == 1 ? 2 : 3;
    s.reverse = reverse_->isChecked() ? 1 : 0;
    s.projection = central_->isChecked() ? 0 : 1;
    s.axesShown = axes_->isChecked() ? 1 : 0;
    s.axesArrows = axesStyle_->currentIndex() == 1 ? 1 : 0;
    s.unit = std::max(unit_->currentIndex(), 0);
    s.axesLength = axesLengthFromText(axesLength_->text().toStdString());
    return s;
}

void CProp3Opc::restoreDefaults() {
    if (!document())
        return;
    // These are fixed choices: normal speed, flat axes, central projection, DEG and length 1. Only
    // the decimals come from the stored defaults.
    speed_->setCurrentIndex(1);
    axesStyle_->setCurrentIndex(0);
    reverse_->setChecked(false);
    axes_->setChecked(true);
    central_->setChecked(true);
    decimals_->setCurrentIndex(defaults().decimals);
    unit_->setCurrentIndex(1);
    axesLength_->setText(QStringLiteral("1"));
}

void CProp3Opc::apply() {
    if (Construction* c = document()) {
        const Shown s = read();
        ViewState& v = c->view;
        v.rotationReverse = s.reverse;
        v.axesShown = s.axesShown;
        v.rotationSpeed = s.speed;
        v.projection = s.projection;
        v.axesArrows = s.axesArrows;
        c->angleUnit = static_cast<AngleUnit>(s.unit);
        v.axesLength = s.axesLength;
        // The values are written in any case, but the document is marked modified and recomputed
        // only when something differs from what was first shown. The recomputation comes after the
        // assignments because it is given the new angle unit.
        if (!(s == remembered_)) {
            c->modified = true;
            c->currentList().recompute(c->angleUnit);
        }
    }
    // Outside the document branch because it is a program setting; no selection, -1, is stored as
    // 0.
    settings().decimals = std::max(decimals_->currentIndex(), 0);
}

// ---- CProp2Opc

const std::array<int32_t, STORED_APPEARANCE_RECORDS>& CProp2Opc::categoryRecords() {
    // Gives the appearance record for each row of the category list. Rows 10 and 11 are swapped:
    // row 10 stands for record 12 and row 11 for record 11. Record 0 has no row and cannot be
    // edited here.
    static constexpr std::array<int32_t, STORED_APPEARANCE_RECORDS> RECORDS = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 13, 14};
    return RECORDS;
}

CProp2Opc::CProp2Opc(OptionsHost& frame, QWidget* parent)
    : OptionsPage(frame, "CProp2Opc", parent) {
    auto* column = new QVBoxLayout(this);
    auto* appearance = named(new QGroupBox(qtext(TXT_NEW_ELEMENTS_APPEARANCE), this), 1031);
    auto* row = new QHBoxLayout(appearance);
    category_ = combo(1032, appearance);
    size_ = combo(1033, appearance);
    shape_ = combo(1034, appearance);
    colour_ = new ColourButton(frame, 1035, appearance);
    for (QWidget* w : std::initializer_list<QWidget*>{category_, size_, shape_, colour_})
        row->addWidget(w);
    column->addWidget(appearance);

    auto* aa = new QHBoxLayout;
    antialiasing_ = named(new QCheckBox(qtext(TXT_ANTIALIASING), this), 1023);
    antialiasingToNew_ = named(new QCheckBox(qtext(TXT_APPLY_TO_NEW_DOCUMENTS), this), 1025);
    aa->addWidget(antialiasing_);
    aa->addWidget(antialiasingToNew_);
    column->addLayout(aa);

    auto* fonts = named(new QGroupBox(qtext(TXT_PAGE_FONTS), this), 1036);
    auto* fontRow = new QHBoxLayout(fonts);
    fontChoice_ = combo(1038, fonts);
    auto* fontButton = named(new QPushButton(qtext(TXT_FONT), fonts), 1039);
    namesToNew_ = named(new QCheckBox(qtext(TXT_APPLY_TO_NEW_DOCUMENTS), fonts), 1076);
    fontRow->addWidget(fontChoice_);
    fontRow->addWidget(fontButton);
    fontRow->addWidget(namesToNew_);
    column->addWidget(fonts);
    column->addStretch(1);

    // Filled now as well as when the page shows, so that the sheet, sized before that, makes
    // room for the longest choice of each list.
    filling_ = true;
    fillCategories();
    fillTexts(size_, SIZE_KEYS);
    fillTexts(shape_, SHAPE_KEYS);
    fillTexts(fontChoice_, FONT_KEYS);
    filling_ = false;

    // Filling the list moves the current row too; without the flag each such move would rebuild
    // the size and shape lists.
    connect(category_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            showCategory();
    });
    // Clearing the list reports row -1, which must not be stored as a size.
    connect(size_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_ && i >= 0)
            chosenRecord().size = i;
    });
    connect(shape_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Item 0 is solid (shape 0), item 1 flat (shape 1).
        if (!filling_ && i >= 0)
            chosenRecord().shape = i;
    });
    // Needs no filling_ test, since the signal comes only from a colour the user picked.
    connect(colour_, &ColourButton::colourChosen, this,
            [this](uint32_t c) { chosenRecord().colour = c; });
    connect(fontChoice_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            showFontChoice();
    });
    // Only the name font needs a change mark, because it can belong to the document; apply()
    // writes the other two to the settings regardless.
    connect(fontButton, &QPushButton::clicked, this, [this] {
        if (chooseFont(chosenFont()) && fontChoice_->currentIndex() == 2)
            namesChanged_ = true;
    });
    connect(namesToNew_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            namesToNewTicked_ = on;
    });
}

// Goes from row to record: row 10 gives records_[12]. With no selection the first row is used, so
// the index is never negative.
ElementStyle& CProp2Opc::chosenRecord() {
    const int i = std::max(category_->currentIndex(), 0);
    return records_[static_cast<std::size_t>(categoryRecords()[static_cast<std::size_t>(i)])];
}

ColouredFont& CProp2Opc::chosenFont() {
    return fonts_[static_cast<std::size_t>(std::clamp(fontChoice_->currentIndex(), 0, 2))];
}

void CProp2Opc::load() {
    const SettingsValues& s = settings();
    const Construction* c = document();
    // Edits go into this copy, so the user can move between categories without losing them and
    // Cancel leaves the settings untouched.
    records_ = s.appearance;
    fonts_[0] = s.textFont;
    fonts_[1] = s.numberFont;
    // With a document open, the third font is its label font and colour, not the setting for new
    // documents.
    fonts_[2] = c ? ColouredFont{c->labelFont, c->labelColour} : s.nameFont;
    antialiasing_->setChecked((c ? c->antialiasing : s.antialiasing) != 0);
    antialiasingToNew_->setChecked(c == nullptr);
    antialiasingToNew_->setEnabled(c != nullptr);

    // Holds the handlers off while rows appear and move; the two show functions are then called
    // once, when both lists are complete.
    filling_ = true;
    fillCategories();
    fillTexts(fontChoice_, FONT_KEYS);
    category_->setCurrentIndex(0);
    fontChoice_->setCurrentIndex(0);
    filling_ = false;
    // Cleared before showFontChoice(), which copies namesToNewTicked_ into the check box.
    namesChanged_ = false;
    namesToNewTicked_ = false;
    showCategory();
    showFontChoice();
}

void CProp2Opc::fillCategories() {
    category_->clear();
    for (int32_t record : categoryRecords())
        category_->addItem(QString::fromStdString(kindName(applicationLanguage(), record)));
}

void CProp2Opc::showCategory() {
    const int32_t record =
        categoryRecords()[static_cast<std::size_t>(std::max(category_->currentIndex(), 0))];
    const ElementStyle& style = records_[static_cast<std::size_t>(record)];
    filling_ = true;
    size_->clear();
    // Records 9 to 12 and 14 have no size, and 8 to 12 and 14 no shape, so record 8 keeps its size
    // list but loses its shape list. A list that does not apply is left empty and disabled, while
    // the stored value stays as it is.
    const bool hasSize = !(record >= 9 && record <= 12) && record != 14;
    if (hasSize) {
        fillTexts(size_, SIZE_KEYS);
        size_->setCurrentIndex(style.size);
    }
    size_->setEnabled(hasSize);
    shape_->clear();
    const bool hasShape = !(record >= 8 && record <= 12) && record != 14;
    if (hasShape) {
        fillTexts(shape_, SHAPE_KEYS);
        shape_->setCurrentIndex(style.shape);
    }
    shape_->setEnabled(hasShape);
    filling_ = false;
    colour_->setColour(style.colour);
}

void CProp2Opc::showFontChoice() {
    const bool names = fontChoice_->currentIndex() == 2;
    filling_ = true;
    // The tick matters only for the name font, and only while a document offers the other
    // destination.
    namesToNew_->setEnabled(names && document() != nullptr);
    namesToNew_->setChecked(namesToNewTicked_);
    filling_ = false;
}

void CProp2Opc::restoreDefaults() {
    const SettingsValues& d = defaults();
    antialiasing_->setChecked(d.antialiasing != 0);
    records_ = d.appearance;
    fonts_ = {d.textFont, d.numberFont, d.nameFont};
    // apply() copies the name font to the document only if it is marked as changed, so the
    // restored default needs the mark. With the tick set the font goes to the settings, which need
    // none.
    if (document() && !namesToNewTicked_)
        namesChanged_ = true;
    showCategory();
}

void CProp2Opc::apply() {
    SettingsValues& s = settings();
    Construction* c = document();
    const int32_t aa = antialiasing_->isChecked() ? 1 : 0;
    // One destination or the other, never both: the tick leaves the document's own antialiasing as
    // it was.
    if (!c || antialiasingToNew_->isChecked()) {
        s.antialiasing = aa;
    } else if (c->antialiasing != aa) {
        c->antialiasing = aa;
        c->modified = true;
    }
    s.appearance = records_;
    s.textFont = fonts_[0];
    s.numberFont = fonts_[1];
    // With the tick set, the font goes to the settings even if it was not edited; as load() took
    // it from the document, this passes the document's name font on to new ones. Otherwise the
    // document is touched only after a change.
    if (!c || namesToNewTicked_) {
        s.nameFont = fonts_[2];
    } else if (namesChanged_) {
        c->labelFont = fonts_[2].font;
        c->labelColour = fonts_[2].colour;
        c->modified = true;
    }
}

// ---- CBPropSheet

CBPropSheet::CBPropSheet(OptionsHost& frame) : QDialog(frame.optionsParent()), frame_(frame) {
    setObjectName(QStringLiteral("CBPropSheet"));
    setWindowTitle(qtext(TXT_OPTIONS_TITLE));
    auto* column = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // The tabs are added in this same order, so page(i) is the page of tab i.
    pages_ = {new CProp1Opc(frame, tabs_), new CProp3Opc(frame, tabs_),
              new CProp2Opc(frame, tabs_)};
    tabs_->addTab(pages_[0], qtext(TXT_PAGE_GENERAL));
    tabs_->addTab(pages_[1], qtext(TXT_PAGE_VIEW));
    tabs_->addTab(pages_[2], qtext(TXT_PAGE_ELEMENTS));
    column->addWidget(tabs_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    ok->setText(qtext(TXT_OK));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setText(qtext(TXT_CANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, &CBPropSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBPropSheet::reject);
    auto* defaultsButton = new QPushButton(qtext(TXT_DEFAULT_VALUES), this);
    defaultsButton->setObjectName(QString::number(DEFAULTS_BUTTON_ID));
    // As wide as 1.58 OK buttons, on the left under the tabs.
    defaultsButton->setFixedWidth(static_cast<int>(1.58 * ok->sizeHint().width()));
    // Resets the visible page only; the other pages keep their edits.
    connect(defaultsButton, &QPushButton::clicked, this, [this] {
        if (auto* p = qobject_cast<OptionsPage*>(tabs_->currentWidget()))
            p->restoreDefaults();
    });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(defaultsButton);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    column->addLayout(bottom);

    // Fills a page when its tab is first opened, so pages never visited stay unloaded.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (auto* p = qobject_cast<OptionsPage*>(tabs_->widget(i)))
            p->ensureLoaded();
    });
    // Adding the first tab had already made it current before the handler was connected, so this
    // page has to be loaded by hand.
    pages_[0]->ensureLoaded();
}

// An index outside 0 to 2 gives null instead of reading past the array.
OptionsPage* CBPropSheet::page(int index) const {
    return index >= 0 && index < 3 ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

// A page that was never opened still has empty controls, and applying it would overwrite good
// values with them. The host is told once, after all pages have written, so it sees the complete
// new settings; the redraw follows even if nothing in the document changed.
void CBPropSheet::accept() {
    for (OptionsPage* p : pages_)
        if (p->isLoaded())
            p->apply();
    frame_.settingsChanged();
    if (Construction* c = frame_.activeConstruction())
        c->notifyRedraw();
    QDialog::accept();
}

} // namespace kaln
