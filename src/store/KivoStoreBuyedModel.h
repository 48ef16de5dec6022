#pragma once
#include "KivoStoreKivoModel.h"
#include "KivoStoreModelSummary.h"

namespace KivoStore {

// One model the account has bought, with the download addresses of its mesh and slice files.
// Counts and score start at 0, the author picture empty and the licence code at 1.
class BuyedModel : public KivoModel
{
public:
    BuyedModel(int entityId, QString name, QString sku, QString showImg, float price, QString stlPath, QString kstlPath,
               QString purchasedTime, ModelSummary summary);

    QString Stl_Path() const { return m_stlPath; }
    void setStl_Path(const QString& path) { m_stlPath = path; }
    QString Kstl_Path() const { return m_kstlPath; }
    void setKstl_Path(const QString& path) { m_kstlPath = path; }
    QString purchasedTime() const { return m_purchasedTime; }
    void setPurchasedTime(const QString& time) { m_purchasedTime = time; }
    ModelSummary summary() const { return m_summary; }
    // Copies every field, empty texts included (unlike the summary's own setters).
    void setModelSummary(const ModelSummary& summary) { m_summary = summary; }

private:
    QString m_stlPath;
    QString m_kstlPath;
    QString m_purchasedTime;
    ModelSummary m_summary;
};

} // namespace KivoStore
