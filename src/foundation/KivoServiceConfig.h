#pragma once
#include "KivoServiceAddress.h"

#include <QString>
#include <QStringList>

class QUrl;

// Where the online services live and the payment-service credentials. Read from the settings
// group "Services" at each use (never cached, never logged); an environment variable overrides
// the stored host of each service for tests and local stand-ins:
//   key "WebSite"            / KIVO_WEBSITE_URL       help and account pages
//   key "Service"            / KIVO_SERVICE_URL       the online service
//   key "DeviceRegistration" / KIVO_REGISTRATION_URL  device registration
//   key "Payment"            / KIVO_PAYMENT_URL       the payment service
// A value is "scheme://host[:port]" or a bare host. The scheme is https; plain http is accepted
// only for a loopback host. A value that is not a usable address gives the built-in default.
class KivoServiceConfig
{
public:
    static QString settingsGroup() { return QStringLiteral("Services"); }
    static QString settingsKey(KivoServiceAddress::Host host);
    static QString environmentVariable(KivoServiceAddress::Host host);
    static QString defaultBaseAddress(KivoServiceAddress::Host host);

    // "scheme://host[:port]" without a trailing separator; never empty.
    static QString baseAddress(KivoServiceAddress::Host host);

    // Applies the scheme and host rules to one configured value; empty when it is unusable.
    static QString normalisedBase(const QString& value);

    // The transport rule for every address the application contacts: https, or plain http only
    // to this machine ("localhost", 127.0.0.0/8, ::1). False for an invalid or host-less address.
    static bool isSafeTransport(const QUrl& url);

    // The payment service's client id and secret: settings without a default (empty when not
    // configured). Callers must not log or show them.
    static QString paymentClientId();
    static QString paymentClientSecret();
    // The second pair, given only when the payment service answers with an authentication
    // challenge. The same rules apply.
    static QString paymentChallengeClientId();
    static QString paymentChallengeClientSecret();
    // The host the payment service sends the payer back to after the approval (key
    // "PaymentReturnHost"); a setting without a default like the pairs above.
    static QString paymentReturnHost();
    // Where the payer approves a payment: the provider's checkout pages, which live on other hosts
    // than its API. Key "PaymentApprovalHosts" (a list, or one text of comma-separated entries),
    // overridden by KIVO_PAYMENT_APPROVAL_URLS (comma-separated); each entry is taken like a
    // service address (normalisedBase) and an unusable one is dropped. Without a usable entry the
    // defaults: the checkout hosts of the provider's sandbox and live services. Never empty; each
    // element is "scheme://host[:port]".
    static QStringList paymentApprovalOrigins();
    static QStringList defaultPaymentApprovalOrigins();
};
