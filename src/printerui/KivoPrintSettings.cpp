/*
 * Builds a small frameless dialog in which the user picks one of two printer models. The
 * constructor lays out the widgets and connects the buttons by object name; either button stores a
 * model in m_deviceType and closes. Mouse and paint events go to m_frame.
 */
#include "KivoPrintSettings.h"

#include "KivoPrinterType.h"
#include "KivoPushButton.h"
#include "KivoTextButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

KivoPrintSettings::KivoPrintSettings(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    init();
}

void KivoPrintSettings::init()
{
    m_pMainLayout = new QVBoxLayout(this);
    m_pMainLayout->setContentsMargins(24, 14, 24, 20);

    auto* titleRow = new QHBoxLayout();
    auto* title = new QLabel(tr("Printer Settings"), this);
    title->setObjectName(QStringLiteral("dlg_header_label"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    m_pBtnClose = new KivoPushButton(this);
    // The name must match the slot on_cancle_clicked letter for letter; changing only one of them
    // leaves the button dead.
    m_pBtnClose->setObjectName(QStringLiteral("cancle"));
    m_pBtnClose->loadPixmap(QStringLiteral(":/image/logwin_close"), false);
    titleRow->addWidget(m_pBtnClose);
    m_pMainLayout->addLayout(titleRow);
    m_pMainLayout->addStretch(1);

    auto* modelRow = new QHBoxLayout();
    m_pPrinterLabel = new QLabel(tr("Printer"), this);
    m_pModelBox = new QComboBox(this);
    // The printer type is attached as item data, so the visible label can change without affecting
    // what is stored.
    m_pModelBox->addItem(QStringLiteral("MORVO"), KivoPrinterType::MORVO);
    m_pModelBox->addItem(QStringLiteral("MORVO+"), KivoPrinterType::MORVO_PLUS);
    m_pModelBox->setCurrentIndex(0);
    modelRow->addWidget(m_pPrinterLabel);
    modelRow->addWidget(m_pModelBox, 1);
    m_pMainLayout->addLayout(modelRow);
    m_pMainLayout->addStretch(1);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch(1);
    m_pBtnOk = new KivoTextButton(this);
    m_pBtnOk->setObjectName(QStringLiteral("submit"));
    m_pBtnOk->setText(tr("OK"));
    m_pBtnOk->setDefault(true);
    buttonRow->addWidget(m_pBtnOk);
    buttonRow->addStretch(1);
    m_pMainLayout->addLayout(buttonRow);

    setFixedSize(320, 210);
    // Has to come last: it finds only children that already exist and have their object names.
    QMetaObject::connectSlotsByName(this);
}

void KivoPrintSettings::on_submit_clicked()
{
    m_deviceType = m_pModelBox->currentData().toString();
    // Closing a QDialog this way counts as rejected for both buttons, so the choice must be read
    // from m_deviceType, not from the result of exec.
    close();
}

void KivoPrintSettings::on_cancle_clicked()
{
    // The close button falls back to MORVO, whatever the box shows.
    m_deviceType = KivoPrinterType::MORVO;
    close();
}

void KivoPrintSettings::mousePressEvent(QMouseEvent* event)
{
    m_frame.mousePress(event);
}

void KivoPrintSettings::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void KivoPrintSettings::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void KivoPrintSettings::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_frame.paint();
}
