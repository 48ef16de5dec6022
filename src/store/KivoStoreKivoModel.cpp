/*
 * Takes the four texts by value and moves them into the record, so a caller that passes a
 * temporary pays for no copy; the numbers are stored as given, without a range check.
 */
#include "KivoStoreKivoModel.h"

#include <utility>

namespace KivoStore {

KivoModel::KivoModel(int entityId, QString name, QString sku, QString showImg, float price, int downloadNum,
                     int wishNum, int reviewNum, int score, QString authorImg, int licenseContents)
    : m_entityId(entityId)
    , m_name(std::move(name))
    , m_sku(std::move(sku))
    , m_showImg(std::move(showImg))
    , m_price(price)
    , m_downloadNum(downloadNum)
    , m_wishNum(wishNum)
    , m_reviewNum(reviewNum)
    , m_score(score)
    , m_authorImg(std::move(authorImg))
    , m_licenseContents(licenseContents)
{
}

// Out of line so the vtable has one home.
KivoModel::~KivoModel() = default;

} // namespace KivoStore
