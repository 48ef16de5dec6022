/*
 * Scales a step's fraction to the whole job, rounds it up to a percentage and emits it as text and
 * number to the event hub.
 */
#include "KivoSliceProgress.h"

#include "KivoEventHub.h"

#include <cmath>

KivoSliceProgress::KivoSliceProgress(QObject* parent)
    : QObject(parent)
{
    connect(this, &KivoSliceProgress::percentUpdate, KivoEventHub::getInstance(), &KivoEventHub::progressReported);
}

void KivoSliceProgress::updateStep(float fraction)
{
    // Read once, so a change from another thread cannot make the divisor zero after the test.
    const int count = m_stepCount;
    if (count < 1)
        return;
    // Steps count from 1: step 2 of 4 at 0.5 gives 0.25 + 0.125 = 0.375, shown as 38%.
    update(static_cast<float>(m_step - 1) / count + fraction / count);
}

void KivoSliceProgress::update(float fraction)
{
    int percent = static_cast<int>(std::ceil(fraction * 100.0f));
    if (percent > 100)
        percent = 100;
    emit percentUpdate(m_prefix + QString::number(percent) + QLatin1Char('%'), percent);
}
