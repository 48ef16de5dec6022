#pragma once
#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;
class QWebEngineView;

// The modal page on which the payer approves a PayPal payment. It stays on the configured payment
// service (its scheme, host and port) from the first load through every navigation, of any frame
// and redirects included, until the browser is sent to the return address (https on the
// configured return host, the host of the return and cancel URLs the payment creation request
// names); there it takes the "PayerID" of the URL, if any, and closes without loading the return
// page. Any other navigation is refused and the page stays where it was.
class WebView : public QDialog
{
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    // The payment service's own pages: the same scheme, host and port as its configured address.
    static bool isApprovalAddress(const QUrl& url);
    // https on the configured return host (its default port); nothing while none is configured.
    static bool isReturnAddress(const QUrl& url);
    // Whether the page may go to url; a return address ends the approval instead.
    bool allowNavigation(const QUrl& url);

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
