/*
 * A started thread ends at once, and compressFinished is never emitted here.
 */
#include "KivoCompress.h"

KivoCompress::KivoCompress(QObject* parent)
    : QThread(parent)
{
}

void KivoCompress::run()
{
}
