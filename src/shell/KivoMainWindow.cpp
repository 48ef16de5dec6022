/*
 * Builds the main window from a title bar and a page area, switches the pages, resizes the window
 * from its own border bands and carries out prints asked for on the command line or by a forwarded
 * message. The constructor wires the title bar buttons first, then init() creates the pages and
 * clicks the work area button. handleMessage() sorts a message into a file to open or a print, and
 * runPrint() does its checks before it touches the printer type or the scene. closeEvent() uses
 * m_closingAfterSave to link its question, the save and the second close.
 */
#include "KivoMainWindow.h"

#include "HellowDialog.h"
#include "KivoDeviceInformationBar.h"
#include "KivoEventHub.h"
#include "KivoLayout.h"
#include "KivoLogCategories.h"
#include "KivoLoginWin.h"
#include "KivoMainDisplayWidget.h"
#include "KivoNativeEventManager.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoPrompts.h"
#include "KivoSceneInfoManager.h"
#include "KivoSharedConstants.h"
#include "KivoShellPrompts.h"
#include "KivoSoftUpdate.h"
#include "KivoStoreImpl.h"
#include "KivoTitleWidget.h"
#include "KivoUploadWorker.h"
#include "KivoUtils.h"
#include "LibraryUI.h"
#include "StoreWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Set by the constructor, so the window built last is the one found here; the destructor clears it
// only if it still points to that window.
KivoMainWindow* g_main = nullptr;

namespace {

// region() stores one of these in m_borderZone; None means the cursor is in no band, and a press
// there neither grabs the mouse nor resizes.
enum BorderZone { Top = 0, Bottom = 1, Left = 2, Right = 3, LeftTop = 4, LeftBottom = 5, RightBottom = 6, RightTop = 7, None = 8 };

// Added to or taken from an edge with both ends included, so a band is six pixels deep: a left
// edge at x = 100 gives 100 to 105.
constexpr int kBand = 5;

// Qt keeps override cursors on a stack. Changing the top entry when there is one keeps the stack
// one deep, where a push on every mouse move would need as many restores.
void setOverrideShape(Qt::CursorShape shape)
{
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
}

// States of a printer that may take a command-line print: not reported yet, finished or idle.
bool isReadyForPrint(int status)
{
    return status == 5 || status == 32;
}

// Separates the parts of the upload body. The request header and the body must use the same text,
// and it must not occur inside a part, or the receiver would split the part there.
const char* const kUploadBoundary = "----Djnc8rZTZvdeZcewtphm";

// Forwarded command lines name the user's files; switched on by QT_LOGGING_RULES
// ("kivo.shell.forwarded.debug=true") only where someone needs to see them.
Q_LOGGING_CATEGORY(lcForwarded, "kivo.shell.forwarded", QtWarningMsg)

} // namespace

// A null `pages` goes through to the page area, which then uses its default pages.
KivoMainWindow::KivoMainWindow(QWidget* parent, KivoMainDisplayWidget::PageFactory* pages)
    : QMainWindow(parent)
{
    // Without tracking, move events come only while a button is held, and the border cursors would
    // not follow a hovering mouse. The central widget covers the window, so it needs tracking too.
    setMouseTracking(true);
    g_main = this;
    KivoShellAccess::install(this);
    KivoPrompts::setInstance(std::make_unique<KivoShellPrompts>(this));

    auto* central = new QWidget(this);
    setCentralWidget(central);
    central->setMouseTracking(true);

    m_pTitleWidget = new KivoTitleWidget(central);
    m_pTitleWidget->setFixedHeight(50);
    m_pTitleWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pDisplayWidget = new KivoMainDisplayWidget(central);
    m_pDisplayWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pDisplayWidget->hide();
    // Left out of the layout below: onLoginBtnClicked() places it by hand before showing it.
    m_pLoginWin = new KivoLoginWin(central);
    m_pLoginWin->hide();

    auto* layout = new QVBoxLayout(central);
    layout->setSpacing(2);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_pTitleWidget);
    layout->addWidget(m_pDisplayWidget);

    connect(this, &KivoMainWindow::showMaxSignal, this, &KivoMainWindow::showMax);
    connect(m_pTitleWidget->pageButton(0), &QPushButton::clicked, this, &KivoMainWindow::on_storebtn_clicked);
    connect(m_pTitleWidget->pageButton(1), &QPushButton::clicked, this, &KivoMainWindow::on_librarybtn_clicked);
    connect(m_pTitleWidget->pageButton(2), &QPushButton::clicked, this, &KivoMainWindow::on_controlbtn_clicked);
    connect(m_pTitleWidget->loginButton(), &QPushButton::clicked, this, &KivoMainWindow::onLoginBtnClicked);

    // Must come after the button connections above, because init() ends by emitting a click that
    // on_controlbtn_clicked() has to receive.
    init(pages);

    KivoPrinterTypeMgr::getInstance()->registerUpdater(this);
    // Second half of save-then-close: closeEvent() refuses the first close and starts the save,
    // and this signal closes the window again.
    connect(KivoSceneInfoManager::getInstance(), &KivoSceneInfoManager::saveSceneFinished, this, &QWidget::close);
    // A save that wrote nothing keeps the window, and the next close asks again.
    connect(KivoSceneInfoManager::getInstance(), &KivoSceneInfoManager::saveSceneCanceled, this,
            [this] { m_closingAfterSave = false; });
}

