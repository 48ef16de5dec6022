/*
 * Keeps the latest scene pictures and passes on requests for new ones. A collect call emits a
 * signal, the connected receiver stores its images through the setters, and the caller then reads
 * them through the getters.
 */
#include "KivoMessageCollection.h"

KivoMessageCollection* KivoMessageCollection::getInstance()
{
    static KivoMessageCollection* const instance = new KivoMessageCollection();
    return instance;
}

void KivoMessageCollection::setTopview(const QImage& image) { m_topView = image; }
void KivoMessageCollection::setFrontview(const QImage& image) { m_frontView = image; }
void KivoMessageCollection::setPerspectiveView(const QImage& image) { m_perspectiveView = image; }
void KivoMessageCollection::setOverviewImage(const QImage& image) { m_overviewImage = image; }

QImage KivoMessageCollection::getOverviewImage() const { return m_overviewImage; }
// Points at the member itself, so a later setTopview() changes what a kept pointer shows, whereas
// getOverviewImage() hands out a separate value.
QImage* KivoMessageCollection::getTopView() { return &m_topView; }
QImage* KivoMessageCollection::getFrontView() { return &m_frontView; }
QImage* KivoMessageCollection::getPerspectiveView() { return &m_perspectiveView; }

void KivoMessageCollection::collectApplicationInfo()
{
    emit collectInfo();
}

void KivoMessageCollection::collectOverviewInfo()
{
    emit collectOverview();
}
