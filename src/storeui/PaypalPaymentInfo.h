#pragma once
#include <QString>

// The payment in progress on the grid page, filled step by step as the order, token and payment
// replies arrive; every field empty or 0 until then.
struct PaypalPaymentInfo
{
    QString orderId;
    QString paymentId;
    float amount = 0.0f;
    QString accessToken;
    QString approvalUrl;
    QString executeUrl;

    void reset() { *this = PaypalPaymentInfo(); }
};
