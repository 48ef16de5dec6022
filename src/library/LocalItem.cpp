#include "LocalItem.h"

#include "ButtonUI.h"

LocalItem::LocalItem(QObject* parent)
    : TabelItem(parent)
{
}

LocalItem::~LocalItem()
{
    // A widget placed in a table belongs to it: the table deletes it when its cells are cleared.
    if (m_pBtnPrint && !m_pBtnPrint->parent())
        delete m_pBtnPrint.data();
}

ButtonUI* LocalItem::pBtnPirnt()
{
    // A button with a parent was placed in a table: clearing that table released it for deferred
    // deletion, so a refill (the row outlives listings) must not place it again.
    if (!m_pBtnPrint || m_pBtnPrint->parent()) {
        m_pBtnPrint = new ButtonUI;
        initConn();
    }
    return m_pBtnPrint;
}

void LocalItem::initConn()
{
    if (m_pBtnPrint)
        connect(m_pBtnPrint, &ButtonUI::sig_startPrint, this, &LocalItem::sig_startPrint, Qt::UniqueConnection);
}

void LocalItem::setSize(double bytes)
{
    m_size = QString::number(bytes / 1024.0, 'f', 2).toDouble();
}
