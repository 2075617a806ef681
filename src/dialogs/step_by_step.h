#pragma once

#include <QDialog>

#include <memory>

#include "model/element_list.h"

class QPushButton;
class QSlider;

// The step-by-step playback (IDD 154). While it is open the construction shows a working
// copy of its list that ends with the current step's element and its sub-elements; the
// elements after it are held aside, unchanged, and put back before the next step. OK before
// the last step may cut them off as one undo step; everything else puts the starting list
// back.

namespace kaln {

class Construction;
class Element;
class WorkingCopy;

class StepByStepDialog : public QDialog {
    Q_OBJECT
  public:
    // `showHidden` is the view's switch for hidden elements. The construction must have an
    // element to show (countDefined > 0); the command checks that first.
    StepByStepDialog(Construction& document, bool showHidden, QWidget* parent = nullptr);
    ~StepByStepDialog() override;

    int step() const { return step_; }
    int total() const { return total_; }
    // The element of the current step.
    Element* current() const { return current_; }
    void showStep(int step);

    void accept() override;
    void reject() override;

  private:
    void reattachTail();
    void restoreStart();

    Construction& document_;
    bool showHidden_;
    int step_ = 1;
    int total_ = 0;
    Element* current_ = nullptr;
    Element* cutAfter_ = nullptr; // E: the last element kept at this step
    ElementList tail_;            // everything after E while the step is shown
    // The starting list, put back unless OK cuts the construction.
    std::unique_ptr<WorkingCopy> working_;
    bool finished_ = false;
    QSlider* slider_ = nullptr;
};

} // namespace kaln
