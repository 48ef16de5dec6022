#pragma once
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class DownloadImg;
class QLabel;

// One review in the detail page's review list: the author's round head picture, name, time and
// text, all shown as plain text. The head picture loads through a DownloadImg of its own; a picture
// arriving while the entry is hidden is dropped.
class CommentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CommentWidget(QWidget* parent = nullptr);
    ~CommentWidget() override;

    void addAuthor(QString author);
    void addTime(QString time);
    void addContents(QString contents);
    void addHeadImg(QString url);
    void cleanInfo();

    QLabel* headLabel() const { return m_pLabelCommentHeadImg; }
    QLabel* authorLabel() const { return m_pLabelCommentAuthor; }
    QLabel* timeLabel() const { return m_pLabelCommentTime; }
    QLabel* contentLabel() const { return m_pLabelCommentContent; }

public slots:
    void onSetHeadImg(QLabel* label, QImage image);

private:
    QLabel* m_pLabelCommentHeadImg = nullptr;
    QLabel* m_pLabelCommentAuthor = nullptr;
    QLabel* m_pLabelCommentTime = nullptr;
    QLabel* m_pLabelCommentContent = nullptr;
    QList<QPointer<DownloadImg>> m_downloads;
};
