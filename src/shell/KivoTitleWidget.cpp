/*
 * Builds the title bar with its logo, page buttons, login and account controls, help menu and
 * printer list, and lets the user drag the window by it. A choice in the printer list runs through
 * onType_changed, which stores the name, tells the printer type manager and then updates the pages
 * of the main window if they exist. The help and account buttons open their menus on press and are
 * released by hand afterwards. The login state comes from the store user, while the pages and the
 * login window are reached through g_main, which is tested for null first.
 */
#include "KivoTitleWidget.h"

#include "AboutUsUI.h"
#include "HellowDialog.h"
#include "KeyboardDialog.h"
#include "KivoDeviceInformationBar.h"
#include "KivoLayout.h"
#include "KivoLoginWin.h"
#include "KivoMainDisplayWidget.h"
#include "KivoMainWindow.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoPushButton.h"
#include "KivoSharedConstants.h"
#include "KivoStoreUser.h"
#include "KivoTextButton.h"
#include "KivoUtils.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalMapper>

namespace {

// A picture that cannot be loaded gives a label of size 0 x 0, so it takes no room in the bar.
QLabel* pictureLabel(const QString& resource, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const QPixmap picture(resource);
    label->setPixmap(picture);
    label->setFixedSize(picture.isNull() ? QSize(0, 0) : picture.size());
    return label;
}

// Releases a button that a menu left pressed: the release event went to the menu.
void releaseButton(QPushButton* button)
{
    button->setChecked(false);
    button->setDown(false);
}

} // namespace

// Built once, on the first call. The order here is the order in the printer list, and the first
// entry is the one the constructor falls back to.
const QStringList& KivoTitleWidget::printerModels()
{
    using namespace KivoPrinterType;
    static const QStringList models{MORVO,      MORVO_2,        MORVO_2_PRO, MORVO_C,      MORVO_DO2,
                                    MORVO_J,    MORVO_J_RVM,    MORVO_OL,    MORVO_PLUS,   MORVO_PLUS_RVM,
                                    MORVO_PRO,  MORVO_PRO_OL,   MORVO_PRO_RVM, KRUVA_15,   KRUVA_23};
    return models;
}

