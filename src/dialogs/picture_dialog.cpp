/*
 * Asks for the size, samples and transparency of a picture, starting from the window's size.
 * Width, height and scale are three views of one size: a change to one runs its handler, which
 * sets the others while updating_ holds back their handlers. choice() reads the controls at the
 * end and overrides those that do not apply to the picture format.
 */
#include "dialogs/picture_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_controls.h"
#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/picture_renderer.h"

namespace kaln {

namespace {

constexpr double MIN_SCALE = 0.1;
constexpr double MAX_SCALE = 32.0;
constexpr int DEFAULT_SAMPLES = 4;

// Rounds to whole pixels and keeps at least one: 0.3 rounds to 0 and becomes 1.
int side(double v) {
    return std::clamp(static_cast<int>(std::lround(v)), 1, MAX_PICTURE_SIDE);
}

} // namespace

PictureDialog::PictureDialog(const PictureChoiceStart& start, QWidget* parent)
    : QDialog(parent), start_(start) {
    // The size handlers divide by these, so zero must not get through.
    start_.windowWidth = std::max(1, start_.windowWidth);
    start_.windowHeight = std::max(1, start_.windowHeight);
    setObjectName(QStringLiteral("picture"));
    setWindowTitle(qtext(TXT_PICTURE_TITLE));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("1400"));
    width_->setRange(1, MAX_PICTURE_SIDE);
    width_->setValue(side(start_.windowWidth));
    form->addRow(qtext(TXT_PICTURE_WIDTH), width_);
    height_ = new QSpinBox(this);
    height_->setObjectName(QStringLiteral("1401"));
    height_->setRange(1, MAX_PICTURE_SIDE);
    height_->setValue(side(start_.windowHeight));
    form->addRow(qtext(TXT_PICTURE_HEIGHT), height_);
    scale_ = new QDoubleSpinBox(this);
    scale_->setObjectName(QStringLiteral("1402"));
    scale_->setDecimals(2);
    scale_->setSingleStep(0.5);
    scale_->setRange(MIN_SCALE, MAX_SCALE);
    scale_->setValue(1.0);
    form->addRow(qtext(TXT_PICTURE_SCALE), scale_);
    proportions_ = new QCheckBox(qtext(TXT_PICTURE_KEEP_PROPORTIONS), this);
    proportions_->setObjectName(QStringLiteral("1403"));
    proportions_->setChecked(true);
    form->addRow(QString(), proportions_);

    samples_ = new QComboBox(this);
    samples_->setObjectName(QStringLiteral("1404"));
    for (int n = 1; n <= std::max(1, start_.maxSamples); n *= 2)
        samples_->addItem(QString::number(n), n);
    // With a limit of 8 the list is 1, 2, 4, 8 and 4 is chosen. findData() gives -1 for a number
    // not listed, which becomes the first entry.
    samples_->setCurrentIndex(
        std::max(0, samples_->findData(std::min(DEFAULT_SAMPLES, start_.maxSamples))));
    samples_->setEnabled(start_.raster);
    form->addRow(qtext(TXT_PICTURE_SAMPLES), samples_);
    transparent_ = new QCheckBox(qtext(TXT_PICTURE_TRANSPARENT), this);
    transparent_->setObjectName(QStringLiteral("1405"));
    transparent_->setEnabled(start_.transparentAllowed);
    form->addRow(QString(), transparent_);

    // Connected last, because the handlers use all three boxes and the first setValue() above runs
    // before the others exist.
    connect(width_, &QSpinBox::valueChanged, this, &PictureDialog::widthChanged);
    connect(height_, &QSpinBox::valueChanged, this, &PictureDialog::heightChanged);
    connect(scale_, &QDoubleSpinBox::valueChanged, this, &PictureDialog::scaleChanged);
    addOkCancel(this, layout);
}

// With the proportions kept, each size follows the other and the scale both.
void PictureDialog::widthChanged(int width) {
    if (updating_)
        return;
    updating_ = true;
    // In a window of 800 by 600, a width of 400 gives scale 0.5 and, with the proportions kept,
    // height 300.
    const double scale = double(width) / start_.windowWidth;
    if (proportions_->isChecked())
        height_->setValue(side(scale * start_.windowHeight));
    // The box may show a rounded or limited scale: width 333 of 800 is shown as 0.42. Without
    // updating_ that would come back as width 336.
    scale_->setValue(std::clamp(scale, MIN_SCALE, MAX_SCALE));
    updating_ = false;
}

void PictureDialog::heightChanged(int height) {
    if (updating_)
        return;
    updating_ = true;
    const double scale = double(height) / start_.windowHeight;
    if (proportions_->isChecked())
        width_->setValue(side(scale * start_.windowWidth));
    scale_->setValue(std::clamp(scale, MIN_SCALE, MAX_SCALE));
    updating_ = false;
}

void PictureDialog::scaleChanged(double scale) {
    if (updating_)
        return;
    updating_ = true;
    // Both sides follow the scale even when the proportions are not kept. Each is limited on its
    // own, so at MAX_PICTURE_SIDE the proportions can shift.
    width_->setValue(side(scale * start_.windowWidth));
    height_->setValue(side(scale * start_.windowHeight));
    updating_ = false;
}

PictureChoice PictureDialog::choice() const {
    PictureChoice c;
    c.width = width_->value();
    c.height = height_->value();
    c.samples = start_.raster ? samples_->currentData().toInt() : 1;
    c.transparent = start_.transparentAllowed && transparent_->isChecked();
    return c;
}

} // namespace kaln
