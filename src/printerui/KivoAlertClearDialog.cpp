/*
 * Asks the user to confirm that the resin tank is clean, in a frameless, application-modal dialog
 * with an animation. The constructor builds the widgets first and then sets the window behaviour
 * and the animation, which needs the label made in the first step. Three slots bound by name end
 * the dialog with result 1 or 2, while mouse and paint events are passed on to m_frame.
 */
#include "KivoAlertClearDialog.h"

#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

KivoAlertClearDialog::KivoAlertClearDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    initWidget();
}

void KivoAlertClearDialog::setupUi()
{
    setObjectName(QStringLiteral("KivoAlertClearDialog"));
    resize(424, 324);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 20);

    auto* titleRow = new QHBoxLayout();
    m_pLabelTitle = new QLabel(this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    titleRow->addWidget(m_pLabelTitle);
    titleRow->addStretch(1);
    m_pBtnAboutusClose = new QPushButton(this);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setFixedSize(15, 15);
    titleRow->addWidget(m_pBtnAboutusClose);
    layout->addLayout(titleRow);

    m_pMessageTitle = new QLabel(this);
    m_pMessageTitle->setObjectName(QStringLiteral("message_title"));
    m_pMessageTitle->setMinimumSize(100, 40);
    m_pMessageTitle->setMaximumSize(400, 60);
    QFont font(QStringLiteral("Calibri"), 12);
    font.setBold(true);
    m_pMessageTitle->setFont(font);
    m_pMessageTitle->setAlignment(Qt::AlignCenter);
    m_pMessageTitle->setWordWrap(true);
    layout->addSpacing(10);
    layout->addWidget(m_pMessageTitle);

    auto* contentRow = new QHBoxLayout();
    contentRow->addStretch(1);
    m_pLabelContent = new QLabel(this);
    m_pLabelContent->setObjectName(QStringLiteral("label_content"));
    m_pLabelContent->setFixedSize(320, 161);
    contentRow->addWidget(m_pLabelContent);
    contentRow->addStretch(1);
    layout->addLayout(contentRow);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(0, 5, 0, 0);
    buttonRow->addStretch(1);
    m_pBtnCancel = new QPushButton(this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pMessageboxBtnCancel"));
    m_pBtnCancel->setFixedSize(70, 23);
    buttonRow->addWidget(m_pBtnCancel);
    m_pBtnOk = new QPushButton(this);
    m_pBtnOk->setObjectName(QStringLiteral("About_OK"));
    m_pBtnOk->setFixedSize(70, 23);
    buttonRow->addWidget(m_pBtnOk);
    layout->addLayout(buttonRow);

    retranslateUi();
    // Binds slots by object name, for example on_About_OK_clicked to the child named About_OK. It
    // must run after the buttons exist and have their names; renaming a button without its slot
    // leaves the button without effect.
    QMetaObject::connectSlotsByName(this);
}

void KivoAlertClearDialog::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("KivoAlertClearDialog", "Confirm"));
    m_pLabelTitle->setText(QCoreApplication::translate("KivoAlertClearDialog", "Confirm"));
    m_pMessageTitle->setText(QCoreApplication::translate(
        "KivoAlertClearDialog",
        "Please check and make sure the resin tank is clean and in good condition before printing."));
    m_pBtnCancel->setText(QCoreApplication::translate("KivoAlertClearDialog", "Cancel Job"));
    m_pBtnOk->setText(QCoreApplication::translate("KivoAlertClearDialog", "Continue"));
}

void KivoAlertClearDialog::initWidget()
{
    // Without the system frame there is no native title bar, so the title row and close button
    // from setupUi take its place. The flags are set before the first show because setWindowFlags
    // hides a visible window.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
    setStyleSheet(QStringLiteral("QDialog{border: 2px solid #FF0000;}"));
    m_pMovie = new QMovie(QStringLiteral(":/image/clearTank.gif"), QByteArray(), this);
    m_pLabelContent->setMovie(m_pMovie);
    m_pMovie->start();
}

void KivoAlertClearDialog::on_About_OK_clicked()
{
    // accept() has already hidden the dialog when close() runs, so close() does not go through
    // reject() as it would for a visible dialog, and result 1 stands.
    accept();
    close();
}

void KivoAlertClearDialog::on_m_pMessageboxBtnCancel_clicked()
{
    // A result of 2 keeps this deliberate refusal apart from accept() (1) and the reject() of
    // Escape (0). As above, done() has to come before close() for the result to stand.
    done(2);
    close();
}

void KivoAlertClearDialog::on_m_pBtnAboutusClose_clicked()
{
    done(2);
    close();
}

// Press, release and move go to the same m_frame, which is set up for dragging by the whole
// dialog; the QDialog handlers are not called.
void KivoAlertClearDialog::mousePressEvent(QMouseEvent* event)
{
    m_frame.mousePress(event);
}

void KivoAlertClearDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void KivoAlertClearDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void KivoAlertClearDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_frame.paint();
}
