/*
 * Ties the button's lifetime to the row until a parent takes it over.
 */
#include "ConvertSLCToSliceItem.h"

#include "convertButtonWidget.h"

ConvertSLCToSliceItem::ConvertSLCToSliceItem(QObject* parent)
    : TabelItem(parent)
    , m_pBtnConvert(new convertButtonWidget(nullptr))
{
}

ConvertSLCToSliceItem::~ConvertSLCToSliceItem()
{
    // The QPointer reads null if a parent has already deleted the button.
    if (m_pBtnConvert && !m_pBtnConvert->parent())
        delete m_pBtnConvert.data();
}

void ConvertSLCToSliceItem::setSize(double bytes)
{
    // For example, 1234 bytes give 1.205 and are kept as 1.21.
    m_size = QString::number(bytes / 1024.0, 'f', 2).toDouble();
}