KivoMainWindow::~KivoMainWindow()
{
    // The title bar and the pages go before the window unregisters itself. Nulling the pointers
    // lets accessors such as printerBar() and chosenPrinterModel() answer null or empty from then
    // on.
    delete m_pTitleWidget;
    m_pTitleWidget = nullptr;
    delete m_pDisplayWidget;
    m_pDisplayWidget = nullptr;
    KivoStore::User::getInstance()->unRegisterDelegate(this);
    // quit() ends the thread's event loop and wait() blocks until it has stopped; destroying a
    // QThread that is still running aborts the program. The worker is deleted through the thread's
    // finished signal.
    m_uploadThread.quit();
    m_uploadThread.wait();

    // The check's wait is a local event loop of its thread, which quit() ends.
    if (m_pSoftUpdate) {
        m_pSoftUpdate->quit();
        m_pSoftUpdate->wait();
        delete m_pSoftUpdate;
    }
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this);
    // These pointers are cleared only while they still lead here, so a window created later keeps
    // its own registration. The prompts below follow the same rule by comparing their window.
    if (g_main == this)
        g_main = nullptr;
    if (KivoShellAccess::get() == this)
        KivoShellAccess::install(nullptr);
    // Prompts a test installed after the window are the test's to remove.
    auto* prompts = dynamic_cast<KivoShellPrompts*>(KivoPrompts::instance());
    if (prompts && prompts->window() == this)
        KivoPrompts::setInstance(nullptr);
}

void KivoMainWindow::init(KivoMainDisplayWidget::PageFactory* pages)
{
    // Arms showHello() for this window; it clears the flag again once the dialog has been closed.
    KivoUtils::setShowHello(true);
    // Creates the pages, so it must run before the connections below, which need the printer list
    // bar and the work area to exist.
    m_pDisplayWidget->init(pages);
    for (int i = 0; i < 3; ++i)
        m_pTitleWidget->pageButton(i)->setVisible(true);
    connect(m_pDisplayWidget->deviceBar(), &KivoDeviceInformationBar::changeDeviceType, m_pTitleWidget,
            &KivoTitleWidget::setPrinterModel);
    // Showing a printer's page makes its type the current one: the work area says so.
    if (KivoLayout* workArea = m_pDisplayWidget->workArea())
        connect(m_pDisplayWidget->deviceBar(), &KivoDeviceInformationBar::changeDeviceType, workArea,
                &KivoLayout::onPrinterTypeFollowedPrinter);
    m_closingAfterSave = false;
    KivoStore::User::getInstance()->registerDelegate(this);
    if (probar_wid)
        probar_wid->setMouseTracking(true);

    m_pSoftUpdate = new KivoSoftUpdate();
    // Drops the first eight characters of the application version and passes the rest on. A
    // version of eight characters or fewer gives an empty string.
    m_pSoftUpdate->setUpdateInfo(QCoreApplication::applicationVersion().mid(8), QStringLiteral("24"), QString());
    // Queued, so updateApp(), which opens a dialog, runs from the window's event loop and not
    // inside the thread that does the check.
    connect(m_pSoftUpdate, &KivoSoftUpdate::updateApp, this, &KivoMainWindow::updateApp, Qt::QueuedConnection);
    m_pSoftUpdate->start(QThread::InheritPriority);

    connect(&m_networkManager, &QNetworkAccessManager::finished, this, &KivoMainWindow::replyFinished);

    // compressFromDevice crosses into the upload thread, and Qt can copy an argument into a queued
    // call only if its type is registered under the name used in the signal.
    qRegisterMetaType<QMap<QString, QIODevice*>>("QMap<QString,QIODevice*>");
    auto* worker = new KivoUploadWorker();
    // The worker has no parent, since an object with a parent cannot be moved to another thread.
    // Its slots then run in the upload thread, and compressFinished comes back queued to the
    // window's thread.
    worker->moveToThread(&m_uploadThread);
    connect(&m_uploadThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &KivoMainWindow::compressFromDevice, worker, &KivoUploadWorker::compressFromIoDeveice);
    connect(worker, &KivoUploadWorker::compressFinished, this, &KivoMainWindow::upLoadFile);
    m_uploadThread.start(QThread::InheritPriority);

    m_pTitleWidget->show();
    m_pDisplayWidget->show();
    // Opens the work area as the first page by the same path as a user's click, so the page state
    // is set in one place, showPages().
    emit m_pTitleWidget->pageButton(2)->clicked(false);
}

// ---- Border zones and resizing

