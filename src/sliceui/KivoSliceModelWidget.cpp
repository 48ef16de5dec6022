#include "KivoSliceModelWidget.h"

#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "KivoShownNumber.h"
#include "KivoTextButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kNotEnoughSpace = 3;

// hh:mm:ss, each part at least two digits; the hours grow past two digits for long jobs.
QString printTimeText(int seconds)
{
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg((seconds % 3600) / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}
} // namespace

KivoSliceModelWidget::KivoSliceModelWidget(QWidget* parent, QWidget* page)
    : KivoFrameWidget(parent)
    , m_page(page)
{
    setFixedWidth(224);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 8, 16, 8);
    outer->setSpacing(3);

    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(0, 6, 0, 0);
    titleRow->setAlignment(Qt::AlignLeft);
    auto* title = new QLabel(tr("Slice"), this);
    title->setObjectName(QStringLiteral("title_label"));
    titleRow->addWidget(title);
    outer->addLayout(titleRow);

    auto* controls = new QVBoxLayout();
    controls->setSpacing(12);
    m_sliceButton = new KivoTextButton(this);
    m_sliceButton->setObjectName(QStringLiteral("sliceButton"));
    m_sliceButton->setText(tr("Slice"));
    m_sliceButton->setFixedHeight(23);
    m_showSliceButton = new KivoTextButton(this);
    m_showSliceButton->setObjectName(QStringLiteral("showSliceButton"));
    m_showSliceButton->setText(tr("Show Slices"));
    m_showSliceButton->setFixedHeight(23);
    m_autoPrintBox = new QCheckBox(tr("Print When Finished"), this);
    m_autoPrintBox->setObjectName(QStringLiteral("autoPrintBox"));
    m_autoPrintBox->setChecked(false);
    controls->addWidget(m_sliceButton);
    controls->addWidget(m_showSliceButton);
    controls->addWidget(m_autoPrintBox);
    outer->addLayout(controls);

    connect(m_sliceButton, &QPushButton::clicked, this, &KivoSliceModelWidget::onSliceButtonClicked);
    if (m_page)
        connect(m_sliceButton, &QPushButton::clicked, m_page, [this] { m_page->setFocus(); });
    connect(m_showSliceButton, &QPushButton::clicked, this, &KivoSliceModelWidget::onshowSliceBtnClicked);
    KivoPrinterTypeMgr::getInstance()->registerUpdater(this);
}

KivoSliceModelWidget::~KivoSliceModelWidget()
{
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this);
    if (m_instanceManager)
        m_instanceManager->unRegisterSceneDirtyListener(this);
}

void KivoSliceModelWidget::setModelInstanceManager(KivoModelInstanceManager* manager)
{
    if (m_instanceManager)
        m_instanceManager->unRegisterSceneDirtyListener(this);
    m_instanceManager = manager;
    if (manager)
        manager->registerSceneDirtyListener(this);
}

void KivoSliceModelWidget::setAutoPrint(bool autoPrint)
{
    m_autoPrintBox->setChecked(autoPrint);
}

void KivoSliceModelWidget::setControlsEnabled(bool enabled)
{
    m_sliceButton->setEnabled(enabled);
    // Greyed while a job runs: the one way to stop it is the page's cancel key.
    m_sliceButton->setToolTip(enabled ? QString() : tr("Slicing. Press Ctrl+Q to cancel it."));
    m_showSliceButton->setEnabled(enabled);
    m_autoPrintBox->setEnabled(enabled);
}

QPoint KivoSliceModelWidget::pagePosition() const
{
    return m_page ? m_page->mapToGlobal(m_page->pos()) : QPoint();
}

void KivoSliceModelWidget::onSliceButtonClicked()
{
    setControlsEnabled(false);
    emit beforeSlicingModel();
    emit slicingModel();
}

