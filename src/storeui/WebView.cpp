#include "WebView.h"

#include "KivoServiceConfig.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineView>

WebView::WebView(QWidget* parent)
    : QDialog(parent)
{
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
    QMetaObject::connectSlotsByName(this);
}

void WebView::initWidget()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_pWebEngineView = new QWebEngineView(m_pWidgetContent);
    auto* layout = new QVBoxLayout(m_pWidgetContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pWebEngineView);
    setWindowModality(Qt::ApplicationModal);
}

void WebView::initConn()
{
    connect(m_pWebEngineView, &QWebEngineView::urlChanged, this, &WebView::onURLchanged, Qt::UniqueConnection);
}

void WebView::setUrl(QString url)
{
    m_pWebEngineView->setUrl(QUrl(url));
}

void WebView::onURLchanged(const QUrl& url)
{
    // An unset return host matches nothing: a host-less page (about:blank) must not end the
    // approval.
    const QString returnHost = KivoServiceConfig::paymentReturnHost();
    if (returnHost.isEmpty() || url.host() != returnHost)
        return;
    const QUrlQuery query(url);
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
    show();
}
