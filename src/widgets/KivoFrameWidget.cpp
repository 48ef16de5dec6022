/*
 * Passes the parent on to KivoWidget; subclasses supply the panel's type.
 */
#include "KivoFrameWidget.h"

KivoFrameWidget::KivoFrameWidget(QWidget* parent)
    : KivoWidget(parent)
{
}
