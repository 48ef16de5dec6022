#pragma once
// The start-up's OpenGL settings for the benchmarks that draw: desktop OpenGL, contexts shared (a
// model's buffers outlive the widget that first drew it) and the default surface format (depth
// 24, stencil 8, 4 samples). Call before the application object is made.
#include <QCoreApplication>
#include <QSurfaceFormat>

namespace KivoBench {

inline void applyStartupGL()
{
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
}

} // namespace KivoBench
