/*
 * Fills one QSurfaceFormat and installs it as Qt's default, next to the context sharing attribute,
 * so that later windows and contexts start from the same settings.
 */
#include "view/gl_format.h"

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace kaln {

void prepareOpenGlFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace kaln