void KivoMainWindow::region(const QPoint& cursorGlobalPoint)
{
    // rect().bottomRight() is the last pixel inside the window: with a left edge at 100 and a
    // width of 800 the right edge is 899, and its band runs from 894 to 899.
    const QPoint topLeft = mapToGlobal(rect().topLeft());
    const QPoint bottomRight = mapToGlobal(rect().bottomRight());
    const int x = cursorGlobalPoint.x();
    const int y = cursorGlobalPoint.y();
    const bool left = topLeft.x() <= x && x <= topLeft.x() + kBand;
    const bool right = bottomRight.x() - kBand <= x && x <= bottomRight.x();
    const bool top = topLeft.y() <= y && y <= topLeft.y() + kBand;
    const bool bottom = bottomRight.y() - kBand <= y && y <= bottomRight.y();

    // Stays an arrow when no band matches, which puts the normal cursor back after the mouse
    // leaves a border.
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Corners are tested before edges, because a cursor in a corner satisfies both of its edge
    // tests and would otherwise be taken for a plain left or right edge.
    if (left && top) {
        m_borderZone = LeftTop;
        shape = Qt::SizeFDiagCursor;
    } else if (right && bottom) {
        m_borderZone = RightBottom;
        shape = Qt::SizeFDiagCursor;
    } else if (left && bottom) {
        m_borderZone = LeftBottom;
        shape = Qt::SizeBDiagCursor;
    } else if (right && top) {
        m_borderZone = RightTop;
        shape = Qt::SizeBDiagCursor;
    } else if (left) {
        m_borderZone = Left;
        shape = Qt::SizeHorCursor;
    } else if (right) {
        m_borderZone = Right;
        shape = Qt::SizeHorCursor;
    } else if (top) {
        m_borderZone = Top;
        shape = Qt::SizeVerCursor;
    } else if (bottom) {
        m_borderZone = Bottom;
        shape = Qt::SizeVerCursor;
    } else {
        m_borderZone = None;
    }
    setOverrideShape(shape);
}

void KivoMainWindow::mousePressEvent(QMouseEvent* event)
{
    // A right press is dropped here without reaching the base class.
    if (event->button() == Qt::RightButton)
        return;
    if (event->button() != Qt::LeftButton) {
        QMainWindow::mousePressEvent(event);
        return;
    }
    m_bPressed = true;
    // The zone is taken again at the press and then stays fixed for the drag, since
    // mouseMoveEvent() calls region() only while no button press is recorded.
    region(event->globalPos());
    // The grab keeps move events coming when the cursor leaves the window during a drag;
    // mouseReleaseEvent() gives the mouse back under the same zone test.
    if (m_borderZone != None)
        grabMouse();
}

// With a press in a border zone the move resizes the window; without a press it only updates the
// zone and the cursor, and a maximised window skips that too.
void KivoMainWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint topLeft = mapToGlobal(rect().topLeft());
    const QPoint bottomRight = mapToGlobal(rect().bottomRight());
    const int gx = qRound(event->screenPos().x());
    const int gy = qRound(event->screenPos().y());

    if (m_bPressed && m_borderZone != None) {
        QRect geometry(topLeft, bottomRight);
        // setLeft() moves the left edge and leaves the right one in place. The limit stops the
        // edge before the minimum: with the right edge at 899 and a minimum width of 400, a cursor
        // at 498 is taken and one at 499 is not.
        const auto leftRule = [&] {
            if (bottomRight.x() - gx > minimumWidth())
                geometry.setLeft(gx);
        };
        const auto topRule = [&] {
            if (bottomRight.y() - gy > minimumHeight())
                geometry.setTop(gy);
        };
        // The right and bottom rules set a size measured from the fixed top-left corner. The
        // result may be too small or even negative; the expandedTo() call below lifts it to the
        // minimum.
        const auto rightRule = [&] { geometry.setWidth(gx - topLeft.x()); };
        const auto bottomRule = [&] { geometry.setHeight(gy - topLeft.y()); };
        switch (m_borderZone) {
        case Left:
            leftRule();
            break;
        case Top:
            topRule();
            break;
        case Right:
            rightRule();
            break;
        case Bottom:
            bottomRule();
            break;
        case LeftTop:
            leftRule();
            topRule();
            break;
        case LeftBottom:
            geometry.setLeft(gx);
            bottomRule();
            break;
        case RightBottom:
            rightRule();
            bottomRule();
            break;
        case RightTop:
            rightRule();
            geometry.setTop(gy);
            break;
        default:
            break;
        }
        // Growing the size keeps the top-left corner and moves the right and bottom edges.
        geometry.setSize(geometry.size().expandedTo(minimumSize()));
        setGeometry(geometry);
    } else if (!m_bPressed && !isMaximized()) {
        setOverrideShape(Qt::ArrowCursor);
        region(event->globalPos());
    }
    QMainWindow::mouseMoveEvent(event);
}

// Ends a border drag. Size listeners are told nothing while the button is down, so they get the
// final size once, here.
void KivoMainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bPressed = false;
        if (m_borderZone != None) {
            releaseMouse();
            setOverrideShape(Qt::ArrowCursor);
            notifySizeListeners(size());
        }
    }
    QMainWindow::mouseReleaseEvent(event);
}

void KivoMainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The limit matches the 50 pixel title bar: a click that rounds to y = 49 toggles the
    // maximised state, one at y = 50 does nothing.
    if (qRound(event->localPos().y()) <= 49)
        emit showMaxSignal();
}

// Keys go to the event hub and not on to QMainWindow, so the base class handling of a key press
// does not run.
void KivoMainWindow::keyPressEvent(QKeyEvent* event)
{
    KivoEventHub::getInstance()->dispatchKeyEvent(event);
}

void KivoMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    QMainWindow::keyReleaseEvent(event);
}

void KivoMainWindow::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends the painter before the base class handler runs, as Qt allows only
        // one active painter on a widget.
        QPainter painter(this);
        painter.setPen(QColor(217, 217, 217));
        const int w = width();
        const int h = height();
        painter.drawLine(0, 0, 0, h - 3);
        painter.drawLine(0, 0, w - 3, 0);
        painter.drawLine(w - 3, 0, w - 3, h - 3);
        painter.drawLine(0, h - 3, w - 3, h - 3);
    }
    QMainWindow::paintEvent(event);
}

void KivoMainWindow::moveEvent(QMoveEvent* event)
{
    m_pDisplayWidget->onMoving();
    if (!isMaximized()) {
        const QScreen* current = screen();
        const QRect available = current ? current->availableGeometry() : QRect();
        // A window larger than the screen it has moved to drops to its minimum size, not to the
        // screen's size: 1920 wide on 1600 available becomes minimumSize(). Without a screen the
        // rectangle is invalid and the size stays. A maximised window is left to the system.
        if (available.isValid() && (width() > available.width() || height() > available.height()))
            resize(minimumSize());
    }
    QMainWindow::moveEvent(event);
}

void KivoMainWindow::resizeEvent(QResizeEvent* event)
{
    qCDebug(kivoShell) << "resizeEvent" << event->size();
    // During a border drag this event comes with nearly every mouse move, so the listeners wait
    // for the release; other size changes reach them at once.
    if (!m_bPressed)
        notifySizeListeners(event->size());
    QMainWindow::resizeEvent(event);
}

void KivoMainWindow::notifySizeListeners(const QSize& size)
{
    // A listener may unregister itself while being told; walk a copy.
    const std::vector<MainWindowSizeChangeDelegate*> delegates = m_sizeDelegates;
    for (MainWindowSizeChangeDelegate* delegate : delegates)
        delegate->sizeChanged(size);
}

// The manager sees the message first, but the return value is the base class's, so the manager
// cannot mark a message as handled through it.
bool KivoMainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    KivoNativeEventManager::getInstance()->updateNativeEvent(eventType, message, result);
    return QMainWindow::nativeEvent(eventType, message, result);
}

void KivoMainWindow::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Tells the work area about state changes that did not start in this class, such as those made
    // by the window system. A restore through showNormal() emits SysNormal there too, so the work
    // area can get it twice for one restore.
    KivoLayout* workArea = m_pDisplayWidget ? m_pDisplayWidget->workArea() : nullptr;
    if (workArea) {
        if (windowState() == Qt::WindowMaximized)
            emit workArea->SysMaxButtonPushdown();
        else if (windowState() == Qt::WindowMinimized)
            emit workArea->SysMinButtonPushdown();
        else if (isVisible())
            emit workArea->SysNormal();
    }
    QMainWindow::changeEvent(event);
}

// ---- Window state, geometry and pages

void KivoMainWindow::showMax()
{
    if (isMaximized()) {
        emit m_pDisplayWidget->workArea()->SysNormal();
        QMainWindow::showNormal();
    } else {
        showMaximized();
    }
}

void KivoMainWindow::showMainMenu()
{
}

void KivoMainWindow::showNormal()
{
    emit m_pDisplayWidget->workArea()->SysNormal();
    QMainWindow::showNormal();
}

// pos() includes the window frame and width() does not; move() and resize() in
// readMainWindowRegistry() follow the same split, so the window does not drift between a save and
// a restore.
void KivoMainWindow::saveWindowPosition()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("USERLAYOUT"));
    settings.beginGroup(QStringLiteral("MainWindow"));
    settings.setValue(QStringLiteral("width"), width());
    settings.setValue(QStringLiteral("height"), height());
    settings.setValue(QStringLiteral("x"), pos().x());
    settings.setValue(QStringLiteral("y"), pos().y());
}

