#pragma once

#include <QRect>

#include <string>
#include <vector>

#include "model/construction.h"

class QSettings;

// The desktop program's start and end: the settings the shell reads and writes, the
// language, the main frame and the first document.

namespace kaln {

// The per-user values the shell itself keeps under "KALN/KALN 3D 2".
struct ShellSettings {
    std::string language;                   // "Settings/Language": the language file in use
    std::vector<std::string> recentFiles;   // "Recent Files/File0" ... "File9"
    std::string lastDirectory;              // "Last Dir/Default": current folder at exit
    QRect normalGeometry{10, 10, 690, 490}; // "Settings/mwLeft", mwTop, mwRight, mwBottom
    int showState = 3;                      // "Settings/mwState": 1 normal, 3 maximized, 5 shown
    DocumentDefaults documentDefaults;      // ndBckCol, EOCol, ESCol, AntiAliasing
};

// Missing or unreadable values keep their defaults; a show state other than 1, 3 or 5 is 3.
ShellSettings readShellSettings(QSettings& store);
void writeShellSettings(QSettings& store, const ShellSettings& settings);

// The file named on the command line (the first argument that is no option), or empty.
std::string commandLineFile(const std::vector<std::string>& arguments);

// Runs the desktop program until its main window closes; returns the exit code.
int runApplication(int argc, char** argv);

} // namespace kaln
