/*
 * Builds a purchase record by passing the shared fields to KivoModel and moving the two file
 * paths, the purchase time and the summary into its own members.
 */
#include "KivoStoreBuyedModel.h"

#include <utility>

namespace KivoStore {

BuyedModel::BuyedModel(int entityId, QString name, QString sku, QString showImg, float price, QString stlPath,
                       QString kstlPath, QString purchasedTime, ModelSummary summary)
    : KivoModel(entityId, std::move(name), std::move(sku), std::move(showImg), price, 0, 0, 0, 0, QLatin1String(""), 1)
    , m_stlPath(std::move(stlPath))
    , m_kstlPath(std::move(kstlPath))
    , m_purchasedTime(std::move(purchasedTime))
    , m_summary(std::move(summary))
{
}

} // namespace KivoStore
