/*
 * Builds a cart line from its store ids, quantity and sale state; the purchase tick is no argument
 * and starts as false.
 */
#include "KivoStoreCarModel.h"

#include <utility>

namespace KivoStore {

CarModel::CarModel(int entityId, QString name, QString sku, QString showImg, float price, int itemId, int productId,
                   int modelNum, bool isOffSale)
    : KivoModel(entityId, std::move(name), std::move(sku), std::move(showImg), price, 0, 0, 0, 0, QLatin1String(""), 1)
    , m_itemId(itemId)
    , m_modelNum(modelNum)
    , m_productId(productId)
    , m_isOffSale(isOffSale)
{
}

} // namespace KivoStore
