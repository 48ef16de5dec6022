/*
 * Draws the shared look of framed dialogs by layering shadow tiles, white body and title band,
 * each over the last, and builds a matching button style sheet from object names.
 */
#include "KivoFixedDialogFrame.h"

#include "KivoShadowPainter.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QStringList>
#include <QWidget>

void KivoFixedDialogFrame::drawShadow(QPainter& painter, const QSize& size)
{
    KivoShadowPainter::draw(painter, size, kTileSize);
}

void KivoFixedDialogFrame::paint(QWidget* dialog)
{
    const int w = dialog->width();
    const int h = dialog->height();
    // Qt lets a painter open on a widget only during its paint event, so call this from the
    // dialog's paintEvent.
    QPainter painter(dialog);
    drawShadow(painter, dialog->size());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    // Covers the inner 8 pixels of the 20-pixel tiles, leaving 12 visible.
    painter.drawRect(12, 12, w - 24, h - 24);
    // A 1-pixel pen strokes one pixel beyond the rectangle's size, so the band ends at w - 1, 49.
    painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
    painter.setBrush(QBrush(QColor(0, 161, 222), Qt::SolidPattern));
    painter.drawRect(0, 0, w - 1, kBandHeight - 1);
}

QString KivoFixedDialogFrame::blueButtonStyle(const QStringList& objectNames)
{
    // The state must follow each name, since a comma ends a selector: names a and b with ":hover"
    // give "QPushButton#a:hover, QPushButton#b:hover".
    auto selectors = [&objectNames](const QString& state) {
        QStringList list;
        for (const QString& name : objectNames)
            list.append(QStringLiteral("QPushButton#") + name + state);
        return list.join(QStringLiteral(", "));
    };
    // Equally specific rules resolve to the last one, so pressed must follow hover to show while
    // the mouse is over the button.
    return selectors(QString())
        + QStringLiteral("{background-color: rgb(0,161,223); color: white; font: bold 13px \"Calibri\";"
                         " border-radius: 4px; border: 1px groove gray; border-style: outset;}")
        + selectors(QStringLiteral(":hover")) + QStringLiteral("{background-color: rgb(0,179,248);}")
        + selectors(QStringLiteral(":pressed")) + QStringLiteral(", ") + selectors(QStringLiteral(":checked"))
        + QStringLiteral("{background-color: rgb(55,200,255); border-style: inset;}")
        + selectors(QStringLiteral(":disabled")) + QStringLiteral("{background-color: gray;}");
}
