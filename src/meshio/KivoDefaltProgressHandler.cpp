/*
 * Turns a job's fraction into a whole percentage with its text and passes both to the event hub
 * through a signal connected at construction.
 */
#include "KivoDefaltProgressHandler.h"

#include "KivoEventHub.h"

#include <cmath>

KivoDefaltProgressHandler::KivoDefaltProgressHandler(QObject* parent)
    : KivoProgressHandler(parent)
{
    connect(this, &KivoDefaltProgressHandler::percentUpdate, KivoEventHub::getInstance(),
            &KivoEventHub::progressReported);
}

void KivoDefaltProgressHandler::update(float fraction)
{
    // Rounding up makes 0.001 report 1.
    int percent = static_cast<int>(std::ceil(fraction * 100.0f));
    if (percent > 100)
        percent = 100;
    emit percentUpdate(getPrefix() + QString::number(percent) + QLatin1Char('%') + getSuffix(), percent);
}