void KivoMainWindow::readMainWindowRegistry()
{
    QSettings settings;
    const QStringList keys{QStringLiteral("USERLAYOUT/MainWindow/width"), QStringLiteral("USERLAYOUT/MainWindow/height"),
                           QStringLiteral("USERLAYOUT/MainWindow/x"), QStringLiteral("USERLAYOUT/MainWindow/y")};
    // The four values are used together or not at all: if one is missing, the stored ones are
    // ignored and the state is set below instead.
    const bool stored = std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return settings.contains(key); });
    if (stored) {
        resize(settings.value(keys.at(0)).toInt(), settings.value(keys.at(1)).toInt());
        move(settings.value(keys.at(2)).toInt(), settings.value(keys.at(3)).toInt());
        return;
    }
    if (isMaximized()) {
        emit m_pDisplayWidget->workArea()->SysNormal();
        QMainWindow::showNormal();
    } else {
        // Before the first show this only records the state, so the window opens maximised.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void KivoMainWindow::setupPrinterType()
{
    m_pTitleWidget->setPrinterModel(KivoUtils::getPrinterTypeName());
}

// The pointer is kept but not owned, so a listener must unregister before it is destroyed. Nothing
// filters duplicates: a listener added twice is told twice, and one removal takes out one entry.
void KivoMainWindow::registerMainWindowSizeChangeDelegate(MainWindowSizeChangeDelegate* delegate)
{
    m_sizeDelegates.push_back(delegate);
}

void KivoMainWindow::unRegisterMainWindowSizeChangeDelegate(MainWindowSizeChangeDelegate* delegate)
{
    const auto it = std::find(m_sizeDelegates.begin(), m_sizeDelegates.end(), delegate);
    if (it != m_sizeDelegates.end())
        m_sizeDelegates.erase(it);
}

// The accessor is const, but callers need a widget they can change or use as a parent, hence the
// cast.
QWidget* KivoMainWindow::mainWindow() const
{
    return const_cast<KivoMainWindow*>(this);
}

QWidget* KivoMainWindow::printerBar() const
{
    return m_pDisplayWidget ? m_pDisplayWidget->deviceBar() : nullptr;
}

QWidget* KivoMainWindow::workAreaPage() const
{
    return m_pDisplayWidget ? m_pDisplayWidget->workArea() : nullptr;
}

QString KivoMainWindow::chosenPrinterModel() const
{
    return m_pTitleWidget && m_pTitleWidget->printerModelList() ? m_pTitleWidget->printerModelList()->currentText()
                                                                 : QString();
}

// The emitted click runs on_controlbtn_clicked() before it returns, so the work area is already
// showing when the file starts to load.
void KivoMainWindow::openInWorkArea(const QString& path)
{
    if (m_pDisplayWidget && m_pDisplayWidget->workArea())
        m_pDisplayWidget->workArea()->sceneClear();
    if (m_pTitleWidget) {
        if (QPushButton* workArea = m_pTitleWidget->pageButton(2))
            emit workArea->clicked();
    }
    openFile(path, true);
}

void KivoMainWindow::addWindowSizeListener(WindowSizeListener* listener)
{
    registerMainWindowSizeChangeDelegate(listener);
}

void KivoMainWindow::removeWindowSizeListener(WindowSizeListener* listener)
{
    unRegisterMainWindowSizeChangeDelegate(listener);
}

void KivoMainWindow::showPages(bool store, bool library, bool workArea, bool printers)
{
    // Hide before showing: a page measures its room when it is shown (the store grid counts its
    // columns then), and the page it replaces must no longer share the display.
    const std::pair<QWidget*, bool> pages[] = {{m_pDisplayWidget->storePage(), store},
                                               {m_pDisplayWidget->libraryPage(), library},
                                               {m_pDisplayWidget->workArea(), workArea},
                                               {m_pDisplayWidget->deviceBar(), printers}};
    // A printer page floats over the page beside the bar (the library table, the layer slider):
    // it does not outlive the page it was opened over. Its printer stays the chosen one.
    bool switching = false;
    // Compares the three main pages, not the bar, with what is asked. Hidden and wanted, or shown
    // and unwanted, are the two equal cases and mean a change, so clicking the current page's
    // button leaves an open printer page alone. isHidden() is used because isVisible() is false
    // for all pages while the window itself is not shown.
    for (int i = 0; i < 3; ++i)
        switching |= pages[i].first->isHidden() == pages[i].second;
    if (switching)
        m_pDisplayWidget->deviceBar()->closeShownPage();
    for (const auto& page : pages)
        if (!page.second)
            page.first->setVisible(false);
    for (const auto& page : pages)
        if (page.second)
            page.first->setVisible(true);
    // The floating model list belongs to the work area view only.
    m_pDisplayWidget->workArea()->modelManagerListNeedSynch(!workArea);
}

// The store takes the page area without the printer list bar; the library and the work area keep
// the bar beside them.
void KivoMainWindow::on_storebtn_clicked()
{
    qCDebug(kivoShell) << "store button clicked";
    showPages(true, false, false, false);
}

void KivoMainWindow::on_librarybtn_clicked()
{
    showPages(false, true, false, true);
}

void KivoMainWindow::on_controlbtn_clicked()
{
    qCDebug(kivoShell) << "control button clicked...";
    showPages(false, false, true, true);
}

void KivoMainWindow::onLoginBtnClicked()
{
    // Centres the login window over this one: a window at x = 100, 1200 wide, with a login window
    // 400 wide gives 100 + 800 / 2 = 500.
    const int x = this->x() + (width() - m_pLoginWin->width()) / 2;
    const int y = this->y() + (height() - m_pLoginWin->height()) / 2;
    m_pLoginWin->move(x, y);
    // The login window opens only while the customer id is -1; with another id the click merely
    // moves the hidden window.
    if (KivoStore::User::getInstance()->customer_id() == -1)
        m_pLoginWin->show();
}

void KivoMainWindow::userLogin()
{
    m_pTitleWidget->loginButton()->hide();
    m_pTitleWidget->accountButton()->show();
}

void KivoMainWindow::updateType(const QString& type)
{
    Q_UNUSED(type);
}

// exec() blocks until the dialog is closed, and only then is the flag cleared, so later calls
// return at once until a new window arms it again.
void KivoMainWindow::showHello()
{
    if (!KivoUtils::getShowHello())
        return;
    deleteParaRegistry();
    HellowDialog dialog(this);
    dialog.exec();
    KivoUtils::setShowHello(false);
}

void KivoMainWindow::deleteParaRegistry()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Supports"));
    // childKeys() returns a separate list, so removing while walking it is sound. It names only
    // the direct keys, so subgroups of "Supports" stay.
    for (const QString& key : settings.childKeys())
        settings.remove(key);
}

