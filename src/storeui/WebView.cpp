/*
 * Runs a payment approval in an embedded browser and picks the payer's ID out of the address it
 * ends on. setUrl() starts it; after that ApprovalPage passes navigation requests to
 * allowNavigation(), which lets them go on, refuses them, or ends the approval through
 * takeReturn(). onURLchanged() leads to the same takeReturn() when the view itself arrives at the
 * return address. The result stays in m_payerID for the caller to read once the dialog has closed.
 */
#include "WebView.h"

#include "KivoLogCategories.h"
#include "KivoServiceConfig.h"

#include <QDebug>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

namespace {

// Compares scheme, host and port, filling in the default port first: an https address without a
// port matches the same host with port 443, but not with 8443 and not over http. Path and query
// play no part. An invalid address or one without a host does not match.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.isValid() && b.isValid() && !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// Every navigation of the approval page, whatever starts it, is put to the page's rule.
class ApprovalPage : public QWebEnginePage
{
public:
    ApprovalPage(WebView* view, QObject* parent)
        : QWebEnginePage(parent)
        , m_view(view)
    {
    }

protected:
    // Returning false makes the engine drop the request, so the current page stays in place.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return m_view->allowNavigation(url, isMainFrame);
    }

private:
    WebView* m_view;
};

} // namespace

WebView::WebView(QWidget* parent)
    : QDialog(parent)
{
    // setupForm() must come first: initWidget() puts the browser view into the content widget made
    // there, and the connection below needs that view.
    setupForm();
    initWidget();
    connect(m_pWebEngineView, &QWebEngineView::urlChanged, this, &WebView::onURLchanged);
}

void WebView::setupForm()
{
    setObjectName(QStringLiteral("WebView"));
    setWindowTitle(tr("Form"));
    resize(453, 494);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Calibri"));
    setFont(font);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(1, 3, 1, 3);

    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("m_pWidgetTitle"));
    title->setMinimumHeight(45);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setSpacing(2);
    titleRow->setContentsMargins(2, 2, 2, 2);
    auto* caption = new QLabel(tr("Payment"), title);
    caption->setObjectName(QStringLiteral("m_pLabelPaypalTitle"));
    titleRow->addWidget(caption);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnClose = new QPushButton(title);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFlat(true);
    m_pBtnClose->setFixedSize(12, 10);
    titleRow->addWidget(m_pBtnClose);
    outer->addWidget(title);

    m_pWidgetContent = new QWidget(this);
    m_pWidgetContent->setObjectName(QStringLiteral("m_pWidgetContent"));
    m_pWidgetContent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    outer->addWidget(m_pWidgetContent);
    // Binds the close button to on_m_pBtnClose_clicked() by object name, so it has to run after
    // the button exists and is named.
    QMetaObject::connectSlotsByName(this);
}

void WebView::initWidget()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_pWebEngineView = new QWebEngineView(m_pWidgetContent);
    m_pWebEngineView->setPage(new ApprovalPage(this, m_pWebEngineView));
    auto* layout = new QVBoxLayout(m_pWidgetContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pWebEngineView);
    setWindowModality(Qt::ApplicationModal);
}

void WebView::initConn()
{
    // The constructor has already made this connection; UniqueConnection keeps a call from adding
    // a second one, which would run onURLchanged() twice per change.
    connect(m_pWebEngineView, &QWebEngineView::urlChanged, this, &WebView::onURLchanged, Qt::UniqueConnection);
}

bool WebView::isApprovalAddress(const QUrl& url)
{
    const QStringList origins = KivoServiceConfig::paymentApprovalOrigins();
    return std::any_of(origins.begin(), origins.end(),
                       [&url](const QString& origin) { return sameOrigin(url, QUrl(origin)); });
}

bool WebView::isReturnAddress(const QUrl& url)
{
    // An unset return host matches nothing: a host-less page (about:blank) must not end the
    // approval.
    const QString returnHost = KivoServiceConfig::paymentReturnHost();
    if (returnHost.isEmpty())
        return false;
    // No port is given, so 443 applies, and the same host on another port is not a return address.
    return sameOrigin(url, QUrl(QStringLiteral("https://") + returnHost));
}

bool WebView::allowNavigation(const QUrl& url, bool mainFrame)
{
    if (!mainFrame) {
        // The checkout page's own frames (risk checks, card fields) come from hosts nobody can
        // list ahead; they cannot move the page itself, so the transport rule is enough.
        if (KivoServiceConfig::isSafeTransport(url))
            return true;
        qCDebug(kivoStoreUi) << "payment page: a frame over an unsafe transport refused";
        return false;
    }
    // Tested before the approval origins, so a return host that is also an approval origin still
    // ends the approval.
    if (isReturnAddress(url)) {
        takeReturn(url);
        return false;
    }
    if (isApprovalAddress(url))
        return true;
    qCDebug(kivoStoreUi) << "payment page: navigation away from the approval pages refused";
    return false;
}

void WebView::setUrl(QString url)
{
    const QUrl address(url);
    if (!isApprovalAddress(address)) {
        qCDebug(kivoStoreUi) << "payment page: an address outside the approval pages is not loaded";
        return;
    }
    m_pWebEngineView->setUrl(address);
}

void WebView::onURLchanged(const QUrl& url)
{
    if (isReturnAddress(url))
        takeReturn(url);
}

void WebView::takeReturn(const QUrl& url)
{
    const QUrlQuery query(url);
    // The value is fully decoded, so one sent as A%2B1 is kept as A+1; if the item occurs more
    // than once, the first counts.
    if (query.hasQueryItem(QStringLiteral("PayerID")))
        m_payerID = query.allQueryItemValues(QStringLiteral("PayerID"), QUrl::FullyDecoded).value(0);
    close();
}

void WebView::on_m_pBtnClose_clicked()
{
    close();
}

void WebView::slot_payment()
{
    // Unlike exec(), show() returns at once, so the outcome is not yet known when this slot ends.
    show();
}
