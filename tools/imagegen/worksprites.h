#pragma once

#include <QImage>
#include <QString>

#include <functional>

// Draws the work area's sprite strips and small pictures and hands each to save (image, file
// name relative to resources/image); true when every save succeeded.
bool drawWorkAreaSprites(const std::function<bool(const QImage&, const QString&)>& save);
