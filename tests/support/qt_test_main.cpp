// The test runner of the view, tool and window tests: they need a QApplication, and the
// OpenGL ones a shared compatibility-profile context format set before it exists.

#include <gtest/gtest.h>

#include <QApplication>

#include "view/gl_format.h"

int main(int argc, char** argv) {
    kaln::prepareOpenGlFormat();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
