/*
 * Runs the exports that ask the user first: options in a small modal dialog, then a file name from
 * the message service, then the writing, with a message when it fails. The model export builds its
 * model before asking for a name, while both animation exports share one template that takes the
 * rendering step as a callable. Cancelling either question ends the export with nothing written
 * and no message. The extension helpers run before the format lookup, whose result is
 * dereferenced, so the two must agree on the known extensions.
 */
#include "dialogs/export_dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QOpenGLContext>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_size.h"
#include "dialogs/message_service.h"
#include "document/construction.h"
#include "export/animation_plan.h"
#include "export/model_files.h"
#include "model/elements/numbers.h"
#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/image_export.h"
#include "view/offscreen_renderer.h"

namespace kaln {

namespace {

// A filter entry from its language text, its pattern added when the text lacks it.
std::string filterEntry(TextKey key, const char* pattern) {
    // A text such as "GIF" with the pattern "*.gif" becomes "GIF (*.gif)"; one that already holds
    // the pattern is returned as it is.
    std::string text = textOf(key);
    if (text.find(pattern) == std::string::npos)
        text += std::string(" (") + pattern + ")";
    return text;
}

// The menu text as a title: without the dots of "...".
QString titleOf(TextKey key) {
    QString title = qtext(key);
    while (title.endsWith(QLatin1Char('.')))
        title.chop(1);
    return title.trimmed();
}

std::string suggestedName(const Construction& construction, const char* extension) {
    return QDir::current()
        .filePath(QString::fromStdString(construction.title) + QLatin1String(extension))
        .toStdString();
}

void showAnimationFailure(AnimationSaveResult result) {
    if (result == AnimationSaveResult::Saved)
        return;
    // Only a failed rendering gets its own text; each remaining failure is told as a file that
    // could not be created.
    if (result == AnimationSaveResult::RenderFailed)
        messages().show(textOf(TXT_ANIMATION_FAILED), MessageService::Icon::Error);
    else
        messages().show(CANNOT_CREATE_FILE_TEXT, MessageService::Icon::Warning);
}

// The frames' inputs as a picture made off the screen has them.
FrameInputs exportInputs(bool showHidden) {
    // Fields not set here keep their defaults.
    FrameInputs inputs;
    inputs.showHidden = showHidden;
    inputs.invalidValueText = textOf(TXT_UNDEFINED);
    return inputs;
}

// Options, file and frames of an animation; `run` renders and writes it.
template <class Run>
void animationWithDialogs(const Construction& construction, const AnimationSettings& start,
                          bool offerBack, TextKey title, QWidget* parent, Run run) {
    // The dialog lives until the end of the function, so its settings can still be read after it
    // has closed. The title is set before the fit, which widens the window for it.
    AnimationDialog dialog(start, offerBack, parent);
    dialog.setWindowTitle(titleOf(title));
    fitToContentsAndTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string chosen = messages().chooseSaveFile(
        titleOf(title).toStdString(), suggestedName(construction, ".gif"), animationFileFilter());
    if (chosen.empty())
        return;
    // The format below is read from this path and dereferenced, so the extension must be settled
    // first.
    const std::filesystem::path target = withAnimationExtension(chosen);
    // A thread has one current context across GLX and EGL: a document window's would keep
    // the off-screen one from becoming current. The windows make theirs current again
    // when they next paint.
    if (QOpenGLContext* current = QOpenGLContext::currentContext())
        current->doneCurrent();
    OffscreenRenderer renderer;
    std::string error;
    if (!renderer.initialize(error)) {
        showAnimationFailure(AnimationSaveResult::RenderFailed);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const AnimationSaveResult result =
        run(renderer, dialog.settings(), target, *animationFormatForPath(target));
    // Restored before the message, which would otherwise open under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    showAnimationFailure(result);
}

} // namespace

ModelOptionsDialog::ModelOptionsDialog(const PrintOptions& start, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(qtext(TXT_MODEL_OPTIONS));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    thickness_ = new QDoubleSpinBox(this);
    thickness_->setObjectName(QStringLiteral("thickness"));
    // The range goes in before the value, since a spin box clamps a value to the range it has at
    // that moment. Two decimals also round the start value: 1.234, if within the range, is shown
    // and returned by options() as 1.23.
    thickness_->setRange(MIN_PRINT_THICKNESS, MAX_PRINT_THICKNESS);
    thickness_->setDecimals(2);
    thickness_->setSingleStep(0.1);
    thickness_->setValue(start.thickness);
    scale_ = new QDoubleSpinBox(this);
    scale_->setObjectName(QStringLiteral("scale"));
    scale_->setRange(MIN_MILLIMETRES_PER_UNIT, MAX_MILLIMETRES_PER_UNIT);
    scale_->setDecimals(2);
    scale_->setValue(start.millimetresPerUnit);
    form->addRow(qtext(TXT_MODEL_THICKNESS), thickness_);
    form->addRow(qtext(TXT_MODEL_SCALE), scale_);
    layout->addLayout(form);
    addOkCancel(this, layout);
}

PrintOptions ModelOptionsDialog::options() const {
    PrintOptions o;
    o.thickness = thickness_->value();
    o.millimetresPerUnit = scale_->value();
    return o;
}

// Leaves the window title to the caller, who must set it before the window is fitted to it.
AnimationDialog::AnimationDialog(const AnimationSettings& start, bool offerBack, QWidget* parent)
    : QDialog(parent), start_(start), offerBack_(offerBack) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    frames_ = new QSpinBox(this);
    frames_->setObjectName(QStringLiteral("frames"));
    frames_->setRange(MIN_ANIMATION_FRAMES, MAX_ANIMATION_FRAMES);
    frames_->setValue(start.frames);
    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("width"));
    height_ = new QSpinBox(this);
    height_->setObjectName(QStringLiteral("height"));
    for (QSpinBox* side : {width_, height_})
        side->setRange(1, MAX_ANIMATION_SIDE);
    width_->setValue(start.width);
    height_->setValue(start.height);
    auto* size = new QHBoxLayout;
    size->addWidget(width_);
    size->addWidget(new QLabel(QStringLiteral("×"), this));
    size->addWidget(height_);
    back_ = new QCheckBox(qtext(TXT_ANIMATION_BACK), this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setChecked(start.andBack);
    // Hidden rather than left out, so back_ is a valid pointer for settings() in both cases.
    back_->setVisible(offerBack);
    form->addRow(qtext(TXT_ANIMATION_FRAMES), frames_);
    form->addRow(qtext(TXT_ANIMATION_SIZE), size);
    layout->addLayout(form);
    layout->addWidget(back_);
    addOkCancel(this, layout);
}

AnimationSettings AnimationDialog::settings() const {
    // Starting from the settings passed in keeps the fields that have no control here. There and
    // back needs both the offer and the tick, so a hidden box that was ticked at the start still
    // gives false.
    AnimationSettings s = start_;
    s.frames = frames_->value();
    s.width = width_->value();
    s.height = height_->value();
    s.andBack = offerBack_ && back_->isChecked();
    return s;
}

std::string modelFileFilter() {
    return filterEntry(TXT_FILTER_STL, "*.stl") + ";;" + filterEntry(TXT_FILTER_OBJ, "*.obj") +
           ";;" + filterEntry(TXT_FILTER_GLB, "*.glb");
}

std::string animationFileFilter() {
    return filterEntry(TXT_FILTER_GIF, "*.gif") + ";;" +
           filterEntry(TXT_FILTER_PNG_SEQUENCE, "*.png");
}

// The ending is appended, not replaced: "part" becomes "part.stl", and an unrecognised ending
// stays in the name, as in "part.v2.stl". A recognised extension is left alone and decides the
// format.
std::filesystem::path withModelExtension(const std::filesystem::path& chosen) {
    if (modelFormatForPath(chosen))
        return chosen;
    std::filesystem::path p = chosen;
    p += ".stl";
    return p;
}

// The same rule for animations, with GIF as the fallback: "turn" becomes "turn.gif".
std::filesystem::path withAnimationExtension(const std::filesystem::path& chosen) {
    if (animationFormatForPath(chosen))
        return chosen;
    std::filesystem::path p = chosen;
    p += ".gif";
    return p;
}

void exportModelWithDialogs(const Construction& construction, bool showHidden, QWidget* parent) {
    ModelOptionsDialog dialog(PrintOptions{}, parent);
    fitToContentsAndTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Built before a name is asked for, so an empty model ends with a message and without a file
    // chooser.
    const PrintModel model =
        buildPrintModel(construction.currentList(), dialog.options(), showHidden);
    if (model.empty()) {
        messages().show(textOf(TXT_MODEL_NOTHING), MessageService::Icon::Information);
        return;
    }
    const std::string chosen =
        messages().chooseSaveFile(titleOf(TXT_EXPORT_MODEL).toStdString(),
                                  suggestedName(construction, ".stl"), modelFileFilter());
    if (chosen.empty())
        return;
    const std::filesystem::path target = withModelExtension(chosen);
    if (saveModelFile(model, target, *modelFormatForPath(target)) != ModelSaveResult::Saved)
        messages().show(CANNOT_CREATE_FILE_TEXT, MessageService::Icon::Warning);
}

void exportTurnWithDialogs(Construction& construction, bool showHidden, QSize frameSize,
                           QWidget* parent) {
    AnimationSettings start;
    start.frames = 90;
    // A size with a side of zero or less keeps the default width and height. Otherwise each side
    // is capped on its own, so a frame with just one side over the limit changes its proportions.
    if (frameSize.width() > 0 && frameSize.height() > 0) {
        start.width = std::min(frameSize.width(), MAX_ANIMATION_SIDE);
        start.height = std::min(frameSize.height(), MAX_ANIMATION_SIDE);
    }
    animationWithDialogs(construction, start, /*offerBack=*/false, TXT_EXPORT_ROTATION, parent,
                         [&](OffscreenRenderer& renderer, const AnimationSettings& settings,
                             const std::filesystem::path& target, AnimationFormat format) {
                             return exportTurnAnimation(renderer, construction, settings,
                                                        exportInputs(showHidden), target, format);
                         });
}

void exportSweepWithDialogs(Construction& construction, ParameterElement& parameter, double from,
                            double to, QWidget* parent) {
    // A sweep asks for hidden elements not to be shown, whereas the model and turn exports pass on
    // the caller's choice. The start settings are plain defaults, as no frame size is handed in.
    animationWithDialogs(
        construction, AnimationSettings{}, /*offerBack=*/true, TXT_EXPORT_ANIMATION, parent,
        [&](OffscreenRenderer& renderer, const AnimationSettings& settings,
            const std::filesystem::path& target, AnimationFormat format) {
            return exportSweepAnimation(renderer, construction, parameter, from, to, settings,
                                        exportInputs(false), target, format);
        });
}

} // namespace kaln
