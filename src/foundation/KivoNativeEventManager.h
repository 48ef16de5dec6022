#pragma once
#include <QByteArray>
#include <QObject>

// Relays every native (platform) event of the main window as a signal. Lives and emits on the
// GUI thread; receivers run before the main window's standard handling.
class KivoNativeEventManager : public QObject
{
    Q_OBJECT

public:
    // Created without a parent on the first call (GUI thread); never deleted.
    static KivoNativeEventManager* getInstance();

    void updateNativeEvent(const QByteArray& eventType, void* message, long* result);

signals:
    void execNativeEvent(const QByteArray& eventType, void* message, long* result);

private:
    KivoNativeEventManager() = default;

    static KivoNativeEventManager* s_pInst;
};
