// libFuzzer target of the printer's reply path: arbitrary bytes through the TCP stream reader, in
// reads of varying size, into the reply decoder; the Wi-Fi and Ethernet replies are read into
// their models as the settings popup does.
#include "EthnetModel.h"
#include "KivoPrinterReceiver.h"
#include "KivoTcpDeframer.h"
#include "WIFIModel.h"

#include <QObject>
#include <QTextCodec>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Decoder
{
    Decoder()
    {
        qInstallMessageHandler(silence);
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        QObject::connect(&receiver, QOverload<WIFI_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback),
            [](WIFI_COMMAND kind, void* data, int size) {
                if (kind != WIFI_QUERY_STATE && kind != WIFI_SCAN)
                    return;
                for (int at = 0; at + int(sizeof(wifi_data)) <= size; at += int(sizeof(wifi_data))) {
                    WIFIModel model;
                    WIFIModel::wifiStructTowifiModel(reinterpret_cast<wifi_data*>(static_cast<char*>(data) + at), &model);
                }
            });
        QObject::connect(&receiver, QOverload<ETHNET_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback),
            [](ETHNET_COMMAND kind, void* data, int size) {
                if (kind != ETHNET_QUERY || size < int(sizeof(eth_data)))
                    return;
                EthnetModel model;
                EthnetModel::EthnetStructToEthnetModel(static_cast<eth_data*>(data), &model);
            });
    }
    KivoPrinterReceiver receiver;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Decoder decoder;
    if (size == 0)
        return 0;
    // The first byte chooses how the stream is cut into reads.
    const size_t piece = size_t(data[0] % 64) + 1;
    KivoTcpDeframer deframer;
    auto deliver = [](const GeneralTransferFrame& frame) { decoder.receiver.receiveData(frame); };
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = qMin(piece, size - at);
        if (!deframer.feed(reinterpret_cast<const char*>(data + at), qint64(n), deliver))
            break;
    }
    return 0;
}
