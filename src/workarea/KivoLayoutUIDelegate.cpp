/*
 * Relays both notifications to the page, which must exist when they arrive.
 */
#include "KivoLayoutUIDelegate.h"

#include "KivoLayout.h"

void KivoLayoutUIDelegate::onHaveModel()
{
    m_page->onHaveModel();
}

void KivoLayoutUIDelegate::onNotHaveModel()
{
    m_page->onNotHaveModel();
}
