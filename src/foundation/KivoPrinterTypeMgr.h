#pragma once
#include <QMutex>
#include <QString>
#include <QVector>

class KivoPrinterTypeUpdater;

// The process-wide current printer type. Written and notified on the GUI thread only;
// getPrinterType() may be called from any thread.
class KivoPrinterTypeMgr
{
public:
    // Created on the first call, never destroyed.
    static KivoPrinterTypeMgr* getInstance();

    // A copy of the current type; a null string until the first updatePrinterType().
    QString getPrinterType() const;
    // Stores the type and notifies every listener, also when the type did not change. Listeners
    // must not register or unregister while being notified.
    void updatePrinterType(const QString& type);
    // Appends the listener unless it is registered already. Not owned.
    void registerUpdater(KivoPrinterTypeUpdater* updater);
    // Removes the first occurrence; an unknown listener is ignored.
    void unRegisterUpdater(KivoPrinterTypeUpdater* updater);

    // True for the first-series models of the catalogue, false for every other text.
    static bool isSeriesOne(const QString& type);
    // True only for "MORVO C".
    static bool isSeriesMORVOC(const QString& type);

private:
    KivoPrinterTypeMgr() = default;
    KivoPrinterTypeMgr(const KivoPrinterTypeMgr&) = delete;
    KivoPrinterTypeMgr& operator=(const KivoPrinterTypeMgr&) = delete;

    static KivoPrinterTypeMgr* s_pInst;

    // Guards m_type against worker-thread reads during a GUI-thread update.
    mutable QMutex m_typeMutex;
    QString m_type;
    QVector<KivoPrinterTypeUpdater*> m_updaters;
};
