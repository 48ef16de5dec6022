#pragma once
// The purchased-models routes of the service stand-in. Both answer only a request that carries
// the account's credential ("Authorization: Bearer <token>"); any other gets 401 with a "code" 0
// envelope, as the service refuses a caller it does not know.
#include "KivoServiceStandin.h"

#include <QByteArray>

namespace KivoStandinPurchases {

// POST /product/purchased answers listBody.
void servePurchasedList(KivoServiceStandin& standin, const QByteArray& token, const QByteArray& listBody);
// POST /review/add answers replyBody.
void serveReviewAdd(KivoServiceStandin& standin, const QByteArray& token, const QByteArray& replyBody);

} // namespace KivoStandinPurchases
