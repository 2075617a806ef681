#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "document/construction.h"
#include "view/offscreen_renderer.h"

class QGuiApplication;

// What the picture-making commands (--render, --export) share: the options that say how the
// saved view is drawn, reading a construction for them, and an off-screen session that
// draws it without any display.

namespace kaln {

inline constexpr int DEFAULT_PICTURE_WIDTH = 1024;
inline constexpr int DEFAULT_PICTURE_HEIGHT = 768;

struct PictureOptions {
    int width = DEFAULT_PICTURE_WIDTH; // the picture's pixels
    int height = DEFAULT_PICTURE_HEIGHT;
    // Texts, screen-sized points and lines, and the window positions of the texts anchored
    // to it, drawn this many times as large: the picture of a window `scale` times smaller.
    double scale = 1.0;
    bool fullDetail = false;  // the quadrics' fixed subdivisions
    int samples = 1;          // multisampled antialiasing (1: none)
    bool transparent = false; // no background
    bool fit = false;         // Show all before drawing
};

enum class OptionRead { NotMine, Read, Failed };

// Reads the picture option at args[i] (--size WxH, --scale S, --full-detail, --samples N,
// --transparent, --fit) and steps `i` over its value. NotMine for any other word; Failed
// with `error` set for a bad value.
OptionRead readPictureOption(const std::vector<std::string>& args, std::size_t& i,
                             PictureOptions& out, std::string& error);

// The usage lines of the options above.
const char* pictureOptionsUsage();

// Reads and recomputes the construction at `path` for a command: FILE_COMMAND_OK, or the
// failure's exit code after its one line on stderr.
int loadConstructionForCommand(const std::string& path, Construction& construction);

// Drawing without a display: Qt's fonts (through a GUI application on the off-screen
// platform, when none runs yet) and an EGL context, with Qt's own diagnostics kept off the
// terminal while it lives.
class PictureSession {
  public:
    PictureSession();
    ~PictureSession();
    PictureSession(const PictureSession&) = delete;
    PictureSession& operator=(const PictureSession&) = delete;

    // The OpenGL context the pictures are drawn with (drawings need none); false with
    // `error` set when none can be had.
    bool start(std::string& error);

    // The frame inputs of a picture: the user's language for numbers without a value, the
    // options' scale.
    FrameInputs frameInputs(const PictureOptions& options) const;

    // Fits the view when asked (the construction's view changes) and draws the picture.
    // Null with `error` set on failure.
    QImage render(Construction& construction, const PictureOptions& options, std::string& error);

    OffscreenRenderer& renderer() { return renderer_; }

  private:
    struct Quiet;
    std::unique_ptr<Quiet> quiet_;
    std::unique_ptr<QGuiApplication> application_;
    OffscreenRenderer renderer_;
    std::string invalidValueText_;
};

// Show all for a picture of these options (the camera of `construction` changes).
void fitForPicture(Construction& construction, const PictureOptions& options);

} // namespace kaln