void KivoSliceModelWidget::onSliceWorkFinished(const KivoSliceResult& job)
{
    const KivoSliceWoker::SliceTaskInfo& info = job.task;
    if (info.hasEmptyLayer) {
        // One text with the height inside, so each language places its own punctuation.
        const QString text =
            tr("There is no slice at %1 mm,  and your print may fail.Please re-check your model,and try again.")
                .arg(KivoShownNumber::text(info.emptyLayerZ));
        KivoPrompts::instance()->warning(m_page, pagePosition(), tr("Slices Warning"), text, tr("OK"));
    }

    m_sliceDirty = false;
    m_job = job;

    const QString blanks(9, QLatin1Char(' '));
    QString progress = tr("Estimated Time ") + printTimeText(info.printTime) + blanks + tr("Volume ")
        + KivoShownNumber::text(info.volume, 'f', 2) + QStringLiteral("mL") + blanks + tr("Layers  ")
        + QString::number(info.layerCount);
    // A bottom ratio widened for the job may slice another number of layers than asked: the bottom
    // exposure then ends at another height, which the user learns here rather than at the printer.
    if (info.bottomLayers != info.bottomLayersAsked)
        progress += blanks + tr("Bottom layers: %1 (%2 asked)").arg(info.bottomLayers).arg(info.bottomLayersAsked);
    for (const QString& note : info.notes)
        progress += blanks + note;
    // The figures stay readable beside the warning that something lies outside the volume.
    const QString outside = m_outsideReport ? m_outsideReport() : QString();
    if (!outside.isEmpty())
        progress += blanks + outside;
    m_summary = progress;
    if (probar_wid)
        probar_wid->setinfo(progress, 100);

    // The type of the job's request: the user may have chosen another printer while it ran.
    emit sliceFileNameChanged(job.filePath, job.printerType);
    emit sliceJobMade(job);
    if (m_autoPrintBox->isChecked())
        emit startPrint(0);
    if (m_onePrintMode && m_onePrintMode())
        emit startPrint(1);
    emit afterSlicingModel();
    setControlsEnabled(true);
}

void KivoSliceModelWidget::onSliceWorkFailed(int code)
{
    const QString reason = m_failureReason;
    m_failureReason.clear();
    if (code == kNotEnoughSpace)
        KivoPrompts::instance()->warning(KivoShellAccess::dialogParent(), pagePosition(), tr("Warning"),
                                         tr("Not enough space on system partition."), tr("OK"));
    else if (!reason.isEmpty())
        // A job refused for a value (a thickness no table has, a lift height the printer cannot
        // take) or a job file that could not be written: the user learns which.
        KivoPrompts::instance()->warning(KivoShellAccess::dialogParent(), pagePosition(), tr("Warning"), reason,
                                         tr("OK"));
    if (probar_wid)
        probar_wid->setinfo(KivoProgressBar::readyText(), 100);
    emit afterSlicingModel();
    setControlsEnabled(true);
}

bool KivoSliceModelWidget::showsSummary() const
{
    return probar_wid && !m_summary.isEmpty() && probar_wid->getText() == m_summary;
}

void KivoSliceModelWidget::onshowSliceBtnClicked()
{
    if (!m_job.task.layers || m_sliceDirty) {
        KivoPrompts::instance()->warning(m_page, QPoint(0, 0), tr("Warning"),
                                         tr("Slice not found, please slice a model first."), tr("OK"));
        return;
    }
    if (m_sliceViewOpener)
        m_sliceViewOpener(m_job.filePath, m_job.printerType, m_job.task.layers);
}

bool KivoSliceModelWidget::senderIsVisiblePrinterPage() const
{
    const auto* page = qobject_cast<const QWidget*>(sender());
    return page && page->inherits("KivoPrintProcessWid") && page->isVisible();
}

void KivoSliceModelWidget::onPrintFinished(QString)
{
    if (senderIsVisiblePrinterPage())
        m_autoPrintBox->setEnabled(true);
}

void KivoSliceModelWidget::onPrinting(QString)
{
    if (senderIsVisiblePrinterPage())
        m_autoPrintBox->setEnabled(false);
}
