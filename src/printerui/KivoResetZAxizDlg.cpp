/*
 * Walks the user through setting the Z-axis zero position and passes the chosen commands to the
 * printer's session. The constructor builds the widgets and binds the button clicks to slots by
 * object name. setSN() has to follow, because it connects sendUserCommand to the page's session;
 * before that the buttons' commands reach nobody. Lock and Unlock send and leave the dialog open,
 * Yes sends and closes, and No and the small title button close without sending. Mouse and paint
 * events go to m_frame, as the window has no system frame.
 */
#include "KivoResetZAxizDlg.h"

#include "KivoMaintenanceDialogs.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"

#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KivoResetZAxizDlg::KivoResetZAxizDlg(KivoPrintProcessWid* page, QWidget* parent)
    : QDialog(parent)
    , m_pPage(page)
{
    setupUi();
    // Has to come after setupUi(), which creates the button. Enter then acts as Yes unless another
    // button has the focus.
    m_pBtnOk->setDefault(true);
    // Replaces the flags QDialog chose. Qt::Window keeps the dialog a top-level window although it
    // has a parent. Flags and modality are set before the first show, because changing the flags
    // hides a visible widget and new modality takes effect only on the next show.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
}

KivoResetZAxizDlg::~KivoResetZAxizDlg() = default;

void KivoResetZAxizDlg::setupUi()
{
    setObjectName(QStringLiteral("KivoResetZAxizDlg"));
    resize(467, 264);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 24);

    auto* titleRow = new QHBoxLayout();
    titleRow->setObjectName(QStringLiteral("horizontalLayout_title"));
    m_pLabelTitle = new QLabel(this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setMinimumHeight(33);
    titleRow->addWidget(m_pLabelTitle);
    titleRow->addStretch(1);
    m_pBtnAboutusClose = new QPushButton(this);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setFixedSize(15, 15);
    titleRow->addWidget(m_pBtnAboutusClose);
    layout->addLayout(titleRow);
    layout->addSpacing(8);

    auto* contentRow = new QHBoxLayout();
    contentRow->setObjectName(QStringLiteral("horizontalLayout_content"));
    m_pLabelContent = new QLabel(this);
    m_pLabelContent->setObjectName(QStringLiteral("label_2"));
    m_pLabelContent->setFont(QFont(QStringLiteral("Calibri"), 9));
    m_pLabelContent->setWordWrap(true);
    contentRow->addWidget(m_pLabelContent);
    layout->addLayout(contentRow);

    auto* platformRow = new QHBoxLayout();
    platformRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pLabelPlatform = new QLabel(this);
    m_pLabelPlatform->setObjectName(QStringLiteral("label"));
    m_pLabelPlatform->setFont(QFont(QStringLiteral("Calibri"), 12));
    platformRow->addWidget(m_pLabelPlatform);
    m_pBtnLock = new QPushButton(this);
    m_pBtnLock->setObjectName(QStringLiteral("lock"));
    m_pBtnLock->setFixedWidth(70);
    platformRow->addWidget(m_pBtnLock);
    m_pBtnUnlock = new QPushButton(this);
    m_pBtnUnlock->setObjectName(QStringLiteral("unlock"));
    m_pBtnUnlock->setFixedWidth(70);
    platformRow->addWidget(m_pBtnUnlock);
    platformRow->addStretch(1);
    layout->addLayout(platformRow);
    layout->addStretch(1);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttonRow->addStretch(1);
    m_pBtnNo = new QPushButton(this);
    m_pBtnNo->setObjectName(QStringLiteral("m_pMessageboxBtnNo"));
    m_pBtnNo->setMinimumSize(70, 25);
    buttonRow->addWidget(m_pBtnNo);
    m_pBtnOk = new QPushButton(this);
    m_pBtnOk->setObjectName(QStringLiteral("ok"));
    m_pBtnOk->setMinimumSize(70, 25);
    buttonRow->addWidget(m_pBtnOk);
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);

    for (QPushButton* button : {m_pBtnLock, m_pBtnUnlock, m_pBtnNo, m_pBtnOk})
        button->setStyleSheet(KivoMaintenanceDialogs::blueButtonStyle());

    // Fills in the texts once all labels and buttons exist, since it dereferences each of them.
    retranslateUi();
    // Matches child object names with slot names: the button named "lock" reaches
    // on_lock_clicked(). The object name counts, not the member: m_pBtnNo is named
    // "m_pMessageboxBtnNo" and so reaches on_m_pMessageboxBtnNo_clicked(). It must run after the
    // buttons are named, and renaming one side alone disconnects a button without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void KivoResetZAxizDlg::retranslateUi()
{
    m_pLabelTitle->setText(QCoreApplication::translate("KivoResetZAxizDlg", "Reset Z-Axis Zero Position"));
    setWindowTitle(m_pLabelTitle->text());
    m_pLabelContent->setText(
        QCoreApplication::translate("KivoResetZAxizDlg",
                                    "1. Press the Platform down to the LCD screen to ensure a tight contact;\n"
                                    "2. If the platform is adjustable, it is required to lock the platform and "
                                    "then manually adjust it; otherwise, It it's not adjustable, pls ignore this "
                                    "step;\n"
                                    "3. Click the \"Yes\" button to complete z-axis calibration."));
    m_pLabelPlatform->setText(QCoreApplication::translate("KivoResetZAxizDlg", "Platform："));
    m_pBtnLock->setText(QCoreApplication::translate("KivoResetZAxizDlg", "Lock"));
    m_pBtnUnlock->setText(QCoreApplication::translate("KivoResetZAxizDlg", "Unlock"));
    m_pBtnNo->setText(QCoreApplication::translate("KivoResetZAxizDlg", "No"));
    m_pBtnOk->setText(QCoreApplication::translate("KivoResetZAxizDlg", "Yes"));
}

