#pragma once
// The stand-in's store scenario: a small catalogue a person (or a test) can walk through the store
// pages as against the real service. It answers the login, the listings (category, all,
// recommended, search), a model's detail with its pictures, its reviews, the wishlist and the
// cart, and serves the pictures it names (PNGs drawn on the fly). The catalogue is fixed:
// kModelCount models with ids 101, 102, ..., three pictures and three reviews each.
//
// Wishlist and cart requests are answered only with the credential a login handed out
// ("Authorization: Bearer <token>"); others get 401 with a "code" 0 envelope. The account is
// the one given; without a password any non-empty one is taken, without an e-mail any e-mail.
// State (sessions, wishlist, cart) lives as long as the stand-in. GUI (or any one) thread.
#include "KivoServiceStandin.h"

#include <QByteArray>

namespace KivoStandinStore {

constexpr int kModelCount = 6;
constexpr int kFirstModelId = 101;

struct Account
{
    QByteArray email;
    QByteArray password;
};

// Installs the scenario's routes on the stand-in (which must already listen, since the addresses
// it hands out name its port).
void serve(KivoServiceStandin& standin, const Account& account = Account());

// The name of a model of the catalogue, by id (empty for an id outside it).
QString modelName(int entityId);

} // namespace KivoStandinStore
