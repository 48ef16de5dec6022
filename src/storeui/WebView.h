#pragma once
#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;
class QWebEngineView;

// The modal page on which the payer approves a PayPal payment. The provider serves its checkout
// pages on other hosts than its API, and those pages embed frames from further hosts, so the rule
// tells the top-level page from its frames:
// - the top-level page stays on the configured approval origins (scheme, host and port; the
//   provider's checkout hosts unless configured otherwise), from the first load through every
//   navigation and redirect, until it is sent to the return address (https on the configured
//   return host, the host of the return and cancel URLs the payment creation request names);
//   there it takes the "PayerID" of the URL, if any, and closes without loading the return page;
// - a frame inside the page may load over https from any host (plain http only from this
//   machine, as for every service address);
// - anything else (plain http elsewhere, file:, other schemes) is refused and the page or frame
//   stays where it was.
class WebView : public QDialog
{
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    // The same scheme, host and port as one of the configured approval origins.
    static bool isApprovalAddress(const QUrl& url);
    // https on the configured return host (its default port); nothing while none is configured.
    static bool isReturnAddress(const QUrl& url);
    // Whether the top-level page (mainFrame) or a frame inside it may go to url; a top-level
    // navigation to the return address ends the approval instead.
    bool allowNavigation(const QUrl& url, bool mainFrame = true);

    // Loads an approval address; any other address is not loaded.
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
    void takeReturn(const QUrl& url);

    QString m_payerID;
    QWebEngineView* m_pWebEngineView = nullptr;
    QWidget* m_pWidgetContent = nullptr;
    QPushButton* m_pBtnClose = nullptr;
};
