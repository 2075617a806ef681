/*
 * Edits one point's coordinates, or adds fixed points, on a working copy of the document's list,
 * so that the drawing follows each placement before anything is final. Each successful press of
 * the apply button evaluates the fields, changes the working list and enables OK. Closing goes
 * through accept() or reject(), which keep or restore the list once, guarded by finished_.
 */
#include "dialogs/fixed_points_dialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "dialogs/dialog_controls.h"
#include "dialogs/message_service.h"
#include "dialogs/working_copy.h"
#include "document/construction.h"
#include "expr/expression.h"
#include "model/catalogue.h"
#include "model/elements/element.h"
#include "model/elements/points.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

FixedPointsDialog::FixedPointsDialog(Construction& document, Element* point,
                                     ElementStyle pointStyle, QWidget* parent)
    : QDialog(parent), document_(document), pointStyle_(pointStyle) {
    setObjectName(QStringLiteral("153"));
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
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, [this] { applyPoint(); });

    ElementList& current = document_.currentList();
    // The position is noted before the working copy exists, because currentList() gives the
    // working list afterwards and the point passed in belongs to the earlier one. The element at
    // the same position there is the one to edit.
    const int position = editing_ ? current.positionOf(point) : -1;
    if (editing_) {
        const Vec3 p = static_cast<const PointElement*>(point)->position;
        const double v[3] = {p.x, p.y, p.z};
        for (int i = 0; i < 3; ++i)
            fields_[i]->setText(QString::fromStdString(coordinateText(v[i])));
    }
    // Kept as shown, not as numbers: the fields hold 5 significant digits, so 1.234567 reads
    // 1.2346. Comparing texts lets accept() drop a placement with untouched fields, which would
    // only have rounded the point.
    for (int i = 0; i < 3; ++i)
        startTexts_[i] = fields_[i]->text();

    working_ = std::make_unique<WorkingCopy>(document_);
    if (editing_)
        workingPoint_ = document_.currentList().at(position);
    if (editing_ && !workingPoint_)
        editing_ = false;
    document_.notifyRedraw();
}

// Without accept() the working copy's destructor puts the held list back.
FixedPointsDialog::~FixedPointsDialog() = default;

bool FixedPointsDialog::applyPoint() {
    double v[3];
    // All three fields must evaluate before the list is touched, so a bad one leaves the drawing
    // as it was and gets the focus with its text selected.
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
    if (editing_) {
        static_cast<PointElement*>(workingPoint_)->position = {v[0], v[1], v[2]};
    } else {
        std::unique_ptr<Element> e =
            createElement(ET_FIXED_POINT, pointStyle_.size, pointStyle_.shape, pointStyle_.colour);
        static_cast<PointElement*>(e.get())->position = {v[0], v[1], v[2]};
        // The list takes ownership; workingPoint_ only refers to its element. When not editing,
        // each press adds one more point, and a later accept() keeps them all together.
        workingPoint_ = working.append(std::move(e));
        pointAdded_ = true;
    }
    working.recompute(document_.angleUnit);
    document_.notifyRedraw();
    ok_->setEnabled(true);
    return true;
}

void FixedPointsDialog::accept() {
    if (finished_)
        return;
    bool changed = pointAdded_;
    for (int i = 0; i < 3; ++i)
        changed = changed || fields_[i]->text() != startTexts_[i];
    // OK stays disabled until a point was placed: before that it means nothing.
    if (!ok_->isEnabled())
        changed = false;
    // Goes through reject() so the list is restored instead of kept.
    if (!changed) {
        reject();
        return;
    }
    finished_ = true;
    working_->keep();
    QDialog::accept();
}

void FixedPointsDialog::reject() {
    if (!finished_) {
        // Set first so that a second call, or a reject() after accept(), does not touch the list
        // again. The pointer is cleared because its element belongs to the list being dropped.
        finished_ = true;
        workingPoint_ = nullptr;
        working_->restore();
    }
    QDialog::reject();
}

} // namespace kaln
