#pragma once
#include "KivoStoreKivoModel.h"
#include "KivoStoreModelSummary.h"

#include <QStringList>

namespace KivoStore {

// The model shown by the detail page, filled by the detail parser. Counts and score start at 0,
// the author picture empty and the licence code at 1.
class DetailModel : public KivoModel
{
public:
    DetailModel(int entityId, QString name, QString sku, QString showImg, float price, int wishList,
                QString description);

    int wishList() const { return m_wishList; }
    void setWishList(int wishList) { m_wishList = wishList; }
    QStringList imgList() const { return m_imgList; }
    void setImgList(const QStringList& imgList) { m_imgList = imgList; }
    QString description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    ModelSummary getSummary() const { return m_summary; }
    // Copies every field, empty texts included (unlike the summary's own setters).
    void setSummary(const ModelSummary& summary) { m_summary = summary; }

private:
    int m_wishList;
    QStringList m_imgList;
    QString m_description;
    ModelSummary m_summary;
};

} // namespace KivoStore
