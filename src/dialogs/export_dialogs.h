#pragma once

#include <QDialog>
#include <QSize>

#include <optional>

#include "export/print_model.h"
#include "view/animation_export.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

// The exports beyond the picture: a model for 3D printers and other programs (STL, OBJ, glTF),
// and animations (a parameter's sweep, one turn of the view) as a GIF or PNG pictures. A small
// dialog asks for the options, then the file chooser of the message service for the file; the
// format follows the chosen name's extension.

namespace kaln {

class Construction;
class ParameterElement;

// The printing thickness and the model's size (controls "thickness" and "scale").
class ModelOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ModelOptionsDialog(const PrintOptions& start, QWidget* parent = nullptr);
    PrintOptions options() const;

  private:
    QDoubleSpinBox* thickness_;
    QDoubleSpinBox* scale_;
};

// Frame count, frame size and, for a sweep, there and back (controls "frames", "width",
// "height", "back").
class AnimationDialog : public QDialog {
    Q_OBJECT
  public:
    AnimationDialog(const AnimationSettings& start, bool offerBack, QWidget* parent = nullptr);
    AnimationSettings settings() const;

  private:
    AnimationSettings start_;
    bool offerBack_;
    QSpinBox* frames_;
    QSpinBox* width_;
    QSpinBox* height_;
    QCheckBox* back_;
};

// File ▸ Export 3D model: options, file, model; messages for what goes wrong.
void exportModelWithDialogs(const Construction& construction, bool showHidden, QWidget* parent);

// File ▸ Export rotation animation: one turn of `construction`'s view, frames of `frameSize`
// to start with.
void exportTurnWithDialogs(Construction& construction, bool showHidden, QSize frameSize,
                           QWidget* parent);

// The parameter dialog's export: `parameter` (in `construction`'s current list) swept from
// `from` to `to`; the construction is left as it was.
void exportSweepWithDialogs(Construction& construction, ParameterElement& parameter, double from,
                            double to, QWidget* parent);

// The save dialog's filters (Qt's syntax) and the name with the first filter's extension
// added when it has none of the formats'.
std::string modelFileFilter();
std::string animationFileFilter();
std::filesystem::path withModelExtension(const std::filesystem::path& chosen);
std::filesystem::path withAnimationExtension(const std::filesystem::path& chosen);

} // namespace kaln
