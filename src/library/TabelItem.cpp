#include "TabelItem.h"

#include "LabelUI.h"

TabelItem::TabelItem(QObject* parent)
    : QObject(parent)
    , m_picture(QStringLiteral(":/img/image/logo.png"))
{
}

TabelItem::~TabelItem()
{
    // A widget placed in a table belongs to it: the table deletes it when its cells are cleared.
    if (m_pImgLabel && !m_pImgLabel->parent())
        delete m_pImgLabel.data();
}

void TabelItem::setImg(const QPixmap& pixmap)
{
    m_picture = pixmap;
    if (m_pImgLabel)
        m_pImgLabel->setImg(pixmap);
}

LabelUI* TabelItem::pImgLabel()
{
    // A label with a parent was placed in a table: clearing that table released it for deferred
    // deletion, so a refill must not place it again.
    if (!m_pImgLabel || m_pImgLabel->parent()) {
        m_pImgLabel = new LabelUI;
        m_pImgLabel->setMinimumSize(80, 60);
        m_pImgLabel->setImg(m_picture);
    }
    return m_pImgLabel;
}
