/*
 * Builds the store page: the title bar on top, with the model grid and the detail page sharing the
 * space below it. The constructor creates these widgets, hands them to the ModelController
 * singleton, then joins them by signals and ends with the automatic login. Choices made in the
 * title bar travel to the grid, while wishlist changes and error or success reports come from the
 * controller. The destructor undoes the hand-over, because the controller lives longer than the
 * widgets.
 */
#include "StoreWidget.h"

#include "KivoCredentialStore.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "KivoStoreModelController.h"
#include "KivoStoreUser.h"
#include "ModelDetailWidget.h"
#include "ModelView.h"
#include "TitleUI.h"

#include <QFile>
#include <QSettings>
#include <QVBoxLayout>

using KivoStore::ModelController;

StoreWidget::StoreWidget(QWidget* parent)
    : QWidget(parent)
{
    QFile sheet(QStringLiteral(":/qss/qss/store.qss"));
    // If the sheet can't be opened, the page keeps its inherited style and start-up goes on.
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
        sheet.close();
    }
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("m_pWidgetMainStore"));
    resize(426, 337);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Calibri"));
    setFont(font);
    // The order matters: initConn connects the widgets that initWidget creates, and the login
    // comes last so that pages and connections are in place before it starts.
    initWidget();
    initConn();
    autoLoginFromSettings();
}

StoreWidget::~StoreWidget()
{
    // The pointers are cleared only while the controller still holds this page's grid, so a store
    // page registered later keeps its own. The child widgets still exist here, because QWidget
    // deletes them after this body.
    ModelController* controller = ModelController::getInstance();
    if (controller->pModelView() == m_pModelView) {
        controller->setPModelView(nullptr);
        controller->setPModelDetail(nullptr);
        controller->setPTitleUI(nullptr);
    }
}

void StoreWidget::autoLoginFromSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("KivoStroe"));
    // A leftover password is enough to go on, so it is dealt with even when automatic login is
    // off.
    if (!settings.contains(QStringLiteral("auto_login_flag")) && !settings.contains(QStringLiteral("pass_word")))
        return;
    const QString email = settings.value(QStringLiteral("user_name")).toString();
    KivoCredentialStore* store = KivoCredentialStore::instance();
    // An older version kept the password here in the clear: it moves to the credential store.
    const QString legacy = settings.value(QStringLiteral("pass_word")).toString();
    if (settings.contains(QStringLiteral("pass_word"))) {
        if (!legacy.isEmpty() && !email.isEmpty() && store->isAvailable())
            store->setPassword(email, legacy);
        settings.remove(QStringLiteral("pass_word"));
    }
    if (!settings.value(QStringLiteral("auto_login_flag"), false).toBool())
        return;
    QString password = email.isEmpty() ? QString() : store->password(email);
    // The copy read above serves this one login when the store returns no password; its settings
    // entry is gone by now.
    if (password.isEmpty())
        password = legacy;
    KivoStore::User::getInstance()->autoLogin(email, password);
}

void StoreWidget::initWidget()
{
    m_pTitleUI = new TitleUI(this);
    m_pTitleUI->setFixedHeight(46);
    m_pModelView = new ModelView(this);
    m_pModelDetail = new ModelDetailWidget(this);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_pTitleUI);
    layout->addWidget(m_pModelView);
    layout->addWidget(m_pModelDetail);
    m_pTitleUI->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pModelView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pModelDetail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Grid and detail page both expand in the same layout, so one of them has to be hidden for the
    // other to fill the page.
    m_pModelDetail->hide();
    setLayout(layout);
    ModelController* controller = ModelController::getInstance();
    controller->setPModelView(m_pModelView);
    controller->setPModelDetail(m_pModelDetail);
    controller->setPTitleUI(m_pTitleUI);
}

// Run this once, after initWidget: a second run would double the connections, and with them the
// message boxes.
void StoreWidget::initConn()
{
    ModelController* controller = ModelController::getInstance();
    connect(m_pTitleUI, &TitleUI::sig_PrinterTypeChanged, m_pModelView, &ModelView::slot_PrinterTypeChanged);
    connect(m_pTitleUI, &TitleUI::sig_ModelChanged, m_pModelView, &ModelView::slot_ModelChanged);
    connect(m_pTitleUI, &TitleUI::sig_payment, m_pModelView, &ModelView::slot_Payment);
    connect(m_pTitleUI, &TitleUI::sig_back, m_pModelDetail, &ModelDetailWidget::onBackward);
    connect(controller, &ModelController::sig_error, this, &StoreWidget::error);
    connect(controller, &ModelController::sig_success, this, &StoreWidget::success);
    connect(controller, &ModelController::sig_addFavoriter, m_pModelView, &ModelView::addFavorite);
    connect(controller, &ModelController::sig_delFavoriter, m_pModelView, &ModelView::delFavorite);
    connect(m_pModelDetail, &ModelDetailWidget::sig_addFavorite, m_pModelView, &ModelView::addFavoritModelID);
    connect(m_pModelDetail, &ModelDetailWidget::sig_delFavorite, m_pModelView, &ModelView::delFavoritModel);
    connect(controller, &ModelController::sig_addFavoriter, m_pModelDetail, &ModelDetailWidget::addFavorite);
}

void StoreWidget::backward()
{
    // isVisible is also false while the whole store page is hidden, so a call at that time changes
    // nothing.
    if (!m_pModelDetail->isVisible())
        return;
    m_pModelDetail->hide();
    m_pModelView->show();
}

void StoreWidget::error(QString errorMsg)
{
    // A report that arrives while the page is hidden is dropped, not kept for later.
    if (!isVisible() || errorMsg.isEmpty())
        return;
    KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), KivoShellAccess::dialogPosition(), tr("Error"),
                                   errorMsg, tr("OK"));
}

void StoreWidget::success(QString msg)
{
    if (!isVisible() || msg.isEmpty())
        return;
    KivoPrompts::instance()->message(KivoShellAccess::dialogParent(), KivoShellAccess::dialogPosition(), tr("Message"),
                                     msg, tr("OK"));
}