void KivoMainWindow::registerNativeEvent()
{
}

// Acts only while a save started by closeEvent() is pending. The flag is still set when close()
// runs, which lets that close pass without a second question.
void KivoMainWindow::closeWindow()
{
    if (!m_closingAfterSave)
        return;
    emit m_pDisplayWidget->workArea()->SysCloseButtonPushdown();
    close();
}

// May run twice for one close by the user. Answer 1 refuses this close and starts the save, answer
// 3 drops the changes and falls through to closing, and other answers keep the window.
void KivoMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closingAfterSave) {
        m_closingAfterSave = false;
    } else if (KivoSceneInfoManager::getInstance()->needSave()) {
        const int answer = KivoPrompts::instance()->choise(
            this, QPoint(), tr("Warning"),
            tr("The project has been changed. Do you want to save changes before closing? "), tr("Yes"), tr("Cancel"),
            tr("No"), this);
        if (answer == 1) {
            // Set before the save starts, because the handlers of the save's signals read or reset
            // it.
            m_closingAfterSave = true;
            event->ignore();
            KivoSceneInfoManager::getInstance()->doSaveStuff();
            return;
        }
        // Cancel, and closing the question with its own button, keep the window and the work.
        if (answer != 3) {
            event->ignore();
            return;
        }
    }
    // Reached only when the window really closes, so a refused close stores no geometry and sends
    // nothing to the hub. accept() follows the dispatch, so a listener that ignores the event does
    // not keep the window open.
    saveWindowPosition();
    KivoEventHub::getInstance()->dispatchCloseEvent(event);
    event->accept();
}

// ---- Update check

void KivoMainWindow::updateApp(QString url)
{
    const QUrl address(url);
    // An address that fails this test is dropped silently, before the user sees a question about
    // it.
    if (!KivoSoftUpdate::isOfferableAddress(address))
        return;
    QWidget* parent = m_pDisplayWidget ? m_pDisplayWidget->workArea() : nullptr;
    const QString text = tr("A new version is available. Would you like to update now?") + QStringLiteral("\n")
        + tr("Download from: %1").arg(address.host());
    const int answer =
        KivoPrompts::instance()->choise(parent, QPoint(), tr("Upgrade"), text, tr("Yes"), QString(), tr("No"));
    if (answer != 1)
        return;
    const QString name = url.split(QLatin1Char('/')).last();
    // Goes on only if the last dot does not come before the last underscore. "app_2.exe" has them
    // at 5 and 3 and passes; "app.exe_1" has them at 3 and 7 and is dropped. A name with neither
    // gives -1 for both and passes.
    if (name.lastIndexOf(QLatin1Char('.')) < name.lastIndexOf(QLatin1Char('_')))
        return;
    QDesktopServices::openUrl(address);
    // Goes through closeEvent(), so unsaved work is still asked about and the user can keep the
    // window.
    close();
}

void KivoMainWindow::setProcessInfo(QString text, int value)
{
    if (probar_wid)
        probar_wid->setinfo(text, value);
}

void KivoMainWindow::install()
{
    if (probar_wid)
        probar_wid->setinfo(KivoProgressBar::readyText(), 100);
    // With no installer path there is no folder to show, so the call ends after the progress bar,
    // if there is one, has been set to 100.
    if (m_installerPath.isEmpty())
        return;
    // A downloaded installer is never started from here: the user gets its folder and starts it
    // after checking it.
    const QString folder = QFileInfo(m_installerPath).absolutePath();
    if (!QFileInfo::exists(m_installerPath) || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        KivoPrompts::instance()->error(
            m_pDisplayWidget->workArea(), QPoint(), tr("Installation Error"),
            tr("The application could not be installed because the installer file is damaged. "
               "Please download  a new installer file from ")
                + KivoServiceAddress(KivoServiceAddress::WebSite, "/software").toString() + QStringLiteral("."),
            tr("OK"));
    }
}

// ---- Upload

void KivoMainWindow::upLoadFile(QString zipFile, QByteArray mPrintInfo)
{
    // Kept so that replyFinished() can remove the archive when the request has ended.
    m_uploadedFilePath = zipFile;
    QFile file(zipFile);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(kivoShell) << "file is open filed!";
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    const QByteArray md5 = QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
    const QByteArray fileName = QFileInfo(zipFile).fileName().toUtf8();
    const QByteArray boundary(kUploadBoundary);
    const QByteArray crlf("\r\n");

    QByteArray body;
    // Writes one form part: the delimiter line, the disposition header, a blank line, then the
    // value. extraHeader is glued to the end of the disposition line, so it can add a file name
    // and, after a line break, a further header, as the archive's part does.
    const auto part = [&](const QByteArray& name, const QByteArray& extraHeader, const QByteArray& value) {
        body += "--" + boundary + crlf;
        body += "Content-Disposition: form-data; name=\"" + name + "\"" + extraHeader + crlf + crlf;
        body += value + crlf;
    };
    part("file_md5", QByteArray(), md5);
    part("filename", "; filename=\"" + fileName + "\"" + crlf + "Content-Type: application/octet-stream", content);
    part("model_info", QByteArray(), mPrintInfo);
    part("init", QByteArray(), "1");
    // Two more hyphens after the boundary mark the end of the form; a receiver would otherwise
    // wait for another part.
    body += "--" + boundary + "--" + crlf;

    const QNetworkRequest request = KivoStore::Impl::makeRequest(KivoSharedConstants::URL_FILE_UPLOAD.toUrl(),
                                                                 "multipart/form-data; boundary=" + boundary);
    KivoStore::Impl::boundReply(m_networkManager.post(request, body), KivoStore::Impl::kStandardTimeoutMs, true);
}