bool KivoResetZAxizDlg::setSN(QString serialNumber)
{
    m_serialNumber = std::move(serialNumber);
    if (m_pPage) {
        // The session's sendUserCommand is overloaded, so QOverload picks the int form. Each call
        // adds one more connection, and two would send every command twice: call setSN() once per
        // dialog.
        connect(this, &KivoResetZAxizDlg::sendUserCommand, m_pPage->session(),
                QOverload<int>::of(&KivoPrinterSession::sendUserCommand));
        return true;
    }
    // The parameter was moved from above, so the message reads the member. Without a page there is
    // no session to connect to, and false tells the caller so.
    KivoPrompts::instance()->error(nullptr, QPoint(0, 0), tr("No Printer Error"),
                                   tr(" The printer ") + m_serialNumber + tr(" could not be detected."), tr("OK"));
    close();
    return false;
}

void KivoResetZAxizDlg::on_ok_clicked()
{
    // Handed over before the dialog closes; the dialog does not wait for the printer's answer.
    emit sendUserCommand(5);
    close();
}

void KivoResetZAxizDlg::on_lock_clicked()
{
    // No close() here: the platform is adjusted by hand while locked, and Yes comes after that.
    emit sendUserCommand(20);
}

void KivoResetZAxizDlg::on_unlock_clicked()
{
    emit sendUserCommand(21);
}

void KivoResetZAxizDlg::on_m_pMessageboxBtnNo_clicked()
{
    close();
}

void KivoResetZAxizDlg::on_m_pBtnAboutusClose_clicked()
{
    close();
}

void KivoResetZAxizDlg::mousePressEvent(QMouseEvent* event)
{
    // Press, release and move all go to the same m_frame, and QDialog's own handlers are not
    // called.
    m_frame.mousePress(event);
}

void KivoResetZAxizDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void KivoResetZAxizDlg::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void KivoResetZAxizDlg::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Called from here because Qt allows a widget to be painted only during its paint event.
    m_frame.paint();
}
