/*
 * Lets the user change one parameter's value and limits while the construction follows, on a
 * working copy that is either kept as one step or put back. Slider drags and sweep ticks both end
 * in sliderMoved(), which writes the value into the copy, recomputes the list and redraws. Typed
 * texts are stored only by accept(), though touched limits already steer the slider and the
 * export. Closing sets finished_ and clears parameter_, after which slider, sweep and export do
 * nothing.
 */
#include "dialogs/parameter_dialog.h"

#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/export_dialogs.h"
#include "dialogs/working_copy.h"
#include "document/construction.h"
#include "export/animation_plan.h"
#include "expr/expression.h"
#include "expr/number_format.h"
#include "model/catalogue.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

namespace {

// Maps a value to the slider's scale by its distance from min: with limits 0 and 10, 2.5 lies at
// 500 * 2.5 / 10 = 125.
int sliderPosition(double value, double min, double max) {
    const double range = std::fabs(max - min);
    if (!(range > 0.0) || !std::isfinite(range))
        return 0;
    const double p = ParameterDialog::SLIDER_STEPS * (std::fabs(value - min) / range);
    if (!std::isfinite(p))
        return 0;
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
    // The place in the list is noted before the working copy is made, because it is how the copy's
    // counterpart of `parameter` is found below.
    const int position = list.positionOf(&parameter);
    document_.notifyRedraw();

    // "Parameter : t"; an unnamed parameter's title is the word alone.
    const std::string name = parameterTitleName(parameter.name.value_or(std::string()));
    setWindowTitle(name.empty() ? qtext(TXT_PARAMETER_TITLE)
                                : qtext(TXT_PARAMETER_TITLE) + QStringLiteral(" : ") +
                                      QString::fromStdString(name));

    auto* row = new QHBoxLayout(this);
    // The index order value, min, max is shared by fields_, startTexts_, touched_, `shown` and the
    // targets in accept(); they must change together.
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
    // Ours as well: an export the designed dialog did not have.
    export_ = new QPushButton(qtext(TXT_EXPORT_ANIMATION), this);
    export_->setObjectName(QStringLiteral("export"));
    export_->setAutoDefault(false);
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
    row->addWidget(export_);
    row->addWidget(cancel);
    row->addWidget(ok);
    fields_[1]->setMaximumWidth(70);
    fields_[2]->setMaximumWidth(70);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(play_, &QPushButton::clicked, this, &ParameterDialog::toggleSweep);
    connect(export_, &QPushButton::clicked, this, &ParameterDialog::exportAnimation);
    timer_ = new QTimer(this);
    timer_->setInterval(SWEEP_TICK_MS);
    connect(timer_, &QTimer::timeout, this, [this] { advanceSweep(SWEEP_TICK_MS); });

    copy_ = std::make_unique<WorkingCopy>(document_);
    // parameter_ has to come from the copy's list, not from the element passed in. If the place or
    // the type does not match, it stays null and the controls that need it are disabled.
    Element* working = position >= 0 ? document_.currentList().at(position) : nullptr;
    if (working && working->type == ET_PARAMETER)
        parameter_ = static_cast<ParameterElement*>(working);

    const double value = parameter_ ? parameter_->value : 0.0;
    const double min = parameter_ ? parameter_->min : 0.0;
    const double max = parameter_ ? parameter_->max : 0.0;
    const double shown[3] = {value, min, max};
    for (int i = 0; i < 3; ++i) {
        fields_[i]->setText(QString::fromStdString(formatNumber(shown[i], 2)));
        // Read back from the field so that accept() compares text with text: an unchanged field is
        // not evaluated, and a value with more digits than its text shows keeps them.
        startTexts_[i] = fields_[i]->text();
        // Typing (or a test setting the text) counts as touching; the slider's own updates
        // of the value field do not.
        connect(fields_[i], &QLineEdit::textChanged, this, [this, i] {
            if (!fromSlider_)
                touched_[i] = true;
        });
    }
    {
        // Set with signals blocked and before sliderMoved() is connected; otherwise opening the
        // dialog could round the parameter to the slider's grid and count as a move.
        const QSignalBlocker block(slider_);
        slider_->setValue(sliderPosition(value, min, max));
    }
    connect(slider_, &QSlider::valueChanged, this, &ParameterDialog::sliderMoved);
    if (!parameter_) {
        slider_->setEnabled(false);
        play_->setEnabled(false);
        export_->setEnabled(false);
    }
}

ParameterDialog::~ParameterDialog() {
    stopSweep();
    // Without accept() the working copy's destructor puts the held list back.
    parameter_ = nullptr;
}

bool ParameterDialog::eventFilter(QObject* watched, QEvent* event) {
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
        const QRect area(p->mapToGlobal(QPoint(0, 0)), p->size());
        const QSize size = frameSize();
        move(area.center().x() - size.width() / 2, area.bottom() - size.height() - 8);
    }
}

