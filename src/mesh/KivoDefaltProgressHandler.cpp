#include "KivoDefaltProgressHandler.h"

#include "KivoProgressBar.h"

#include <cmath>

KivoDefaltProgressHandler::KivoDefaltProgressHandler(QObject* parent)
    : KivoProgressHandler(parent)
{
    // Connected by name: a reference to the bar's slot would drag the whole application into
    // every program that only loads meshes.
    if (probar_wid)
        connect(this, SIGNAL(percentUpdate(QString, int)), probar_wid, SLOT(setinfo(QString, int)));
}

void KivoDefaltProgressHandler::update(float fraction)
{
    int percent = static_cast<int>(std::ceil(fraction * 100.0f));
    if (percent > 100)
        percent = 100;
    emit percentUpdate(getPrefix() + QString::number(percent) + QLatin1Char('%') + getSuffix(), percent);
}
