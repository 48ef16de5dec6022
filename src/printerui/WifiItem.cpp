/*
 * Builds one row of the Wi-Fi list and turns a left press on its name into a join request. The
 * constructor copies the network and lays out name, lock and strength labels above a separator
 * line. A press travels from the name label to the row, which emits sig_setPwd with its own copy
 * and an empty password.
 */
#include "WifiItem.h"

#include "WIFIModel.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

WifiItem::WifiItem(WIFIModel* model, QWidget* parent)
    : QWidget(parent)
{
    // A null model is accepted: the row then keeps a default-constructed network.
    if (model)
        m_model = *model;
    setObjectName(QStringLiteral("WifiItem"));
    QFile style(QStringLiteral(":/qss/qss/printersetting.qss"));
    // If the style sheet can't be opened, the row is still built, just without it.
    if (style.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    resize(155, 30);
    setMinimumHeight(25);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(2);
    outer->setContentsMargins(6, 3, 6, 3);
    auto* row = new QHBoxLayout();
    row->setSpacing(2);
    row->setContentsMargins(3, 2, 3, 2);
    m_pLabelWifiName = new QLabel(this);
    m_pLabelWifiName->setObjectName(QStringLiteral("m_pLabelWifiName"));
    m_pLabelWifiName->setWordWrap(true);
    // Whatever a nearby access point calls itself: never read as markup.
    m_pLabelWifiName->setTextFormat(Qt::PlainText);
    // Needed by mousePressEvent, which tests this label's focus; a QLabel takes none on a click by
    // default.
    m_pLabelWifiName->setFocusPolicy(Qt::ClickFocus);
    m_pLabelLockImg = new QLabel(this);
    m_pLabelLockImg->setObjectName(QStringLiteral("m_pLabelLockImg"));
    m_pLabelLockImg->setFixedSize(10, 14);
    m_pLabelLockImg->setScaledContents(true);
    m_pLabelWifiStrong = new QLabel(this);
    m_pLabelWifiStrong->setObjectName(QStringLiteral("m_pLabelWifiStrong"));
    m_pLabelWifiStrong->setFixedSize(18, 14);
    m_pLabelWifiStrong->setScaledContents(true);
    row->addWidget(m_pLabelWifiName);
    row->addWidget(m_pLabelLockImg);
    row->addWidget(m_pLabelWifiStrong);
    outer->addLayout(row);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    // Only the display is cut: a 32-character name shows its first 20, while m_model keeps all 32
    // for sig_setPwd.
    m_pLabelWifiName->setText(m_model.ssid().left(20));
}

void WifiItem::on_m_pBtnWifiName_clicked()
{
    emit sig_setPwd(&m_model, QString());
}

void WifiItem::mousePressEvent(QMouseEvent* event)
{
    // The name label takes the focus on its click; the press then reaches the row.
    if (event->button() == Qt::LeftButton && m_pLabelWifiName->hasFocus())
        on_m_pBtnWifiName_clicked();
}
