/*
 * Stacks the network rows in a frameless window and passes their join requests on through its own
 * sig_setPwd. The arrow beside it is a separate top-level window, so the show, paint and move
 * handlers each reposition it. Hiding the list also discards its rows, so they must be added again
 * before the next show.
 */
#include "WifiItemWidget.h"

#include "WIFIModel.h"
#include "WifiItem.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

WifiItemWidget::WifiItemWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(tr("WifiItemWidget"));
    setMaximumWidth(250);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(2, 2, 2, 2);
    m_pLayout->setSpacing(9);
    m_pArrow = new QLabel(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_pArrow->setAttribute(Qt::WA_TranslucentBackground);
    m_pArrow->setFixedSize(5, 15);
    m_pArrow->setScaledContents(true);
    m_pArrow->setPixmap(QPixmap(QStringLiteral(":/image/images/observe_right_normal.png")));
    m_pArrow->hide();
}

WifiItemWidget::~WifiItemWidget()
{
    // The arrow has no parent, so Qt's object tree would not delete it.
    delete m_pArrow;
}

void WifiItemWidget::addWifiItem(WifiItem* item)
{
    item->setParent(this);
    connect(item, &WifiItem::sig_setPwd, this, &WifiItemWidget::sig_setPwd);
    m_items.append(item);
    m_pLayout->addWidget(item);
    adjustSize();
}

void WifiItemWidget::cleanWifiItems()
{
    for (WifiItem* item : qAsConst(m_items)) {
        m_pLayout->removeWidget(item);
        item->hide();
        // Deferred because a row may still be emitting sig_setPwd when the list is hidden;
        // deleting it at once would destroy the sender and the network it handed out.
        item->deleteLater();
    }
    m_items.clear();
}

void WifiItemWidget::placeArrow()
{
    if (m_items.isEmpty())
        return;
    // The arrow overlaps the list's last pixel column: for a list 155 wide at global (100, 200),
    // it lands at (254, 208).
    m_pArrow->move(mapToGlobal(QPoint(width() - 1, 0)) + QPoint(0, 8));
    m_pArrow->raise();
    m_pArrow->show();
}

void WifiItemWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeArrow();
}

void WifiItemWidget::paintEvent(QPaintEvent* event)
{
    placeArrow();
    QWidget::paintEvent(event);
}

void WifiItemWidget::moveEvent(QMoveEvent* event)
{
    placeArrow();
    QWidget::moveEvent(event);
}

void WifiItemWidget::hideEvent(QHideEvent* event)
{
    m_pArrow->hide();
    cleanWifiItems();
    QWidget::hideEvent(event);
}
