#pragma once
#include <QList>
#include <QObject>
#include <QString>

class WIFIModel;

// The networks of the last Wi-Fi scan, shared by every printer of the process. The list owns its
// models; each scan replaces its content. GUI thread only.
class WIFIModelManager : public QObject
{
    Q_OBJECT
public:
    // Made on first use, never destroyed.
    static WIFIModelManager* getInstance();

    // Takes ownership in every case. A printer's own access point (an SSID holding "kivo3d" and
    // more than three colons), an empty SSID and a name already listed are destroyed; the first
    // network of a name in the printer's order stays.
    void addWIFIModel(WIFIModel* model);
    // Whether a network of the same SSID is listed (exact, case-sensitive).
    bool contain(WIFIModel* model) const;
    // Destroys every model and empties the list.
    void cleanWIFIInfo();
    // Sorts the list, strongest first, then emits sig_finishScanWIFI().
    void onFinishScanWIFI();
    QList<WIFIModel*> getV_wifiModel() const { return m_models; }
    // The first network of that SSID, or null.
    WIFIModel* getWifiModelbyWifiName(const QString& ssid) const;

signals:
    void sig_finishScanWIFI();

private:
    WIFIModelManager() = default;

    QList<WIFIModel*> m_models;
};
