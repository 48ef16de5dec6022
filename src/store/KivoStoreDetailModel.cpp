/*
 * Builds the detail record from its basic fields; the picture list and summary start
 * default-constructed and come later through their setters.
 */
#include "KivoStoreDetailModel.h"

#include <utility>

namespace KivoStore {

DetailModel::DetailModel(int entityId, QString name, QString sku, QString showImg, float price, int wishList,
                         QString description)
    : KivoModel(entityId, std::move(name), std::move(sku), std::move(showImg), price, 0, 0, 0, 0, QLatin1String(""), 1)
    , m_wishList(wishList)
    , m_description(std::move(description))
{
}

} // namespace KivoStore
