#pragma once
// A camera for projector tests: a perspective view of the plate into a 200 × 200 window.
#include <QMatrix4x4>
#include <QVector3D>

namespace ProjectorTest {

constexpr int kWindowSize = 200;

inline QMatrix4x4 mvpw(const QVector3D& eye, const QVector3D& centre, const QVector3D& up)
{
    QMatrix4x4 window;
    window.viewport(0.0f, 0.0f, float(kWindowSize), float(kWindowSize));
    QMatrix4x4 projection;
    projection.perspective(45.0f, 1.0f, 1.0f, 1000.0f);
    QMatrix4x4 view;
    view.lookAt(eye, centre, up);
    return window * projection * view;
}

} // namespace ProjectorTest
