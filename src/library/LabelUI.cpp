/*
 * Builds a small widget whose single label shows a centred picture across the cell, with
 * placeholder text until setImg() is called.
 */
#include "LabelUI.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>

LabelUI::LabelUI(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LabelUI"));
    resize(170, 63);
    setFont(QFont(QStringLiteral("Calibri")));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(9, 9, 9, 9);
    m_pLabel = new QLabel(QStringLiteral("TextLabel"), this);
    m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
    m_pLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretches the pixmap to the label's full size, so its proportions follow the cell and not
    // the picture.
    m_pLabel->setScaledContents(true);
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pLabel->setWordWrap(true);
    layout->addWidget(m_pLabel);
}

void LabelUI::setImg(const QPixmap& pixmap)
{
    m_pLabel->setPixmap(pixmap);
}
