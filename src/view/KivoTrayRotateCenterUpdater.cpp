/*
 * Moves the camera's pivot whenever the bounding box changes. A box from (10, 20) to (30, 60)
 * gives the pivot (20, 40, 0), whatever its height.
 */
#include "KivoTrayRotateCenterUpdater.h"

#include "KivoWorldViewTransfrom.h"

KivoTrayRotateCenterUpdater::KivoTrayRotateCenterUpdater(KivoWorldViewTransfrom* camera)
    : m_camera(camera)
{
}

KivoTrayRotateCenterUpdater::~KivoTrayRotateCenterUpdater() = default;

void KivoTrayRotateCenterUpdater::onChanged(const KivoBoundingBoxf& box)
{
    if (m_camera)
        m_camera->setPivotPoint(
            QVector3D((box.min.x() + box.max.x()) / 2.0f, (box.min.y() + box.max.y()) / 2.0f, 0.0f));
}
