#pragma once
#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;
class QWebEngineView;

// The modal page on which the payer approves a PayPal payment. It follows the payment service's
// pages until the browser is sent to the return host (the host of the return and cancel URLs the
// payment creation request names); there it takes the "PayerID" of the URL, if any, and closes.
class WebView : public QDialog
{
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    void setUrl(QString url);
    QString getPayerID() const { return m_payerID; }
    void initConn();
    QWebEngineView* webEngineView() const { return m_pWebEngineView; }
    QPushButton* closeButton() const { return m_pBtnClose; }

public slots:
    void onURLchanged(const QUrl& url);
    void on_m_pBtnClose_clicked();
    void slot_payment();

private:
    void setupForm();
    void initWidget();

    QString m_payerID;
    QWebEngineView* m_pWebEngineView = nullptr;
    QWidget* m_pWidgetContent = nullptr;
    QPushButton* m_pBtnClose = nullptr;
};
