#include "KivoStandinPurchases.h"

namespace {

KivoServiceStandin::Handler purchasesGuarded(const QByteArray& token, const QByteArray& body)
{
    return [token, body](const KivoServiceStandin::Request& request) {
        KivoServiceStandin::Reply reply;
        // An empty token refuses every request, even one sending a bare "Bearer ".
        if (token.isEmpty() || request.headers.value("authorization") != "Bearer " + token) {
            reply.status = 401;
            reply.body = R"({"code":0,"msg":"Unauthorized","data":[]})";
            return reply;
        }
        reply.body = body;
        return reply;
    };
}

} // namespace

namespace KivoStandinPurchases {

void servePurchasedList(KivoServiceStandin& standin, const QByteArray& token, const QByteArray& listBody)
{
    standin.setHandler("POST", "/product/purchased", purchasesGuarded(token, listBody));
}

void serveReviewAdd(KivoServiceStandin& standin, const QByteArray& token, const QByteArray& replyBody)
{
    standin.setHandler("POST", "/review/add", purchasesGuarded(token, replyBody));
}

} // namespace KivoStandinPurchases
