#pragma once

#include <QRect>

#include <string>
#include <vector>

#include "document/app_settings.h"

// The desktop program's start and end: the settings read at start and written at exit, the
// language, the main frame and the first document.

namespace kaln {

class CMainFrame;

// The main window's normal rectangle of a placement.
QRect normalRectangle(const WindowPlacement& placement);

// A stored rectangle brought onto the screens' available areas: kept where the user can
// reach its caption on one; moved onto the nearest screen, with its size, where it meets none
// that way; `fallback` (placed on that screen, cut to it) where it is larger than the screen.
// Without screens it stays as it is.
QRect rectangleOnScreens(const QRect& stored, const std::vector<QRect>& screens,
                         const QRect& fallback);

// Places the frame as the settings say, its bars and list pane included, its rectangle
// brought onto the screens there are now. It is not shown; a maximized state takes effect
// as it first shows (CMainFrame::showAtStart).
void placeMainFrame(CMainFrame& frame, const SettingsValues& settings);

class StartupPicture;

// From the created frame to the main window on the screen: placed as its settings say, the
// command-line document (or a new one) opened in it, then shown.
void openMainFrame(CMainFrame& frame, const std::string& file, StartupPicture& picture);

// The file named on the command line (the first argument that is no option), or empty.
std::string commandLineFile(const std::vector<std::string>& arguments);

// Runs the desktop program until its main window closes; returns the exit code.
int runApplication(int argc, char** argv);

} // namespace kaln
