/*
 * Holds the four main pages side by side in one layout and connects the work area to the device
 * bar. init creates the pages, hides them and makes the connections, so it has to run before the
 * widget is useful. Afterwards moves and resizes are passed on to the printer panels, which are
 * positioned by hand.
 */
#include "KivoMainDisplayWidget.h"

#include "KivoDeviceInformationBar.h"
#include "KivoLayout.h"
#include "KivoPrintProcessWid.h"
#include "LibraryUI.h"
#include "StoreWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QResizeEvent>

KivoMainDisplayWidget::KivoMainDisplayWidget(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

KivoLayout* KivoMainDisplayWidget::PageFactory::createWorkArea(QWidget* parent)
{
    return new KivoLayout(parent);
}

KivoDeviceInformationBar* KivoMainDisplayWidget::PageFactory::createDeviceBar(QWidget* parent)
{
    return new KivoDeviceInformationBar(parent);
}

void KivoMainDisplayWidget::init(PageFactory* pages)
{
    // Serves when the caller passes null. It may live on the stack because the factory is used
    // only during this call.
    PageFactory defaultPages;
    if (!pages)
        pages = &defaultPages;
    m_pStoreWidget = new StoreWidget(this);
    m_pStoreWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLibraryUI = new LibraryUI(this);
    m_pKivoLayout = pages->createWorkArea(this);
    m_pDeviceBar = pages->createDeviceBar(this);

    auto* layout = new QHBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pStoreWidget);
    layout->addWidget(m_pLibraryUI);
    layout->addWidget(m_pKivoLayout);
    layout->addWidget(m_pDeviceBar);
    setLayout(layout);

    m_pStoreWidget->hide();
    m_pLibraryUI->hide();
    m_pKivoLayout->hide();
    m_pDeviceBar->hide();
    // Tracking delivers mouse moves even while no button is held.
    m_pKivoLayout->setMouseTracking(true);
    m_pLibraryUI->setMouseTracking(true);

    // The work area and the device bar do not connect to each other here by themselves; the
    // requests run through these links, from the first to the second.
    connect(m_pKivoLayout, &KivoLayout::sliceFileNameChanged, m_pDeviceBar,
            &KivoDeviceInformationBar::onSliceFileNameChanged);
    connect(m_pKivoLayout, &KivoLayout::sliceJobMade, m_pDeviceBar, &KivoDeviceInformationBar::onSliceJobMade);
    connect(m_pKivoLayout, &KivoLayout::startPrint, m_pDeviceBar, &KivoDeviceInformationBar::onStartPrint);
    connect(m_pKivoLayout, &KivoLayout::findPrinters, m_pDeviceBar, &KivoDeviceInformationBar::onFindPrinters);
    connect(m_pKivoLayout, &KivoLayout::printerSearchAsked, m_pDeviceBar,
            &KivoDeviceInformationBar::onFindButtonClicked);
    // The printer page would cover the tools of the mode the user turns to (the layer slider of
    // the slice mode sits at the same right edge).
    connect(m_pKivoLayout, &KivoLayout::operationModeChanged, m_pDeviceBar,
            [bar = m_pDeviceBar](int) { bar->closeShownPage(); });
}

void KivoMainDisplayWidget::onMoving()
{
    // A move may arrive before init has created the bar.
    if (!m_pDeviceBar)
        return;
    for (KivoPrintProcessWid* panel : m_pDeviceBar->getPrinterPanels())
        panel->onMoving();
}

void KivoMainDisplayWidget::enterEvent(QEvent* event)
{
    // The window's border zones set resize cursors; inside the pages the arrow is back.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
    else
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void KivoMainDisplayWidget::resizeEvent(QResizeEvent* event)
{
    // Resize events can come before init, when there is nothing to place yet.
    if (m_pStoreWidget && m_pLibraryUI && m_pKivoLayout && m_pDeviceBar) {
        const int width = event->size().width();
        // Leaves 50 pixels to the right of each panel: at a width of 1200, a panel 400 wide goes
        // to x = 750.
        for (KivoPrintProcessWid* panel : m_pDeviceBar->getPrinterPanels())
            panel->move(width - 50 - panel->width(), 40);
    }
    QWidget::resizeEvent(event);
}
