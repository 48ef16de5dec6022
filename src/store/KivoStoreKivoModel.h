#pragma once
#include <QString>

namespace KivoStore {

// The base record of a model offered by the store. Records of the derived kinds are held and
// deleted through pointers to this class.
class KivoModel
{
public:
    // The store category sent as the category id of the category list.
    enum ModelType
    {
        eAll = 1,
        eModels = 3,
        eArt = 17,
        eFashion = 18,
        eGadgets = 19,
        eHobby = 20,
        eTools = 21,
        eHousehold = 22,
        eLearning = 23,
        eToysAndGames = 24,
    };
    // The printer filter of the store lists.
    enum PrinterType
    {
        eMorvo1 = 1,
        eMorvo2 = 2,
    };

    KivoModel(int entityId, QString name, QString sku, QString showImg, float price, int downloadNum, int wishNum,
              int reviewNum, int score, QString authorImg, int licenseContents);
    virtual ~KivoModel();

    KivoModel(const KivoModel&) = default;
    KivoModel& operator=(const KivoModel&) = default;

    int entity_id() const { return m_entityId; }
    void setEntity_id(int entityId) { m_entityId = entityId; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString sku() const { return m_sku; }
    void setSku(const QString& sku) { m_sku = sku; }
    QString showImg() const { return m_showImg; }
    void setShowImg(const QString& showImg) { m_showImg = showImg; }
    float price() const { return m_price; }
    void setPrice(float price) { m_price = price; }
    int getDownloadNum() const { return m_downloadNum; }
    void setDownloadNum(int downloadNum) { m_downloadNum = downloadNum; }
    int getWishNum() const { return m_wishNum; }
    void setWishNum(int wishNum) { m_wishNum = wishNum; }
    int getReviewNum() const { return m_reviewNum; }
    void setReviewNum(int reviewNum) { m_reviewNum = reviewNum; }
    int getScore() const { return m_score; }
    void setScore(int score) { m_score = score; }
    QString getAuthorImg() const { return m_authorImg; }
    void setAuthorImg(const QString& authorImg) { m_authorImg = authorImg; }
    // The code of the content licence the model is offered under (reply key "lic").
    int getLicenseContents() const { return m_licenseContents; }
    void setLicenstContents(int licenseContents) { m_licenseContents = licenseContents; }

private:
    int m_entityId;
    QString m_name;
    QString m_sku;
    QString m_showImg;
    float m_price;
    int m_downloadNum;
    int m_wishNum;
    int m_reviewNum;
    int m_score;
    QString m_authorImg;
    int m_licenseContents;
};

} // namespace KivoStore
