/*
 * Plays a construction back by cutting its list after the shown element. For each step showStep()
 * joins the held tail on again, looks the element up in the whole list and detaches what follows
 * it into tail_. Buttons and slider both lead there. At the end accept() may drop the tail for
 * good and keep the working copy; otherwise restoreStart() joins the tail on and brings the
 * starting list back.
 */
#include "dialogs/step_by_step.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "dialogs/dialog_size.h"
#include "dialogs/message_service.h"
#include "dialogs/working_copy.h"
#include "document/construction.h"
#include "document/undo_history.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

StepByStepDialog::StepByStepDialog(Construction& document, bool showHidden, QWidget* parent)
    : QDialog(parent), document_(document), showHidden_(showHidden) {
    setObjectName(QStringLiteral("154"));
    auto* layout = new QVBoxLayout(this);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("1050"));
    layout->addWidget(slider_);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* text, const char* id, auto run) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(id));
        // Keeps Enter for the default OK button even while a step button has the focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
        return b;
    };
    button("|<", "1052", [this] { showStep(1); });
    button("<", "1054", [this] {
        if (step_ >= 2)
            showStep(step_ - 1);
    });
    button(">", "1053", [this] {
        if (step_ < total_)
            showStep(step_ + 1);
    });
    button(">|", "1051", [this] { showStep(total_); });
    layout->addLayout(buttons);
    auto* ends = new QHBoxLayout;
    ends->addStretch();
    auto* ok = new QPushButton(qtext(TXT_OK), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &StepByStepDialog::accept);
    auto* cancel = new QPushButton(qtext(TXT_CANCEL), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &StepByStepDialog::reject);
    ends->addWidget(ok);
    ends->addWidget(cancel);
    layout->addLayout(ends);

    // Made before the list is first counted or cut, so that the steps work on the copy and the
    // starting list can be restored.
    working_ = std::make_unique<WorkingCopy>(document_);

    total_ = document_.currentList().countDefined(showHidden_);
    // The upper end is at least 1, which keeps the range valid with nothing to show. The slider is
    // connected only afterwards, because setting the range can already change its value.
    slider_->setRange(1, total_ > 0 ? total_ : 1);
    // showStep() moves the slider itself; the comparison stops that change from starting the same
    // step again.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (value != step_)
            showStep(value);
    });
    if (total_ > 0)
        showStep(1);
}

// Puts the starting list back if the dialog goes away without accept() or reject() having ended
// it.
StepByStepDialog::~StepByStepDialog() {
    if (!finished_)
        restoreStart();
}

// A null cutAfter_ means that nothing is held aside. Both members are reset, so a second call in a
// row does nothing.
void StepByStepDialog::reattachTail() {
    if (cutAfter_)
        document_.currentList().appendList(std::move(tail_));
    tail_ = ElementList();
    cutAfter_ = nullptr;
}

void StepByStepDialog::showStep(int step) {
    if (finished_ || total_ <= 0)
        return;
    // Out-of-range steps go to the nearest end: with a total of 8, step 0 becomes 1 and step 12
    // becomes 8.
    step_ = step < 1 ? 1 : (step > total_ ? total_ : step);
    // Must come before the lookup, since nthDefined() counts through the list and would miss
    // elements still held in tail_.
    reattachTail();
    ElementList& working = document_.currentList();
    current_ = working.nthDefined(step_, showHidden_);
    if (!current_)
        return;
    // The elements kept do not depend on the ones after them: nothing is recomputed.
    const Element* resume = nextSkipping(current_);
    // resume is the first element after the current one and its parts. If there is none, the cut
    // falls after the list's last element and the tail is empty.
    cutAfter_ = resume ? working.predecessor(resume) : working.tail();
    tail_ = working.detachAfter(cutAfter_);

    working.setSelectionAll(false, ListScope::AllElements);
    current_->selected = true;
    document_.notifyRedraw();

    QString caption = QString::fromStdString(typeName(applicationLanguage(), current_->type));
    if (step_ == 1)
        caption += QStringLiteral(" (") + qtext(TXT_FIRST_STEP) + ')';
    else if (step_ == total_)
        caption += QStringLiteral(" (") + qtext(TXT_LAST_STEP) + ')';
    setWindowTitle(caption);
    // A longer caption widens the dialog rather than being cut.
    if (titleWidth(*this) > width()) {
        // The minimum is raised along with the size, so the dialog stays wide enough for this
        // caption through the later steps.
        setMinimumWidth(titleWidth(*this));
        resize(titleWidth(*this), height());
    }
    if (slider_->value() != step_)
        slider_->setValue(step_);
}

void StepByStepDialog::accept() {
    if (finished_)
        return;
    // At the last step nothing follows that could be cut, so OK ends the same way as Cancel.
    if (step_ >= total_ || !cutAfter_) {
        reject();
        return;
    }
    if (messages().askYesNoCancel(textOf(TXT_DELETE_FOLLOWING_STEPS)) !=
        MessageService::Answer::Yes) {
        // No and Cancel both close the dialog and bring the starting list back; neither returns to
        // the playback.
        reject();
        return;
    }
    finished_ = true;
    // The tail is put back and then destroyed from R on, so the list ends with K's group.
    Element* resume = tail_.head();
    // resume has to be read before this call, which leaves tail_ empty.
    reattachTail();
    if (resume)
        document_.currentList().truncateFrom(resume);
    working_->keep();
    QDialog::accept();
}

void StepByStepDialog::reject() {
    if (!finished_) {
        finished_ = true;
        restoreStart();
    }
    QDialog::reject();
}

void StepByStepDialog::restoreStart() {
    // The list is made whole before restore() swaps it out, and current_ is cleared because it
    // points into the working list.
    reattachTail();
    current_ = nullptr;
    working_->restore();
}

} // namespace kaln
