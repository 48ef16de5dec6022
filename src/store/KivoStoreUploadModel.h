/*
 * Holds one published model as a plain record: a filler calls the setters one by one and readers
 * fetch copies of the values. The setters mostly just store, with no check and no link between
 * related fields, so the filler has to keep such fields in step. Two parts behave differently: the
 * review level is set from text and read back as a number, and the suggestions are heap objects
 * that the record deletes, so a pointer taken from the list is good only until the list is cleaned
 * or the record destroyed.
 */
#pragma once
#include "KivoStoreModelSize.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace KivoStore {

// One model the logged-in user has published to the store, with its review state. The record owns
// its suggestions: cleanSuggestions() and the destructor delete them, so it cannot be copied.
class UploadModel
{
public:
    // The review level, from the "level" text of the replies.
    enum ModelLevel
    {
        // Level() returns these numbers as a plain int, so callers comparing with literals depend
        // on them: "waiting to review" gives 2 and "in revise" gives 4.
        ePass = 0,
        eNotPassed = 1,
        eWaitingToReview = 2,
        eInReviewing = 3,
        eInRevise = 4,
    };

    // One reviewer's suggestion.
    class Suggestion
    {
    public:
        // Both texts are kept as given; the time is not parsed, so sorting by it compares
        // characters, not dates.
        QString getTime() const { return m_time; }
        void setTime(const QString& time) { m_time = time; }
        QString getContent() const { return m_content; }
        void setContent(const QString& content) { m_content = content; }

    private:
        QString m_time;
        QString m_content;
    };

    UploadModel() = default;
    ~UploadModel();
    // The deleted copy also rules out moving, so records are handed around by pointer, as in the
    // session's list. A copy would delete the same suggestions a second time.
    UploadModel(const UploadModel&) = delete;
    UploadModel& operator=(const UploadModel&) = delete;

    int id() const { return m_id; }
    void setId(const int& id) { m_id = id; }
    QString printerID() const { return m_printerId; }
    void setPrinterID(const QString& value) { m_printerId = value; }
    int initiatived() const { return m_initiatived; }
    void setInitiatived(const int& value) { m_initiatived = value; }
    QString printerType() const { return m_printerType; }
    void setPrinterType(const QString& value) { m_printerType = value; }
    QString resinType() const { return m_resinType; }
    void setResinType(const QString& value) { m_resinType = value; }
    // Text, not a quantity: a caller that calculates with it has to convert it and handle a failed
    // conversion.
    QString resionConsumption() const { return m_resinConsumption; }
    void setResionConsumption(const QString& value) { m_resinConsumption = value; }
    QString modelCategory() const { return m_modelCategory; }
    void setModelCategory(const QString& value) { m_modelCategory = value; }
    QString modelName() const { return m_modelName; }
    void setModelName(const QString& value) { m_modelName = value; }
    QString modelSku() const { return m_modelSku; }
    void setModelSku(const QString& value) { m_modelSku = value; }
    // Set separately from the picture list: setImglist() with three entries leaves this count as
    // it was.
    int modelImgNum() const { return m_modelImgNum; }
    void setModelImgNum(const int& value) { m_modelImgNum = value; }
    float modelPrice() const { return m_modelPrice; }
    void setModelPrice(const float& value) { m_modelPrice = value; }
    // Returned by value: changing the result does not change the record until it is passed to
    // setModelSize().
    ModelSize modelSize() const { return m_modelSize; }
    void setModelSize(const ModelSize& value) { m_modelSize = value; }
    QString modelDesc() const { return m_modelDesc; }
    void setModelDesc(const QString& value) { m_modelDesc = value; }
    QString printerTime() const { return m_printTime; }
    void setPrinterTime(const QString& value) { m_printTime = value; }
    QString sliceTime() const { return m_sliceTime; }
    void setSliceTime(const QString& value) { m_sliceTime = value; }
    QString autorName() const { return m_authorName; }
    void setAutorName(const QString& value) { m_authorName = value; }
    QString downloadPath() const { return m_downloadPath; }
    void setDownloadPath(const QString& value) { m_downloadPath = value; }
    QString kivoPath() const { return m_kivoPath; }
    void setKivoPath(const QString& value) { m_kivoPath = value; }
    // Independent of imglist(): neither setter splits or joins the other's value, so a filler that
    // needs both sets both.
    QString imgs() const { return m_imgs; }
    void setImgs(const QString& value) { m_imgs = value; }
    QStringList imglist() const { return m_imgList; }
    void setImglist(const QStringList& value) { m_imgList = value; }
    QString coverImg() const { return m_coverImg; }
    void setCoverImg(const QString& value) { m_coverImg = value; }
    QString createTime() const { return m_createTime; }
    void setCreateTime(const QString& value) { m_createTime = value; }
    QString updateTime() const { return m_updateTime; }
    void setUpdateTime(const QString& value) { m_updateTime = value; }
    QString question() const { return m_question; }
    void setQuestion(const QString& value) { m_question = value; }
    QString rejectReson() const { return m_rejectReason; }
    void setRejectReson(const QString& value) { m_rejectReason = value; }

