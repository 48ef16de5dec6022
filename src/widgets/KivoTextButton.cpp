/*
 * Passes the parent on to QPushButton and adds nothing else.
 */
#include "KivoTextButton.h"

KivoTextButton::KivoTextButton(QWidget* parent)
    : QPushButton(parent)
{
}
