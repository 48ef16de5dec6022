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
    if (!m_pImgLabel) {
        m_pImgLabel = new LabelUI;
        m_pImgLabel->setMinimumSize(80, 60);
        m_pImgLabel->setImg(m_picture);
    }
    return m_pImgLabel;
}