    // A copy of the list; the suggestions stay owned by the record.
    QList<Suggestion*> suggestions() const { return m_suggestions; }
    // Takes ownership of the suggestion.
    void addSuggestion(Suggestion* suggestion);
    // Deletes every suggestion and empties the list.
    void cleanSuggestions();

    // Separate from the review level: setStatus() does not change Level(), nor does setLevel()
    // change this.
    int status() const { return m_status; }
    void setStatus(const int& value) { m_status = value; }
    int rlId() const { return m_rlId; }
    void setRlId(const int& value) { m_rlId = value; }
    int Level() const { return m_level; }
    // Sets the level from its exact text ("pass", "not passed", "in reviewing", "in revise",
    // "waiting to review"); any other text leaves it unchanged.
    void setLevel(const QString& text);
    // Reads the field that setLicenstContents() writes, despite the different spelling; 1 until
    // set.
    int getLicenseContents() const { return m_licenseContents; }
    void setLicenstContents(int value) { m_licenseContents = value; }

private:
    // Stays -1 until setId() stores a value.
    int m_id = -1;
    QString m_printerId{QLatin1String("")};
    int m_initiatived = -1;
    QString m_printerType;
    QString m_resinType{QLatin1String("")};
    QString m_resinConsumption{QLatin1String("")};
    QString m_modelCategory{QLatin1String("")};
    QString m_modelName{QLatin1String("")};
    QString m_modelSku{QLatin1String("")};
    int m_modelImgNum = 0;
    float m_modelPrice = 0.0f;
    ModelSize m_modelSize;
    QString m_modelDesc{QLatin1String("")};
    QString m_printTime{QLatin1String("")};
    QString m_sliceTime{QLatin1String("")};
    QString m_authorName{QLatin1String("")};
    QString m_downloadPath{QLatin1String("")};
    QString m_kivoPath{QLatin1String("")};
    QString m_imgs{QLatin1String("")};
    QStringList m_imgList;
    QString m_coverImg;
    QString m_createTime{QLatin1String("")};
    QString m_updateTime{QLatin1String("")};
    QString m_question{QLatin1String("")};
    QString m_rejectReason{QLatin1String("")};
    // Owning pointers: add each suggestion once, allocated with new, since cleanSuggestions()
    // deletes every entry and a repeated pointer would be deleted twice.
    QList<Suggestion*> m_suggestions;
    int m_status = 0;
    int m_rlId = 0;
    // An int, but only ModelLevel values are written to it; it reads 0 until setLevel() recognises
    // a text.
    int m_level = ePass;
    int m_licenseContents = 1;
};

} // namespace KivoStore
