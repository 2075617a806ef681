#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>

#include <memory>

#include "dialogs/working_copy.h"
#include "document/construction.h"
#include "expr/expression.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"

class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace kaln {

// The parameter dialog (IDD 166): value, min and max fields that take expressions, and a
// slider (0 … 500 between min and max) that moves the construction live on a working copy.
// accept() stores the touched fields that changed and evaluate, as one undo step with the
// slider's moves; reject() leaves no trace. The play button sweeps the slider back and forth,
// about 5 seconds from end to end, until pressed again or the dialog closes; the export button
// writes that sweep as an animation.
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
    // The sweep from min to max (the fields' values where they were changed) as an
    // animation, through the animation dialog and the file chooser.
    void exportAnimation();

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
    QPushButton* export_;
    QTimer* timer_;
    int sweepPhase_ = 0; // 0 … 2·SWEEP_MS: up, then down
};

} // namespace kaln