void ParameterDialog::sliderMoved(int position) {
    if (!parameter_ || finished_)
        return;
    double lo = parameter_->min;
    double hi = parameter_->max;
    double v = 0.0;
    // A touched limit counts here before it is stored; a text that does not evaluate leaves the
    // parameter's own limit in force.
    if (touched_[1] && evaluateExpression(fields_[1]->text().toStdString(), document_.angleUnit, v))
        lo = v;
    if (touched_[2] && evaluateExpression(fields_[2]->text().toStdString(), document_.angleUnit, v))
        hi = v;
    // With limits 0 and 10, position 125 gives 125 * 10 / 500 + 0 = 2.5. Adding to the lower limit
    // keeps the value between the two even when they are reversed.
    const double value = position * std::fabs(hi - lo) / SLIDER_STEPS + std::min(lo, hi);
    fromSlider_ = true;
    fields_[0]->setText(QString::fromStdString(formatNumber(value, 2)));
    fromSlider_ = false;
    // The slider's value wins over what was typed in the value field before.
    touched_[0] = false;
    // The new start text stops accept() from replacing the exact value with this formatted text if
    // the field merely gets the focus later.
    startTexts_[0] = fields_[0]->text();
    parameter_->value = value;
    moved_ = true;
    document_.currentList().recompute(document_.angleUnit);
    document_.notifyRedraw();
}

bool ParameterDialog::sweeping() const {
    return timer_->isActive() || play_->isChecked();
}

void ParameterDialog::toggleSweep() {
    // The timer decides, not the button: a click has already flipped the checkable button before
    // this slot runs.
    if (timer_->isActive()) {
        stopSweep();
        return;
    }
    if (!parameter_)
        return;
    // Start from where the slider is, going up (down from the top end).
    const int p = std::clamp(slider_->value(), 0, SLIDER_STEPS);
    sweepPhase_ = p >= SLIDER_STEPS ? SWEEP_MS : p * SWEEP_MS / SLIDER_STEPS;
    play_->setChecked(true);
    play_->setText(STOP_SIGN);
    timer_->start();
}

void ParameterDialog::exportAnimation() {
    if (!parameter_ || finished_)
        return;
    // Ticks would otherwise go on moving the working copy while the export's dialogs are open.
    stopSweep();
    double from = parameter_->min;
    double to = parameter_->max;
    double v = 0.0;
    if (touched_[1] && evaluateExpression(fields_[1]->text().toStdString(), document_.angleUnit, v))
        from = v;
    if (touched_[2] && evaluateExpression(fields_[2]->text().toStdString(), document_.angleUnit, v))
        to = v;
    // The export puts the working copy back as it found it.
    exportSweepWithDialogs(document_, *parameter_, from, to, this);
    document_.notifyRedraw();
}

// setChecked() emits no clicked signal, so this does not lead back into toggleSweep().
void ParameterDialog::stopSweep() {
    timer_->stop();
    play_->setChecked(false);
    play_->setText(PLAY_SIGN);
}

void ParameterDialog::advanceSweep(int ms) {
    if (!parameter_ || finished_)
        return;
    // The phase runs through a cycle of 10000 ms, whose second half is folded back. From 4990, a
    // tick of 20 gives 5010, so `up` is 4990 and the position 499, on the way down.
    sweepPhase_ = (sweepPhase_ + std::max(0, ms)) % (2 * SWEEP_MS);
    const int up = sweepPhase_ <= SWEEP_MS ? sweepPhase_ : 2 * SWEEP_MS - sweepPhase_;
    const int position = static_cast<int>(static_cast<long long>(up) * SLIDER_STEPS / SWEEP_MS);
    // QSlider emits valueChanged only when the value really changes; in that case sliderMoved()
    // runs through the signal.
    if (position == slider_->value())
        sliderMoved(position); // keeps the value on the slider's grid even when unchanged
    else
        slider_->setValue(position);
}

void ParameterDialog::accept() {
    if (finished_)
        return;
    stopSweep();
    bool changed = moved_;
    if (parameter_) {
        double* targets[3] = {&parameter_->value, &parameter_->min, &parameter_->max};
        for (int i = 0; i < 3; ++i) {
            double v = 0.0;
            // A text that does not evaluate is passed over without a message: the old value stays
            // and the dialog still closes.
            if (touched_[i] && fields_[i]->text() != startTexts_[i] &&
                evaluateExpression(fields_[i]->text().toStdString(), document_.angleUnit, v)) {
                *targets[i] = v;
                changed = true;
            }
        }
    }
    finished_ = true;
    if (changed && parameter_) {
        // Typed values have so far only been written to the parameter, so what depends on it is
        // recomputed before the copy is kept.
        document_.currentList().recompute(document_.angleUnit);
        copy_->keep();
        recorded_ = true;
    } else {
        copy_->restore();
    }
    parameter_ = nullptr;
    QDialog::accept();
}

void ParameterDialog::reject() {
    stopSweep();
    if (!finished_) {
        finished_ = true;
        parameter_ = nullptr;
        copy_->restore();
    }
    QDialog::reject();
}

} // namespace kaln
