// The test runner of the view, tool and window tests: they need a QApplication, and the
// OpenGL ones a shared compatibility-profile context format set before it exists.

#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

#include "view/gl_format.h"

int main(int argc, char** argv) {
    // Listing the tests at build time happens without any display; window tests themselves
    // run under an X server (xvfb-run when there is none).
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kaln::prepareOpenGlFormat();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