void KivoMainWindow::replyFinished(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(kivoShell) << "upload is error.....";
    } else {
        // readAll() empties the reply, so the body is kept once and used for both the parsing and
        // the log.
        const QByteArray body = reply->readAll();
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const QJsonValue data = document.object().value(QStringLiteral("data"));
        if (document.isObject() && data.isObject() && data.toObject().value(QStringLiteral("file_name")).isString())
            qCDebug(kivoShell) << "send fileName: " << data.toObject().value(QStringLiteral("file_name")).toString();
        qCDebug(kivoShell) << "upload success!" << body;
    }
    // The reply is still in use by the manager that sent this signal, so it is deleted later from
    // the event loop and not here. The archive below is removed after a failure as well as after a
    // success.
    reply->deleteLater();
    if (!m_uploadedFilePath.isEmpty() && QFile::exists(m_uploadedFilePath))
        QFile::remove(m_uploadedFilePath);
}

// ---- Command line and forwarded messages

KivoMainWindow::PrintParameters KivoMainWindow::storePrintParameters(const QString& files, const QString& printerType,
                                                                     const QString& resinType, const QString& thickness,
                                                                     bool rvm)
{
    // An empty text keeps the value from an earlier call, while rvm is always replaced. After
    // files "a.stl" and type "X", a call with "b.stl" and an empty type gives "b.stl" and "X". The
    // returned copy does not change with later calls.
    if (!files.isEmpty())
        m_printParameters.files = files;
    if (!printerType.isEmpty())
        m_printParameters.printerType = printerType;
    if (!resinType.isEmpty())
        m_printParameters.resinType = resinType;
    if (!thickness.isEmpty())
        m_printParameters.thickness = thickness;
    m_printParameters.rvm = rvm;
    return m_printParameters;
}

void KivoMainWindow::setPrintParameters(QString files, QString printerType, QString resinType, QString thickness,
                                        bool rvm)
{
    // A copy of its own: forwarded messages overwrite m_printParameters, but startPrint() still
    // prints what the command line asked for.
    m_commandLinePrint = storePrintParameters(files, printerType, resinType, thickness, rvm);
}

void KivoMainWindow::onAppStartDelayExec()
{
    KivoDeviceInformationBar* bar = m_pDisplayWidget->deviceBar();
    bar->initUSB();
    setupPrinterType();
    bar->removeAllDevices();
    bar->renewalDevices();
    // The stored files text goes the way of a forwarded message, so a plain path is opened as a
    // file.
    if (m_executeFlag == 2)
        handleMessage(m_printParameters.files);
}

