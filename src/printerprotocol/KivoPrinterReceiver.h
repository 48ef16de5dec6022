#pragma once
#include "GeneralTransferFrame.h"
#include "PrinterCommandKinds.h"
#include "PrinterFeedbackTypes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

// Turns every frame a printer sends into typed signals for its control page. One per page, on the
// GUI thread; both readers of the printer reach receiveData through queued connections, and the
// signals reach the page and its dialogs as direct calls.
//
// Every byte comes from a peer on the network: each decoder checks the payload length before every
// field it reads. A field not wholly present emits nothing; a short status record emits, in order,
// only the signals whose fields are there. Texts never run past their field. Pointers that signals
// carry point into the frame's payload and are valid only while the signal's receivers run.
// Payloads are never written to the log (the remote-monitoring secret and Wi-Fi passwords travel
// in some of them).
class KivoPrinterReceiver : public QObject
{
    Q_OBJECT
public:
    explicit KivoPrinterReceiver(QObject* parent = nullptr);

    // Per-group decoders, called by receiveData; none of them frees the payload.
    void receiveWifiCommand(GeneralTransferFrame command);
    void receiveEthnetCommand(GeneralTransferFrame command);
    void receiveGeneralCommand(GeneralTransferFrame command);
    void receiveUserCommand(GeneralTransferFrame command);
    void receiveFactoryCommand(GeneralTransferFrame command);
    void receiveUpdateCommand(GeneralTransferFrame command);
    // The status reply (general group, code 4).
    void parseQueryCommand(GeneralTransferFrame command);

signals:
    void receiveFeedback(int type);
    void receiveFeedback(int type, int value);
    void receiveFeedback(int type, int first, int second);
    void receiveFeedback(int type, QString text);
    void receiveFeedback(int type, void* data, int size);
    // For the join replies (kinds 2 and 3) data carries the printer's 32-bit answer itself.
    void receiveFeedback(WIFI_COMMAND kind, void* data, int size);
    void receiveFeedback(UPDATE_COMMAND kind, void* data, int size);
    void receiveFeedback(ETHNET_COMMAND kind, void* data, int size);
    void changeProcessSignal(int progress);
    void receiveFactoryFeedback(int type);
    void receiveFactoryFeedback(int type, int value);
    void receiveFactoryFeedback(int type, QString text);

public slots:
    // Dispatches on the group, then frees the payload.
    void receiveData(GeneralTransferFrame command);

private:
    int m_unknownFrames = 0;
    QElapsedTimer m_unknownLogClock;
};
