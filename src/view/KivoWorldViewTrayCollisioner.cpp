/*
 * Forwards each reported box to the tray's wall test, and does nothing when the tray is null.
 */
#include "KivoWorldViewTrayCollisioner.h"

#include "KivoWorldViewTray.h"

KivoWorldViewTrayCollisioner::KivoWorldViewTrayCollisioner(KivoWorldViewTray* tray)
    : m_tray(tray)
{
}

KivoWorldViewTrayCollisioner::~KivoWorldViewTrayCollisioner() = default;

void KivoWorldViewTrayCollisioner::onChanged(const KivoBoundingBoxf& box)
{
    if (m_tray)
        m_tray->checkCollisionWithModels(box);
}
