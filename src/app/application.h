#pragma once

#include <QRect>

#include <string>
#include <vector>

#include "model/app_settings.h"

// The desktop program's start and end: the settings read at start and written at exit, the
// language, the main frame and the first document.

namespace kaln {

class CMainFrame;

// The main window's normal rectangle of a placement.
QRect normalRectangle(const WindowPlacement& placement);

// Places the frame as the settings say, its bars and list pane included. It is not shown;
// a maximized state takes effect as it first shows (CMainFrame::showAtStart).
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
