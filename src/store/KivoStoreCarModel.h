#pragma once
#include "KivoStoreKivoModel.h"

namespace KivoStore {

// One line of the cart. Counts and score start at 0, the author picture empty, the licence code
// at 1 and the line is not chosen for purchase.
class CarModel : public KivoModel
{
public:
    CarModel(int entityId, QString name, QString sku, QString showImg, float price, int itemId, int productId,
             int modelNum, bool isOffSale);

    // The cart line's id at the store (reply key "item_id"); the key of BuyCar::delModel.
    int itemId() const { return m_itemId; }
    void setItemId(int itemId) { m_itemId = itemId; }
    // The quantity of the line (reply key "qty").
    int ModelNum() const { return m_modelNum; }
    void setModelNum(int modelNum) { m_modelNum = modelNum; }
    int getProduct_id() const { return m_productId; }
    void setProduct_id(int productId) { m_productId = productId; }
    bool getIsOffSale() const { return m_isOffSale; }
    void setIsOffSale(bool isOffSale) { m_isOffSale = isOffSale; }
    // Ticked by the user on the cart page for the next payment.
    bool getB_isBuy() const { return m_isBuy; }
    void setB_isBuy(bool isBuy) { m_isBuy = isBuy; }

private:
    int m_itemId;
    int m_modelNum;
    int m_productId;
    bool m_isOffSale;
    bool m_isBuy = false;
};

} // namespace KivoStore