KivoTitleWidget::KivoTitleWidget(QWidget* parent)
    : QWidget(parent)
{
    // Lets moves without a pressed button arrive here too. Unless the window is maximised,
    // mouseMoveEvent hands them to the base class, which ignores them so that they travel on to
    // the parent.
    setMouseTracking(true);

    m_pLabelLogo = pictureLabel(QStringLiteral(":/image/title_logo.png"), this);
    m_pLabelLogoText = pictureLabel(QStringLiteral(":/image/title_logo_text.png"), this);

    m_pPrinterModel = new QComboBox(this);
    m_pPrinterModel->setObjectName(QStringLiteral("printerModel"));
    // The model name serves as both text and data: onType_changed stores the text and gives the
    // data to the type manager.
    for (const QString& model : printerModels())
        m_pPrinterModel->addItem(model, model);
    // Wide enough for the longest name in the font the style sheet gives the list, recomputed by
    // the list itself whenever that font or style changes; a fixed width cut names off.
    m_pPrinterModel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pPrinterModel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_pBtnAccount = new QPushButton(this);
    m_pBtnAccount->setObjectName(QStringLiteral("account"));
    m_pBtnAccount->setCheckable(true);
    m_pBtnAccount->setFixedSize(18, 20);
    // The bar starts in the logged-out state, with the account button hidden and the login button
    // shown; onLogout returns to it.
    m_pBtnAccount->hide();

    m_pBtnLogin = new KivoTextButton(this);
    m_pBtnLogin->setText(tr("Log In"));
    m_pBtnLogin->setObjectName(QStringLiteral("login"));
    m_pBtnLogin->setCursor(Qt::PointingHandCursor);

    m_pBtnHelp = new QPushButton(this);
    m_pBtnHelp->setObjectName(QStringLiteral("softhelp"));
    m_pBtnHelp->setCheckable(true);
    m_pBtnHelp->setFixedSize(18, 18);
    m_pBtnHelp->setToolTip(tr("Menu"));
    m_pBtnHelp->setCursor(Qt::PointingHandCursor);

    m_pBtnLoginMenu = new KivoPushButton(this);
    m_pBtnLoginMenu->loadPixmap(QStringLiteral(":/image/title_logmenu.png"), false);
    m_pBtnLoginMenu->setFixedSize(18, 18);
    m_pBtnLoginMenu->setToolTip(tr("Login"));
    m_pBtnLoginMenu->setCursor(Qt::PointingHandCursor);
    m_pBtnLoginMenu->close();

    const QStringList pageNames{QStringLiteral("Store"), QStringLiteral("Library"), QStringLiteral("Control")};
    const QStringList pageTips{tr("Store"), tr("Library"), tr("Control")};
    for (int i = 0; i < pageNames.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(pageNames.at(i));
        button->setToolTip(pageTips.at(i));
        button->setText(pageTips.at(i));
        button->setCheckable(true);
        button->hide();
        m_pageButtons.append(button);
    }

    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(2, 2, 2, 2);
    m_pLayout->setSpacing(0);
    m_pLayout->addSpacing(10);
    m_pLayout->addWidget(m_pLabelLogo, 0, Qt::AlignVCenter);
    m_pLayout->addSpacing(5);
    m_pLayout->addWidget(m_pLabelLogoText, 0, Qt::AlignVCenter);
    m_pLayout->addSpacing(100);
    // This stretch and the one after the page row share the spare width, which keeps the page
    // buttons between the logo side and the controls on the right.
    m_pLayout->addStretch();
    auto* pageRow = new QHBoxLayout();
    pageRow->setSpacing(0);
    pageRow->addSpacing(50);
    for (QPushButton* button : qAsConst(m_pageButtons)) {
        pageRow->addWidget(button, 0, Qt::AlignHCenter);
        pageRow->addSpacing(50);
    }
    m_pLayout->addLayout(pageRow);
    m_pLayout->addStretch();
    m_pLayout->addWidget(m_pBtnAccount, 0, Qt::AlignCenter);
    m_pLayout->addWidget(m_pBtnLogin, 0, Qt::AlignCenter);
    m_pLayout->addSpacing(20);
    m_pLayout->addWidget(m_pBtnHelp, 0, Qt::AlignCenter);
    m_pLayout->addSpacing(20);
    m_pLayout->addWidget(m_pPrinterModel, 0, Qt::AlignCenter);
    m_pLayout->addSpacing(10);

    m_pAccountMenu = new QMenu(this);
    QAction* changePassword = m_pAccountMenu->addAction(tr("Change Password"));
    QAction* logout = m_pAccountMenu->addAction(tr("Logout"));

    m_pHelpMenu = new QMenu(this);
    QAction* about = m_pHelpMenu->addAction(tr("About Kivo"));
    QAction* shortcuts = m_pHelpMenu->addAction(tr("Keyboard Shortcuts"));
    QAction* onlineHelp = m_pHelpMenu->addAction(tr("Online Help"));
    QAction* whatsNew = m_pHelpMenu->addAction(tr("What's New?"));
    QAction* releaseNotes = m_pHelpMenu->addAction(tr("Releases Notes"));

    connect(m_pPrinterModel, QOverload<int>::of(&QComboBox::activated), this, &KivoTitleWidget::onType_changed);
    auto* mapper = new QSignalMapper(this);
    for (int i = 0; i < m_pageButtons.size(); ++i) {
        connect(m_pageButtons.at(i), &QPushButton::clicked, mapper, QOverload<>::of(&QSignalMapper::map));
        // The index travels as text because turnPage takes a string: the second button, Library,
        // sends "1".
        mapper->setMapping(m_pageButtons.at(i), QString::number(i));
    }
    connect(mapper, &QSignalMapper::mappedString, this, &KivoTitleWidget::turnPage);
    // Connected to pressed, not clicked, so the menu opens while the mouse button is still down.
    connect(m_pBtnHelp, &QPushButton::pressed, this, &KivoTitleWidget::onHelpButtonPressed);
    connect(m_pBtnAccount, &QPushButton::pressed, this, &KivoTitleWidget::onAccountButtonPressed);
    connect(changePassword, &QAction::triggered, this, &KivoTitleWidget::onChangedPassword);
    connect(logout, &QAction::triggered, this, &KivoTitleWidget::onLogout);
    connect(onlineHelp, &QAction::triggered, this, &KivoTitleWidget::onHelp);
    connect(about, &QAction::triggered, this, &KivoTitleWidget::onAbout);
    connect(shortcuts, &QAction::triggered, this, [this] {
        KeyboardDialog dialog(this);
        dialog.exec();
    });
    connect(whatsNew, &QAction::triggered, this, [this] {
        HellowDialog dialog(this);
        dialog.exec();
    });
    connect(releaseNotes, &QAction::triggered, this, &KivoTitleWidget::onVersionNotes);

    // Showing the stored choice applies nothing: only user choices emit activated().
    const int stored = m_pPrinterModel->findText(KivoUtils::getPrinterTypeName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 for a name that is not in the list; the first entry is then shown while
    // the stored name stays as it is.
    m_pPrinterModel->setCurrentIndex(stored < 0 ? 0 : stored);
}

// Applies a model by its exact, case-sensitive name. An unknown name changes nothing and ends in a
// warning box.
void KivoTitleWidget::setPrinterModel(QString printerType)
{
    for (int i = 0; i < m_pPrinterModel->count(); ++i) {
        if (m_pPrinterModel->itemText(i) == printerType) {
            // Called directly because setCurrentIndex() does not emit activated(). It reads the
            // entry by index, so it can run before the list shows the choice.
            onType_changed(i);
            m_pPrinterModel->setCurrentIndex(i);
            return;
        }
    }
    KivoPrompts::instance()->warning(nullptr, QPoint(), tr("Warning"), tr("Unknown printer: %1.").arg(printerType),
                                     tr("OK"));
}

// Makes the checkable page buttons act as one choice: "2" checks Control and unchecks the others.
// A click on the page already chosen has just unchecked its button, and this checks it again. Text
// that is not a number counts as 0, the first button; an index outside the list leaves none
// checked.
void KivoTitleWidget::turnPage(QString current_page)
{
    const int current = current_page.toInt();
    for (int i = 0; i < m_pageButtons.size(); ++i)
        m_pageButtons.at(i)->setChecked(i == current);
}

void KivoTitleWidget::onType_changed(int index)
{
    const QString text = m_pPrinterModel->itemText(index);
    const QString data = m_pPrinterModel->itemData(index).toString();
    // The name and the type manager are updated before the pages are told, so a page that asks for
    // the type meanwhile gets the new one.
    KivoUtils::setPrinterTypeName(text);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(data);
    // g_main is set at the start of the main window's constructor, when its display widget can
    // still be null, so both are tested.
    if (g_main && g_main->getDisplayWidget()) {
        KivoMainDisplayWidget* pages = g_main->getDisplayWidget();
        if (pages->deviceBar())
            pages->deviceBar()->hideUnselectedPrinterView(text);
        if (pages->workArea())
            pages->workArea()->setEnableUpdateSlice(data);
    }
}

void KivoTitleWidget::onUpdateForSlicing(bool slicing)
{
    // True makes the list usable, false blocks it for the user. setPrinterModel still works on a
    // blocked list, since code may select entries of a disabled widget.
    m_pPrinterModel->setEnabled(slicing);
}

void KivoTitleWidget::onHelpButtonPressed()
{
    // pressed() comes before a click would toggle the button, so the checked state is set by hand
    // for as long as the menu is open.
    if (!m_pBtnHelp->isChecked())
        m_pBtnHelp->setChecked(true);
    // exec() returns only once the menu has closed, so the button is not reset too early.
    m_pHelpMenu->exec(m_pBtnHelp->mapToGlobal(m_pBtnHelp->rect().bottomLeft()));
    releaseButton(m_pBtnHelp);
}

void KivoTitleWidget::onAccountButtonPressed()
{
    if (!m_pBtnAccount->isChecked())
        m_pBtnAccount->setChecked(true);
    // Without a customer the press stands for a click on the login button; click() runs the
    // connected slots before it returns, and the account button is released after that.
    if (KivoStore::User::getInstance()->customer_id() == -1)
        m_pBtnLogin->click();
    else
        m_pAccountMenu->exec(m_pBtnAccount->mapToGlobal(m_pBtnAccount->rect().bottomLeft()));
    releaseButton(m_pBtnAccount);
}

void KivoTitleWidget::onHelp()
{
    QDesktopServices::openUrl(KivoSharedConstants::HELP_SUPPORT_SOFTWARE.toUrl());
}

void KivoTitleWidget::onVersionNotes()
{
    QDesktopServices::openUrl(KivoSharedConstants::HELP_VERSION_NOTES.toUrl());
}

void KivoTitleWidget::onChangedPassword()
{
    QDesktopServices::openUrl(KivoSharedConstants::HELP_ACCOUNT_EDIT.toUrl());
}

void KivoTitleWidget::onLogout()
{
    QWidget* workArea = nullptr;
    if (g_main && g_main->getDisplayWidget())
        workArea = g_main->getDisplayWidget()->workArea();
    // Without a work area the question has no parent and gets the position (0, 0).
    const QPoint position = workArea ? workArea->mapToGlobal(workArea->pos()) : QPoint();
    const int answer = KivoPrompts::instance()->choise(workArea, position, tr("Log Out"),
                                                       tr("Are you sure to log out ?"), tr("Yes"), QString(), tr("No"));
    // Only the answer 1 logs out; with another result the session and the bar stay untouched.
    if (answer != 1)
        return;
    KivoStore::User::getInstance()->Logout();
    m_pBtnLogin->setText(tr("Log In"));
    m_pBtnAccount->hide();
    m_pBtnLogin->show();
    // The login window is kept across sessions, so its password field is emptied here rather than
    // left filled for the next login.
    if (g_main && g_main->loginWindow())
        g_main->loginWindow()->passwordEdit()->clear();
}

void KivoTitleWidget::onAbout()
{
    AboutUsUI dialog(this);
    dialog.exec();
}

void KivoTitleWidget::mousePressEvent(QMouseEvent* event)
{
    // QWidget's default double-click handler calls this method again, hence the test of the type:
    // a double click starts no drag and goes to the base class instead.
    if (event->button() == Qt::LeftButton && event->type() != QEvent::MouseButtonDblClick) {
        m_dragging = true;
        // Keeps the distance from the window's corner to the cursor. With the window at (100, 50)
        // and the cursor at (300, 60) it is (200, 10); moving the cursor to (320, 90) then puts
        // the window at (120, 80).
        m_dragOffset = event->globalPos() - window()->pos();
        m_pressPosition = event->pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void KivoTitleWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (window()->isMaximized()) {
        if (m_dragging) {
            const QPoint moved = event->pos() - m_pressPosition;
            // A maximised window is not moved, and a pull of more than 20 pixels on either axis
            // ends the drag: 20 keeps it, 21 clears it. Later moves of the same press then do
            // nothing, even if the window is restored meanwhile.
            if (qAbs(moved.y()) > 20 || qAbs(moved.x()) > 20)
                m_dragging = false;
        }
        return;
    }
    // The left button must be the only one held; with a second one down the window stays where it
    // is.
    if (m_dragging && event->buttons() == Qt::LeftButton) {
        window()->move(event->globalPos() - m_dragOffset);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void KivoTitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of whichever button ends the drag, not just that of the left one.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void KivoTitleWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QColor grey(234, 234, 234);
    painter.setPen(grey);
    painter.setBrush(grey);
    // The one-pixel outline reaches one pixel past the rectangle's size, so a bar of 100 x 40
    // draws 99 x 39 to fill itself exactly.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Lets outside code connect to the login button; this class connects no slot to it. The bar stays
// its owner.
QPushButton* KivoTitleWidget::loginButton() const
{
    return m_pBtnLogin;
}
