#include "KivoColorSlider.h"

KivoColorSlider::KivoColorSlider(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KivoColorSlider"));
    hide();
}

void KivoColorSlider::resetSegments()
{
    while (m_segments.size() > 3)
        m_segments.removeLast();
    if (m_selected >= m_segments.size())
        m_selected = m_segments.size() - 1;
}

void KivoColorSlider::onOperationModeChanged(int mode)
{
    // Shown only in the slice mode.
    setVisible(mode == 7);
}
