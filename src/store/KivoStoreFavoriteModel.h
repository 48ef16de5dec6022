#pragma once
#include "KivoStoreKivoModel.h"

namespace KivoStore {

// One model of the account's wishlist. Counts and score start at 0, the author picture empty and
// the licence code at 1.
class FavoriteModel : public KivoModel
{
public:
    FavoriteModel(int entityId, QString name, QString sku, QString showImg, float price);
};

} // namespace KivoStore
