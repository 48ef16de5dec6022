#pragma once
#include <QString>

namespace KivoStore {

// One review of a store model; the review-list parser sets every field.
class Comment
{
public:
    QString review_id() const { return m_reviewId; }
    void setReview_id(const QString& reviewId) { m_reviewId = reviewId; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString detail() const { return m_detail; }
    void setDetail(const QString& detail) { m_detail = detail; }
    QString nickname() const { return m_nickname; }
    void setNickname(const QString& nickname) { m_nickname = nickname; }
    QString createdAt() const { return m_createdAt; }
    void setCreatedAt(const QString& createdAt) { m_createdAt = createdAt; }
    QString userPicturePath() const { return m_userPicturePath; }
    void setUserPicturePath(const QString& path) { m_userPicturePath = path; }
    int score() const { return m_score; }
    void setScore(int score) { m_score = score; }

private:
    QString m_reviewId;
    QString m_title;
    QString m_detail;
    QString m_nickname;
    QString m_createdAt;
    QString m_userPicturePath;
    // Defined rather than left indeterminate, so a record read before the parser fills it is
    // still well-defined.
    int m_score = 0;
};

} // namespace KivoStore
