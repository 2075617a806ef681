#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

#include "document/construction.h"
#include "model/elements/element.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kaln {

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

} // namespace kaln
