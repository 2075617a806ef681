#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "dialogs/working_copy.h"
#include "document/construction.h"
#include "expr/expression.h"
#include "model/elements/compounds.h"
#include "model/elements/element.h"
#include "model/elements/points.h"

class QLineEdit;
class QPushButton;

namespace kaln {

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

} // namespace kaln
