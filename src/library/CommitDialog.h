#pragma once
// Rates (one to five stars) and comments a purchased model. Modal and frameless; posting sends the
// rating and text as a review of the model and reports the store's answer: success closes the
// dialog, a refusal or failure keeps it open with its text and rating. Only the model's entity id
// is kept, so a refresh of the purchased list while the dialog is open cannot affect it.
#include "KivoStoreHttpOper.h"

#include <QDialog>

namespace KivoStore {
class KivoModel;
}
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class CommitDialog : public QDialog, public KivoStore::HttpOper::HttpDelegate
{
    Q_OBJECT
public:
    CommitDialog(KivoStore::KivoModel* model, QWidget* parent);
    ~CommitDialog() override;

    void setRate(int rate) { m_rate = rate; }
    int rate() const { return m_rate; }
    int entityId() const { return m_entityId; }
    void initWidget();
    void initConn();
    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& data) override;

    QWidget* m_pWidgetUPCommit = nullptr;
    QLabel* m_pLabelReviewTitle = nullptr;
    QPushButton* m_pBtnCloseDialog = nullptr;
    QLabel* m_pLabelScore = nullptr;
    QPushButton* m_pBtnRate[5] = {};
    QTextEdit* m_pTextEditView = nullptr;
    QLabel* m_pLabelWaiting = nullptr;
    QPushButton* m_pBtnCommitComment = nullptr;

signals:
    void sig_setRate(int rate);

public slots:
    void on_m_pBtnRate1_clicked();
    void onsetRate(int rate);
    void on_m_pBtnRate2_clicked();
    void on_m_pBtnRate3_clicked();
    void on_m_pBtnRate4_clicked();
    void on_m_pBtnRate5_clicked();
    void on_m_pBtnCommitComment_clicked();
    void on_m_pBtnCloseDialog_clicked();

private:
    void buildForm();

    int m_entityId = 0;
    int m_rate = 0;
};
