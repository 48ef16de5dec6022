/*
 * Builds a wishlist entry that adds no fields of its own to KivoModel.
 */
#include "KivoStoreFavoriteModel.h"

#include <utility>

namespace KivoStore {

FavoriteModel::FavoriteModel(int entityId, QString name, QString sku, QString showImg, float price)
    : KivoModel(entityId, std::move(name), std::move(sku), std::move(showImg), price, 0, 0, 0, 0, QLatin1String(""), 1)
{
}

} // namespace KivoStore
