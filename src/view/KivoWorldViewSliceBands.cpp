/*
 * Passes the slice bands from the slider on to setSliceBands unchanged.
 */
#include "KivoWorldView.h"

void KivoWorldView::onSliderShowInfoChanged(const QVector<SliceBand>& bands)
{
    setSliceBands(bands);
}
