#pragma once

#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "document/app_settings.h"
#include "document/view_state.h"

// The options sheet (command 32778): three pages, each with a working copy of what it edits,
// filled when the page first shows and written back on OK. Some controls edit the settings,
// others the active construction. Every control's objectName is its control id.

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace kaln {

class Construction;

// What the sheet needs of the window that opens it: the settings it edits, the construction
// its view controls change, and the colour and font choosers (which tests answer).
class OptionsHost {
  public:
    virtual QWidget* optionsParent() = 0;
    virtual AppSettings& appSettings() = 0;
    virtual Construction* activeConstruction() = 0;
    virtual std::optional<uint32_t> chooseColour(uint32_t current) = 0;
    virtual std::optional<FontRecord> chooseFont(const FontRecord& start) = 0;
    // After OK changed current values: passes them to whoever shows them.
    virtual void settingsChanged() = 0;

  protected:
    ~OptionsHost() = default;
};

// A push button that shows its colour and opens the colour chooser.
class ColourButton : public QPushButton {
    Q_OBJECT
  public:
    ColourButton(OptionsHost& frame, int id, QWidget* parent);
    uint32_t colour() const { return colour_; }
    void setColour(uint32_t colour);

  Q_SIGNALS:
    void colourChosen(uint32_t colour);

  private:
    void choose();
    OptionsHost& frame_;
    uint32_t colour_ = 0;
};

// A page of the sheet.
class OptionsPage : public QWidget {
    Q_OBJECT
  public:
    OptionsPage(OptionsHost& frame, const char* name, QWidget* parent);
    // Fills the controls once, when the page first shows.
    void ensureLoaded();
    bool isLoaded() const { return loaded_; }
    // Command 125: the controls take the defaults; nothing is stored yet.
    virtual void restoreDefaults() = 0;
    // OK: what the page edits is written back.
    virtual void apply() = 0;

  protected:
    virtual void load() = 0;
    SettingsValues& settings();
    const SettingsValues& defaults() const;
    Construction* document() const;
    // The font dialog and then the colour dialog; false when either was cancelled.
    bool chooseFont(ColouredFont& font);
    OptionsHost& frame_;

  private:
    bool loaded_ = false;
};

// Colours, cursor message, construction list and language (dialog 102).
class CProp1Opc : public OptionsPage {
    Q_OBJECT
  public:
    CProp1Opc(OptionsHost& frame, QWidget* parent);
    void restoreDefaults() override;
    void apply() override;

  private:
    void load() override;
    ColourButton* background_;
    ColourButton* hidden_;
    ColourButton* selection_;
    QCheckBox* applyToNew_;
    QCheckBox* adapt_;
    ColourButton* listBackground_;
    QComboBox* language_;
    ColouredFont listFont_;
    ColouredFont messageFont_;
    std::vector<std::string> languageFiles_;
    int rememberedLanguage_ = -1;
};

// The active construction's view, its angle unit and the decimals of new numbers (dialog 145).
class CProp3Opc : public OptionsPage {
    Q_OBJECT
  public:
    CProp3Opc(OptionsHost& frame, QWidget* parent);
    void restoreDefaults() override;
    void apply() override;

  private:
    void load() override;
    struct Shown {
        int speed = 0, reverse = 0, projection = 0, axesShown = 0, axesArrows = 0, unit = 0;
        double axesLength = 0;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown read() const;
    QCheckBox* axes_;
    QComboBox* axesStyle_;
    QLineEdit* axesLength_;
    QRadioButton* central_;
    QRadioButton* parallel_;
    QComboBox* speed_;
    QCheckBox* reverse_;
    QComboBox* decimals_;
    QComboBox* unit_;
    Shown remembered_;
};

// The appearance of new elements, antialiasing and the fonts (dialog 143).
class CProp2Opc : public OptionsPage {
    Q_OBJECT
  public:
    CProp2Opc(OptionsHost& frame, QWidget* parent);
    void restoreDefaults() override;
    void apply() override;
    // The appearance record each entry of the category list shows.
    static const std::array<int32_t, STORED_APPEARANCE_RECORDS>& categoryRecords();

  private:
    void load() override;
    void fillCategories();
    void showCategory();
    void showFontChoice();
    ElementStyle& chosenRecord();
    ColouredFont& chosenFont();
    QComboBox* category_;
    QComboBox* size_;
    QComboBox* shape_;
    ColourButton* colour_;
    QCheckBox* antialiasing_;
    QCheckBox* antialiasingToNew_;
    QComboBox* fontChoice_;
    QCheckBox* namesToNew_;
    std::array<ElementStyle, APPEARANCE_RECORDS> records_{};
    std::array<ColouredFont, 3> fonts_{}; // texts, numbers, names
    bool namesChanged_ = false;
    bool namesToNewTicked_ = false;
    bool filling_ = false;
};

// The sheet (title 30000): pages CProp1Opc, CProp3Opc, CProp2Opc, OK, Cancel and the
// defaults button 125.
class CBPropSheet : public QDialog {
    Q_OBJECT
  public:
    explicit CBPropSheet(OptionsHost& frame);
    QTabWidget* tabs() const { return tabs_; }
    OptionsPage* page(int index) const;
    void accept() override;

  private:
    OptionsHost& frame_;
    QTabWidget* tabs_;
    std::array<OptionsPage*, 3> pages_{};
};

// The decimals, axes length and speed an axes-length text reads as: commas are points, and
// anything below 0.01 (or no number) is 0.01.
double axesLengthFromText(const std::string& text);
// 8 significant digits without a trailing decimal point.
std::string axesLengthText(double length);

} // namespace kaln
