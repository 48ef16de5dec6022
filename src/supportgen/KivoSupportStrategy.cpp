/*
 * Passes the parent to QObject, which deletes the strategy with it.
 */
#include "KivoSupportStrategy.h"

KivoSupportStrategy::KivoSupportStrategy(QObject* parent)
    : QObject(parent)
{
}

KivoSupportStrategy::~KivoSupportStrategy() = default;
