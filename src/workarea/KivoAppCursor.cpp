/*
 * Pushes an override cursor only when there is none; otherwise it changes the current one, unless
 * the shape already matches.
 */
#include "KivoAppCursor.h"

#include <QCursor>
#include <QGuiApplication>

void KivoAppCursor::setShape(Qt::CursorShape shape)
{
    if (QGuiApplication::overrideCursor()) {
        if (QGuiApplication::overrideCursor()->shape() != shape)
            QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}
