#include "KivoSliceProgress.h"

#include "KivoProgressBar.h"

#include <cmath>

KivoSliceProgress::KivoSliceProgress(QObject* parent)
    : QObject(parent)
{
    if (probar_wid)
        connect(this, &KivoSliceProgress::percentUpdate, probar_wid, &KivoProgressBar::setinfo);
}

void KivoSliceProgress::updateStep(float fraction)
{
    const int count = m_stepCount;
    if (count < 1)
        return;
    update(static_cast<float>(m_step - 1) / count + fraction / count);
}

void KivoSliceProgress::update(float fraction)
{
    int percent = static_cast<int>(std::ceil(fraction * 100.0f));
    if (percent > 100)
        percent = 100;
    emit percentUpdate(m_prefix + QString::number(percent) + QLatin1Char('%'), percent);
}
