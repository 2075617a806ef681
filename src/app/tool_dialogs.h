#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialog_size.h"
#include "app/working_copy.h"
#include "model/element_list.h"
#include "model/font_record.h"
#include "tools/tool_services.h"

// The Qt dialogs the construction tools open. Each dialog is a class of its own with a public
// constructor, so tests can build one, set its controls (found by objectName = control id),
// call accept() or reject() and read the outcome without running a modal loop.

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace kaln {

class Construction;
class Element;
class ElementList;
class ParameterElement;
class CalculatorWindow;

// A QFont as a stored logical font: face, height in pixels at 96 dpi (negative, a character
// height), weight, italic, underline, strike-out; the other fields come from `base`.
FontRecord recordFromFont(const QFont& font, const FontRecord& base = {});

// Qt's colour and font dialogs; an empty result means cancelled. A chosen font keeps from
// `start` the fields a QFont has no word for.
std::optional<uint32_t> chooseColourWithQt(uint32_t current, QWidget* parent);
std::optional<FontRecord> chooseFontWithQt(const FontRecord& start, QWidget* parent);

// The text of an existing point's coordinate: 5 significant digits, no trailing zeros and no
// trailing decimal point.
std::string coordinateText(double value);

// The sides dialog (IDD 176): a drop-down list "3" … "20", "6" at first.
class SideCountDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SideCountDialog(QWidget* parent = nullptr);
    // The chosen count (3-20).
    int32_t sideCount() const;
    QComboBox* list() const { return list_; }

  private:
    QComboBox* list_;
};

// The regular-solid dialog (IDD 178): five exclusive toggles 1106-1110 beside their icons.
class SolidDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SolidDialog(QWidget* parent = nullptr);
    // ET_TETRAHEDRON … ET_ICOSAHEDRON after the pressed toggle.
    int32_t solidType() const;

    // The picture beside toggle i (0 tetrahedron … 4 icosahedron).
    static QPixmap icon(int i, int size = 40);

  private:
    QButtonGroup* group_;
};

// The fixed-points dialog (IDD 153). While it exists the document shows a working copy of
// its list; accept() keeps it as one undo step when a point was added or a field changed,
// reject() (and destruction without either) puts the previous list back.
class FixedPointsDialog : public QDialog {
    Q_OBJECT
  public:
    // `point` null: new fixed points taking `pointStyle`; otherwise the free or fixed point
    // whose coordinates are edited.
    FixedPointsDialog(Construction& document, Element* point, ElementStyle pointStyle,
                      QWidget* parent = nullptr);
    ~FixedPointsDialog() override;

    // Button 1046: evaluates the three fields and moves or adds the point; false (with the
    // error message shown) when a field does not evaluate.
    bool applyPoint();
    // The point under edit in the working list, or the last point added; null before any.
    Element* workingPoint() const { return workingPoint_; }
    bool editing() const { return editing_; }

  public Q_SLOTS:
    void accept() override;
    void reject() override;

  private:
    Construction& document_;
    ElementStyle pointStyle_;
    bool editing_ = false;
    bool finished_ = false;
    bool pointAdded_ = false;
    std::unique_ptr<WorkingCopy> working_;
    Element* workingPoint_ = nullptr;
    QLineEdit* fields_[3];
    QString startTexts_[3];
    QPushButton* ok_;
};

// The element properties dialog (IDD 155). Changes stay in the dialog until accept(), which
// replaces the list with an edited copy as one undo step when anything changed.
class PropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    struct FontChoice {
        FontRecord font;
        uint32_t colour;
    };
    PropertiesDialog(Construction& document, Element& element, QWidget* parent = nullptr);
    ~PropertiesDialog() override;

    uint32_t colour() const { return colour_; }
    void setColour(uint32_t colour);
    // What the font button chose; E's font when nothing was chosen.
    const FontRecord& font() const { return font_; }
    bool fontChanged() const { return fontChanged_; }
    // Whether the last accept() recorded a step.
    bool recordedStep() const { return recorded_; }

    // The colour picker and font dialog the buttons open; tests replace them. An empty result
    // means cancelled.
    std::function<std::optional<uint32_t>(uint32_t current, QWidget* parent)> pickColour;
    std::function<std::optional<FontChoice>(const FontRecord& font, uint32_t colour,
                                            QWidget* parent)>
        pickFont;

  public Q_SLOTS:
    void accept() override;
    void reject() override;
    void chooseColour();
    void chooseFont();

  private:
    void finish();

    Construction& document_;
    Element& element_;
    int position_ = -1;
    bool isNumber_ = false;
    bool finished_ = false;
    bool recorded_ = false;
    uint32_t colour_ = 0;
    FontRecord font_;
    bool fontChanged_ = false;
    QPushButton* colourButton_;
    QCheckBox* visible_;
    QPushButton* fontButton_;
    QComboBox* sizeList_;
    QComboBox* shapeList_;
    QLineEdit* name_;
    QCheckBox* showName_;
};