void KivoMainWindow::handleMessage(const QString& message)
{
    qCDebug(lcForwarded).noquote() << "forwarded message:" << message;
    const QStringList parts = message.split(QLatin1Char('?'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() == 4 || parts.size() == 5) {
        // The fifth field is optional. Missing or "0" means false; other text, even an empty
        // field, means true.
        const bool rvm = parts.size() == 5 && parts.at(4) != QLatin1String("0");
        const PrintParameters print = storePrintParameters(parts.at(0), parts.at(1), parts.at(2), parts.at(3), rvm);
        // The pending print keeps its own parameters and origin: neither a later command nor a
        // command-line print armed at the same time is mistaken for this one.
        QTimer::singleShot(m_printDelay, this, [this, print] { runPrint(print, PrintOrigin::Forwarded); });
        return;
    }
    // With another number of fields the whole message, question marks included, is taken as one
    // path.
    openFile(message, false);
}

void KivoMainWindow::openFile(const QString& path, bool example)
{
    // Without a printer type, or with the execute flag at 0 or below, the request is dropped
    // without a message and the window is not raised.
    if (m_executeFlag <= 0 || KivoPrinterTypeMgr::getInstance()->getPrinterType().isNull())
        return;
    activateWindow();
    emit needToShow();
    KivoLayout* page = m_pDisplayWidget->workArea();
    if (example)
        page->openExample(path);
    else
        page->loadingFiles(QStringList{path}, false, QString(), QString(), false, false);
}

// Shows the message and then closes the window, which may in turn ask about unsaved work. Callers
// must return straight after it.
void KivoMainWindow::failPrint(bool warning, const QString& title, const QString& text)
{
    if (warning)
        KivoPrompts::instance()->warning(nullptr, QPoint(0, 0), title, text, tr("OK"));
    else
        KivoPrompts::instance()->error(nullptr, QPoint(0, 0), title, text, tr("OK"));
    close();
}

// False means the user has been told and the window asked to close, so the caller only has to
// stop.
bool KivoMainWindow::checkPrinterReady(const QString& serialNumber)
{
    const KivoPrintProcessWid* panel = m_pDisplayWidget->deviceBar()->getDevicePanel(serialNumber);
    if (!panel) {
        failPrint(false, QStringLiteral("Error"), tr("Please connect your printer with a USB cable and try again."));
        return false;
    }
    if (!isReadyForPrint(panel->getPrinterStatus())) {
        failPrint(true, tr("Warning"), tr("Printer is busy. Please try again later."));
        return false;
    }
    return true;
}

void KivoMainWindow::startPrint()
{
    runPrint(m_commandLinePrint, PrintOrigin::CommandLine);
}

// The checks run from the cheapest to the question about unsaved work, and each one returns on
// failure. Wrong files, types or printers end in failPrint() and close the window; a busy page or
// a refusal over unsaved work leaves it open.
void KivoMainWindow::runPrint(const PrintParameters& print, PrintOrigin origin)
{
    // The printer type, the printer and the scene belong to the work under way while the page
    // loads, saves or slices: a print that comes meanwhile is refused before it touches them.
    KivoLayout* page = m_pDisplayWidget->workArea();
    if (page->isBusy()) {
        page->warnBusy();
        return;
    }
    // An empty entry is kept, so "a.stl;" gives a second, empty path, which counts as a file that
    // does not exist and stops the print.
    const QStringList files = print.files.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    static const QStringList modelSuffixes{QStringLiteral("stl"), QStringLiteral("obj"), QStringLiteral("3mf"),
                                           QStringLiteral("amf")};
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (!info.exists()) {
            failPrint(false, QStringLiteral("Error"), QStringLiteral("The file: %1 is not exit").arg(info.absoluteFilePath()));
            return;
        }
        // suffix() is the text after the last dot, compared in lower case: "part.v2.STL" counts as
        // stl.
        if (!modelSuffixes.contains(info.suffix().toLower())) {
            failPrint(false, QStringLiteral("Error"), QStringLiteral("Attempted to open an invalid file type: %1 .").arg(info.suffix()));
            return;
        }
    }

    QComboBox* choice = m_pTitleWidget->printerModelList();
    int typeIndex = -1;
    for (int i = 0; i < choice->count(); ++i) {
        // The type must equal an entry of the title bar's list exactly, including upper and lower
        // case; -1 afterwards means that no entry matched.
        if (choice->itemText(i) == print.printerType) {
            typeIndex = i;
            break;
        }
    }
    if (typeIndex < 0) {
        failPrint(false, QStringLiteral("Error"), QStringLiteral("Unknown Printer Type: %1 .").arg(print.printerType));
        return;
    }

    KivoDeviceInformationBar* bar = m_pDisplayWidget->deviceBar();
    const QString noPrinter = tr("Please connect your printer with a USB cable and try again.");
    if (bar->getPrinterPanels().isEmpty()) {
        failPrint(false, QStringLiteral("Error"), noPrinter);
        return;
    }
    const QMap<QString, KivoPrintProcessWid*> ofType = bar->getCurrentTypePrinter(print.printerType);
    if (ofType.isEmpty()) {
        failPrint(false, QStringLiteral("Error"), noPrinter);
        return;
    }
    // QMap sorts by key, so with several printers of the type the lowest key is chosen, whatever
    // order they were connected in. firstKey() needs a map that is not empty, which the test above
    // ensures.
    const QString selected = ofType.firstKey();
    // The selected printer is the one that will print, so it is the one whose state counts.
    if (!checkPrinterReady(selected))
        return;

    // Never over unsaved work without the user's word; a print from another start is refused.
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    if (sceneInfo->needSave()) {
        if (origin == PrintOrigin::Forwarded) {
            KivoPrompts::instance()->warning(
                this, QPoint(0, 0), tr("Warning"),
                tr("The project has been changed. Save it before starting a print from the command line."), tr("OK"));
            return;
        }
        // Only a clear yes goes on; no, or closing the question another way, keeps the scene and
        // leaves the window open.
        const int answer = KivoPrompts::instance()->choise(
            this, QPoint(0, 0), tr("Warning"),
            tr("The project has been changed. Discard the changes and start the print?"), tr("Yes"), QString(),
            tr("No"));
        if (answer != 1)
            return;
    }

    // Everything is checked and agreed: only now does the print change the printer type (its
    // setting, its listeners, the printer pages) and the scene. A refused print leaves them be.
    choice->setCurrentIndex(typeIndex);
    // setCurrentIndex() signals no change when the type is already the chosen one, so the handler
    // is called directly and runs in that case too.
    m_pTitleWidget->onType_changed(typeIndex);
    const QMap<QString, QPushButton*> buttons = bar->getPrinterButtons();
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        if (it.key() == selected) {
            // toggle() changes the button's state but does not emit clicked, so the signal is sent
            // by hand for whatever listens to a real click.
            it.value()->toggle();
            emit it.value()->clicked(true);
        }
    }
    // The scene is emptied first so that only the files of this print are on it when they load.
    page->sceneClear();
    page->loadingFiles(files, true, print.resinType, print.thickness, print.rvm, true);
}
