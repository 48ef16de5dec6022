// Runs the online-service stand-in until interrupted.
//   kivo_service_standin [--port N] [--registration-port N] [--payment-port N] [--approval-port N]
//                        [--upgrade-reply JSON] [--scenario store] [--log]
// Prints "listening <base address>" once it listens; with --registration-port a second instance
// serves as the device-registration service and prints "registration <base address>" (the value
// for KIVO_REGISTRATION_URL). With --payment-port a third instance serves as the payment service
// and prints "payment <base address>" (for KIVO_PAYMENT_URL); it accepts the client id and secret
// given in KIVO_STANDIN_PAYMENT_ID and KIVO_STANDIN_PAYMENT_SECRET (never on the command line).
// Its approval page is served by a fourth instance on its own port (--approval-port, any free one
// by default), as a real provider serves its checkout apart from its API; it approves as payer
// "STANDIN-PAYER" and prints "approval <base address>" (for KIVO_PAYMENT_APPROVAL_URLS).
// --scenario store serves a small store (KivoStandinStore): login, listings, details with
// pictures, reviews, wishlist and cart, so the store pages can be tried. It takes the account in
// KIVO_STANDIN_EMAIL and KIVO_STANDIN_PASSWORD when they are set (any e-mail and any non-empty
// password otherwise). --log prints one line per request (method and path only).
#include "KivoServiceStandin.h"
#include "KivoStandinStore.h"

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
    const QCommandLineOption scenarioOption("scenario", "Serve a scenario: \"store\" (a small catalogue).", "name");
    const QCommandLineOption approvalOption(
        "approval-port", "Port on 127.0.0.1 of the payment approval page, with --payment-port (0: any).", "port", "0");
    parser.addOptions(
        {portOption, registrationOption, paymentOption, approvalOption, upgradeOption, scenarioOption, logOption});
    parser.process(app);

    KivoServiceStandin standin;
    if (parser.isSet(upgradeOption)) {
        KivoServiceStandin::Reply reply;
        reply.body = parser.value(upgradeOption).toUtf8();
        standin.setReply("POST", "/customer/app_upgrade", reply);
    }
    if (parser.isSet(scenarioOption) && parser.value(scenarioOption) != QLatin1String("store")) {
        QTextStream(stderr) << "unknown scenario (known: store)\n";
        return 1;
    }
    if (!standin.listen(static_cast<quint16>(parser.value(portOption).toUInt()))) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    if (parser.isSet(scenarioOption))
        KivoStandinStore::serve(standin, {qgetenv("KIVO_STANDIN_EMAIL"), qgetenv("KIVO_STANDIN_PASSWORD")});
    KivoServiceStandin registration;
    if (parser.isSet(registrationOption)
        && !registration.listen(static_cast<quint16>(parser.value(registrationOption).toUInt()))) {
        QTextStream(stderr) << "cannot listen for the registration service\n";
        return 1;
    }
    KivoServiceStandin payment;
    KivoServiceStandin approval;
    if (parser.isSet(paymentOption)) {
        if (!approval.listen(static_cast<quint16>(parser.value(approvalOption).toUInt()))) {
            QTextStream(stderr) << "cannot listen for the payment approval page\n";
            return 1;
        }
        approval.serveApproval("STANDIN-PAYER", &payment);
        KivoServiceStandin::PaymentConfig config;
        config.approvalBase = approval.baseUrl();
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
    if (parser.isSet(paymentOption))
        out << "approval " << approval.baseUrl() << Qt::endl;
    if (parser.isSet(logOption)) {
        for (KivoServiceStandin* service : {&standin, &registration, &payment, &approval}) {
            QObject::connect(service, &KivoServiceStandin::requestReceived, &app,
                             [&out](const KivoServiceStandin::Request& request) {
                                 // Bodies carry credentials (logins, tokens): never printed.
                                 out << request.method << ' ' << request.path << Qt::endl;
                             });
        }
    }
    return app.exec();
}