// The parameter dialog (IDD 166): value, min and max fields that take expressions, and a
// slider (0 … 500 between min and max) that moves the construction live on a working copy.
// accept() stores the touched fields that changed and evaluate, as one undo step with the
// slider's moves; reject() leaves no trace. The play button sweeps the slider back and forth,
// about 5 seconds from end to end, until pressed again or the dialog closes.
class ParameterDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int SLIDER_STEPS = 500;
    static constexpr int SWEEP_MS = 5000;
    static constexpr int SWEEP_TICK_MS = 20;

    ParameterDialog(Construction& document, Element& parameter, QWidget* parent = nullptr);
    ~ParameterDialog() override;

    // The parameter in the working copy.
    ParameterElement* workingParameter() const { return parameter_; }
    bool sweeping() const;
    // Advances the sweep by `ms` milliseconds (the timer's tick; tests call it directly).
    void advanceSweep(int ms);
    // Whether the last accept() recorded a step.
    bool recordedStep() const { return recorded_; }

  public Q_SLOTS:
    void accept() override;
    void reject() override;
    void toggleSweep();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void sliderMoved(int position);
    void stopSweep();

    Construction& document_;
    std::unique_ptr<WorkingCopy> copy_;
    ParameterElement* parameter_ = nullptr;
    bool finished_ = false;
    bool recorded_ = false;
    bool moved_ = false;
    bool fromSlider_ = false;
    QLineEdit* fields_[3]; // value 1077, min 1079, max 1078
    QString startTexts_[3];
    bool touched_[3] = {false, false, false};
    QSlider* slider_;
    QPushButton* play_;
    QTimer* timer_;
    int sweepPhase_ = 0; // 0 … 2·SWEEP_MS: up, then down
};

// The tools' dialogs shown with Qt. `runner` shows a built dialog; by default it runs the
// modal loop (exec), tests give one that sets controls and closes the dialog.
class QtToolDialogs : public ToolDialogs {
  public:
    using Runner = std::function<void(QDialog&)>;

    explicit QtToolDialogs(QWidget* parent = nullptr);

    void setParent(QWidget* parent) { parent_ = parent; }
    // Where new points take their appearance from (the current settings); the standard
    // defaults when none is given.
    void setDefaultsSource(std::function<ToolDefaults()> source) { defaults_ = std::move(source); }
    void setRunner(Runner runner) { runner_ = std::move(runner); }
    // The document window the parameter dialog stands over (the parent when none).
    void setDocumentWindow(std::function<QWidget*()> window) {
        documentWindow_ = std::move(window);
    }
    // The application's calculator window, which openCalculator shows.
    void setCalculator(CalculatorWindow* calculator) { calculator_ = calculator; }

    std::optional<int32_t> askSideCount() override;
    std::optional<int32_t> askSolid() override;
    void runFixedPointsDialog(Construction& document, Element* point) override;
    void editProperties(Construction& document, Element& element) override;
    void editText(Construction& document, Element& text) override;
    void newText(Construction& document, int x, int y) override;
    void editParameter(Construction& document, Element& parameter) override;
    // Prepares the calculator and shows it through the message service; returns at once.
    void openCalculator(Construction& document, bool parameterMode, Element* number) override;
    void pickNumber(Element& number) override;
    void showError(int32_t textKey) override;

  private:
    bool run(QDialog& dialog, Sizing sizing = Sizing::Fixed);

    QWidget* parent_;
    std::function<ToolDefaults()> defaults_;
    Runner runner_;
    CalculatorWindow* calculator_ = nullptr;
    std::function<QWidget*()> documentWindow_;
};

} // namespace kaln
