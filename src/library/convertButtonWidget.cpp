/*
 * Swaps a button and a progress bar in one cell and drives a conversion thread from it. A click
 * shows the settings box, whose signal delivers the folder and the resin; the slot then builds the
 * output path, wires a fresh thread to the progress and failure slots and starts it. The input
 * path has to be set before that, since the thread and the failure messages take it from the
 * member.
 */
#include "convertButtonWidget.h"

#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "KivoSlc2Slice.h"
#include "convertFileParamWidget.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

convertButtonWidget::convertButtonWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("convertButtonWidget"));
    resize(164, 64);
    auto* row = new QHBoxLayout(this);
    row->addStretch();
    m_pBtnConvert = new QPushButton(this);
    m_pBtnConvert->setObjectName(QStringLiteral("m_pBtnConvert"));
    m_pBtnConvert->setFixedSize(63, 32);
    m_pBtnConvert->setToolTip(tr("Convert"));
    row->addWidget(m_pBtnConvert);
    m_pProgressbarConvert = new QProgressBar(this);
    m_pProgressbarConvert->setObjectName(QStringLiteral("m_pProgressbarConvert"));
    m_pProgressbarConvert->setFixedSize(63, 32);
    m_pProgressbarConvert->setRange(0, 100);
    m_pProgressbarConvert->setAlignment(Qt::AlignCenter);
    row->addWidget(m_pProgressbarConvert);
    row->addStretch();
    // The settings box is a child, so it is destroyed with the cell, and it is reused by showing
    // and hiding it.
    m_pParam = new convertFileParamWidget(this);
    m_pParam->hide();
    // Neither child is hidden yet, so this picks the button as the initial page.
    selectStartConvertPage();
    connect(m_pBtnConvert, &QPushButton::clicked, this, &convertButtonWidget::startConvertBtn_pushdown);
    connect(m_pParam, &convertFileParamWidget::sig_ConvertParam, this, &convertButtonWidget::recieveConvertParam);
}

void convertButtonWidget::setFolderChooser(std::function<QString(const QString&, const QString&)> chooser)
{
    m_pParam->setFolderChooser(std::move(chooser));
}

void convertButtonWidget::selectStartConvertPage()
{
    m_pProgressbarConvert->hide();
    m_pBtnConvert->show();
}

void convertButtonWidget::selectConvertProgressPage()
{
    m_pProgressbarConvert->setValue(0);
    m_pProgressbarConvert->show();
    m_pBtnConvert->hide();
}

void convertButtonWidget::setBtnText(const QString& text)
{
    m_pBtnConvert->setText(text);
}

void convertButtonWidget::setProgress(int value)
{
    // Changes only the text drawn on the bar; its filled part follows setValue().
    m_pProgressbarConvert->setFormat(QStringLiteral("%1%").arg(value));
}

void convertButtonWidget::startConvertBtn_pushdown()
{
    m_pParam->show();
    m_pParam->raise();
}

void convertButtonWidget::recieveConvertParam(QString desName, QString resinType, int resinTypeId)
{
    m_pParam->hide();
    m_pProgressbarConvert->setValue(0);
    m_pProgressbarConvert->show();
    m_pBtnConvert->hide();
    // "part.v2.slc" gives "part.v2" and then "part", so with folder "/out" and printer type "X"
    // the job base is "/out/part_X".
    const QString base = QFileInfo(m_inputFile).completeBaseName().section(QLatin1Char('.'), 0, 0);
    m_outputBase =
        desName + QLatin1Char('/') + base + QLatin1Char('_') + KivoPrinterTypeMgr::getInstance()->getPrinterType();
    // The thread object has no parent and deletes itself once finished; its signals are connected
    // before start() so that none is missed.
    auto* thread = new KivoSlc2Slice(m_inputFile, m_outputBase, resinType, resinTypeId);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &KivoSlc2Slice::fileConvertProgress, this, &convertButtonWidget::reciveConvertProgress);
    connect(thread, &KivoSlc2Slice::fileOpenFail, this, &convertButtonWidget::recieveConvertOpenFail);
    connect(thread, &KivoSlc2Slice::fileWriteFail, this, &convertButtonWidget::recieveConvertWriteFail);
    connect(thread, &KivoSlc2Slice::fileConvertFail, this, &convertButtonWidget::recieveConvertFail);
    thread->start(QThread::InheritPriority);
}

void convertButtonWidget::reciveConvertProgress(int value)
{
    m_pProgressbarConvert->setValue(value);
    // Passing `this` as the timer's context drops the call if the cell is destroyed within the 3
    // s.
    if (value >= 100)
        QTimer::singleShot(3000, this, [this] { selectStartConvertPage(); });
}

void convertButtonWidget::recieveConvertOpenFail()
{
    failed(tr("Failed to open %1.").arg(QFileInfo(m_inputFile).fileName()));
}

void convertButtonWidget::recieveConvertWriteFail()
{
    failed(tr("Failed to write %1.").arg(QFileInfo(m_outputBase).fileName()));
}

void convertButtonWidget::recieveConvertFail(const QString& reason)
{
    failed(tr("Failed to convert %1: %2").arg(QFileInfo(m_inputFile).fileName(), reason));
}

// Common end of the three failure slots: the page is restored first, so a reporter that blocks
// does not leave the bar on screen.
void convertButtonWidget::failed(const QString& text)
{
    selectStartConvertPage();
    if (m_report)
        m_report(tr("Error"), text);
    else
        KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), KivoShellAccess::dialogPosition(), tr("Error"),
                                       text, tr("OK"));
}
