// Serves one emulated printer on a loopback address: the command link and the discovery answer.
// Point the application at it with the "Printer/linkPrinterPort", "Printer/discoveryDestination"
// and "Printer/discoveryPort" settings.
#include "KivoPrinterEmulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <memory>

// Exit codes: 2 for an address outside loopback, 1 when either socket cannot be bound, otherwise
// what the event loop returns.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kivo printer emulator"));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Loopback address to serve on."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Command port (0: any)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption discovery(QStringLiteral("discovery-port"), QStringLiteral("Discovery port (0: any)."),
                                       QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serial number, 21 characters."),
                                    QStringLiteral("sn"), QStringLiteral("KV0450EMU000000000001"));
    parser.addOptions({address, port, discovery, serial});
    // process ends the program itself for the help option and for unknown options, so the code
    // below sees only a parsed command line.
    parser.process(app);

    // Only a literal IP address parses; a name such as localhost gives a null address, which is
    // not loopback and ends with code 2.
    const QHostAddress host(parser.value(address));
    if (!host.isLoopback()) {
        QTextStream(stderr) << "the emulator serves loopback addresses only\n";
        return 2;
    }
    KivoPrinterEmulator emulator(std::make_shared<KivoEmuPrinter>(parser.value(serial)));
    // The discovery socket is tried only after the command port is bound.
    if (!emulator.listen(host, static_cast<quint16>(parser.value(port).toUInt()))
        || !emulator.listenDiscovery(host, static_cast<quint16>(parser.value(discovery).toUInt()))) {
        QTextStream(stderr) << "cannot listen on " << host.toString() << "\n";
        return 1;
    }
    // With port 0 the system picks the number, so the bound ports are printed and flushed before
    // the event loop starts; this line is how a caller learns them.
    QTextStream(stdout) << "command " << host.toString() << ":" << emulator.port() << " discovery "
                        << emulator.discoveryPort() << Qt::endl;
    return app.exec();
}
