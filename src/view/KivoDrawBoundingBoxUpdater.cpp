/*
 * Passes bounding-box changes on to a box it does not own. Both corners are set before build(), so
 * that the rebuild sees the new pair.
 */
#include "KivoDrawBoundingBoxUpdater.h"

#include "KivoBox.h"

KivoDrawBoundingBoxUpdater::KivoDrawBoundingBoxUpdater(KivoBox* box)
    : m_box(box)
{
}

KivoDrawBoundingBoxUpdater::~KivoDrawBoundingBoxUpdater() = default;

void KivoDrawBoundingBoxUpdater::onChanged(const KivoBoundingBoxf& box)
{
    if (!m_box)
        return;
    if (box.isValid()) {
        m_box->setMaxPoint(box.max);
        m_box->setMinPoint(box.min);
        m_box->build();
    } else {
        m_box->reset();
    }
}
