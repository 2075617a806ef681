#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The picture dialog of "Save as picture...": the picture's size in pixels (as a scale of
// the window, with its proportions or not), the samples per pixel of its antialiasing and a
// transparent background. Its controls are named by id: 1400 width, 1401 height, 1402 scale,
// 1403 keep proportions, 1404 samples, 1405 transparent background.

namespace kaln {

struct PictureChoice {
    int width = 0;
    int height = 0;
    int samples = 1;
    bool transparent = false;
};

struct PictureChoiceStart {
    int windowWidth = 1; // the view's size in pixels: the picture starts at it
    int windowHeight = 1;
    bool raster = true;             // samples apply to raster pictures only
    bool transparentAllowed = true; // JPEG and BMP have no transparency
    int maxSamples = 1;             // what the driver allows
};

class PictureDialog : public QDialog {
    Q_OBJECT
  public:
    // Starts at the window's size, 4 samples where allowed, the background kept.
    explicit PictureDialog(const PictureChoiceStart& start, QWidget* parent = nullptr);
    PictureChoice choice() const;

  private:
    void widthChanged(int width);
    void heightChanged(int height);
    void scaleChanged(double scale);

    PictureChoiceStart start_;
    QSpinBox* width_;
    QSpinBox* height_;
    QDoubleSpinBox* scale_;
    QCheckBox* proportions_;
    QComboBox* samples_;
    QCheckBox* transparent_;
    bool updating_ = false;
};

} // namespace kaln
