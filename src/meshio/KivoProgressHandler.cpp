/*
 * Scales a step's fraction to the whole job for the subclass's update; one mutex guards both
 * texts, while step and count are atomics.
 */
#include "KivoProgressHandler.h"

#include <QMutexLocker>

KivoProgressHandler::KivoProgressHandler(QObject* parent)
    : QObject(parent)
{
}

QString KivoProgressHandler::getSuffix() const
{
    QMutexLocker lock(&m_textMutex);
    return m_suffix;
}

void KivoProgressHandler::setSuffix(const QString& suffix)
{
    QMutexLocker lock(&m_textMutex);
    m_suffix = suffix;
}

QString KivoProgressHandler::getPrefix() const
{
    QMutexLocker lock(&m_textMutex);
    return m_prefix;
}

void KivoProgressHandler::setPrefix(const QString& prefix)
{
    QMutexLocker lock(&m_textMutex);
    m_prefix = prefix;
}

void KivoProgressHandler::updateStep(float fraction)
{
    // Read once, so the check and both divisions agree even if another thread changes the count
    // meanwhile.
    const int count = getStepCount();
    if (count < 1)
        return;
    // Steps count from 1: step 2 of 4 at fraction 0.5 gives 0.25 + 0.125 = 0.375.
    const float done = static_cast<float>(getStep() - 1) / static_cast<float>(count);
    update(done + fraction / static_cast<float>(count));
}
