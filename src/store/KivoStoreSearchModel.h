#pragma once
#include "KivoStoreKivoModel.h"

namespace KivoStore {

// A model found by the store search, as the tile's copy routine builds it. Counts and score start
// at 0, the author picture empty and the licence code at 1.
class SearchModel : public KivoModel
{
public:
    SearchModel(int entityId, QString name, QString sku, QString showImg, float price);
};

} // namespace KivoStore
