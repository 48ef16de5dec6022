/*
 * Collects scanned networks in one process-wide list, refusing unwanted or repeated names as they
 * are added, and sorts it when the scan ends. Lookups walk the list comparing names, and the
 * duplicate check relies on the same walk.
 */
#include "WIFIModelManager.h"

#include "WIFIModel.h"

#include <QStringLiteral>

#include <algorithm>

WIFIModelManager* WIFIModelManager::getInstance()
{
    static WIFIModelManager* instance = new WIFIModelManager();
    return instance;
}

void WIFIModelManager::addWIFIModel(WIFIModel* model)
{
    if (!model)
        return;
    const QString ssid = model->ssid();
    // Both conditions must hold: kivo3d:a:b:c has three colons and stays, kivo3d:a:b:c:d has four
    // and is dropped.
    const bool printerAccessPoint = ssid.contains(QStringLiteral("kivo3d")) && ssid.count(QLatin1Char(':')) > 3;
    if (printerAccessPoint || ssid.isEmpty() || contain(model)) {
        delete model;
        return;
    }
    m_models.append(model);
}

bool WIFIModelManager::contain(WIFIModel* model) const
{
    return getWifiModelbyWifiName(model->ssid()) != nullptr;
}

void WIFIModelManager::cleanWIFIInfo()
{
    // Copies of the list handed out earlier hold these same pointers and must not be used
    // afterwards.
    qDeleteAll(m_models);
    m_models.clear();
}

void WIFIModelManager::onFinishScanWIFI()
{
    // Equal strengths keep no promised order.
    std::sort(m_models.begin(), m_models.end(),
              [](const WIFIModel* a, const WIFIModel* b) { return a->signalStrong() > b->signalStrong(); });
    emit sig_finishScanWIFI();
}

WIFIModel* WIFIModelManager::getWifiModelbyWifiName(const QString& ssid) const
{
    for (WIFIModel* model : m_models) {
        if (model->ssid() == ssid)
            return model;
    }
    return nullptr;
}
