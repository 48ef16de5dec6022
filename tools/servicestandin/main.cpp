// Runs the online-service stand-in until interrupted.
//   kivo_service_standin [--port N] [--registration-port N] [--payment-port N] [--upgrade-reply JSON] [--log]
// Prints "listening <base address>" once it listens; with --registration-port a second instance
// serves as the device-registration service and prints "registration <base address>" (the value
// for KIVO_REGISTRATION_URL). With --payment-port a third instance serves as the payment service
// and prints "payment <base address>" (for KIVO_PAYMENT_URL); it accepts the client id and secret
// given in KIVO_STANDIN_PAYMENT_ID and KIVO_STANDIN_PAYMENT_SECRET (never on the command line).
// --log prints one line per request (method and path only).
#include "KivoServiceStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port on 127.0.0.1 (0: any free port).", "port", "0");
    const QCommandLineOption registrationOption("registration-port",
                                                 "Port on 127.0.0.1 of the device-registration service (0: any).", "port");
    const QCommandLineOption upgradeOption("upgrade-reply", "JSON body of POST /customer/app_upgrade.", "json");
    const QCommandLineOption logOption("log", "Print one line per request.");
    const QCommandLineOption paymentOption("payment-port", "Port on 127.0.0.1 of the payment service (0: any).",
                                           "port");
    parser.addOptions({portOption, registrationOption, paymentOption, upgradeOption, logOption});
    parser.process(app);

    KivoServiceStandin standin;
    if (parser.isSet(upgradeOption)) {
        KivoServiceStandin::Reply reply;
        reply.body = parser.value(upgradeOption).toUtf8();
        standin.setReply("POST", "/customer/app_upgrade", reply);
    }
    if (!standin.listen(static_cast<quint16>(parser.value(portOption).toUInt()))) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    KivoServiceStandin registration;
    if (parser.isSet(registrationOption)
        && !registration.listen(static_cast<quint16>(parser.value(registrationOption).toUInt()))) {
        QTextStream(stderr) << "cannot listen for the registration service\n";
        return 1;
    }
    KivoServiceStandin payment;
    if (parser.isSet(paymentOption)) {
        KivoServiceStandin::PaymentConfig config;
        config.clientId = qgetenv("KIVO_STANDIN_PAYMENT_ID");
        config.clientSecret = qgetenv("KIVO_STANDIN_PAYMENT_SECRET");
        payment.servePayment(config);
        if (!payment.listen(static_cast<quint16>(parser.value(paymentOption).toUInt()))) {
            QTextStream(stderr) << "cannot listen for the payment service\n";
            return 1;
        }
    }
    QTextStream out(stdout);
    out << "listening " << standin.baseUrl() << Qt::endl;
    if (parser.isSet(registrationOption))
        out << "registration " << registration.baseUrl() << Qt::endl;
    if (parser.isSet(paymentOption))
        out << "payment " << payment.baseUrl() << Qt::endl;
    if (parser.isSet(logOption)) {
        for (KivoServiceStandin* service : {&standin, &registration, &payment}) {
            QObject::connect(service, &KivoServiceStandin::requestReceived, &app,
                             [&out](const KivoServiceStandin::Request& request) {
                                 // Bodies carry credentials (logins, tokens): never printed.
                                 out << request.method << ' ' << request.path << Qt::endl;
                             });
        }
    }
    return app.exec();
}
