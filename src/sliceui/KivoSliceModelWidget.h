#pragma once
// The slice panel of the work area: starts slicing, reports the finished job (progress bar text),
// hands the job on and asks for the print, and opens the layer preview of the job it holds. A
// job is announced, previewed and offered as what it was sliced for (its KivoSliceResult), not as
// the printer type chosen when it ends. It never slices itself: beforeSlicingModel() asks the page for a slicing run
// with the slice settings in use, and the answer comes back to onSliceWorkFinished /
// onSliceWorkFailed.
//
// The slice-dirty flag says whether the held job still matches the scene and the layer segments;
// it is set by any scene change and any change of the slice settings in use and cleared only by a
// successful slice. GUI thread only.
#include "KivoFrameWidget.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterTypeUpdater.h"
#include "KivoSliceResult.h"
#include "KivoSliceWoker.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

class KivoTextButton;
class QCheckBox;

class KivoSliceModelWidget : public KivoFrameWidget,
                             public KivoPrinterTypeUpdater,
                             public KivoModelInstanceManager::SceneDirtyListener
{
    Q_OBJECT
public:
    using LayerList = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>;
    // Opens the layer preview of a job: path, printer type and its layer records.
    using SliceViewOpener = std::function<void(const QString& path, const QString& printerType, LayerList layers)>;

    // The page (the work area) takes the focus after a Slice click and anchors the message boxes;
    // it is not owned. Registers the panel as a printer-type listener.
    KivoSliceModelWidget(QWidget* parent, QWidget* page);
    // Unregisters from the printer-type registry and, while it exists, the instance manager.
    ~KivoSliceModelWidget() override;

    // Registers the panel as scene-dirty listener of the manager.
    void setModelInstanceManager(KivoModelInstanceManager* manager);
    // Whether the page runs a one-click print; without it the page never is in that mode.
    void setOnePrintModeQuery(std::function<bool()> query) { m_onePrintMode = std::move(query); }
    // The page's warning of what lies outside the printable volume (empty when nothing does),
    // shown beside a finished job's figures.
    void setOutsideReport(std::function<QString()> report) { m_outsideReport = std::move(report); }
    // Whether the progress line still shows the last finished job's summary.
    bool showsSummary() const;
    // What Show Slices runs once a current job is held; without it Show Slices only checks.
    void setSliceViewOpener(SliceViewOpener opener) { m_sliceViewOpener = std::move(opener); }

    void setAutoPrint(bool autoPrint);
    bool isSliceDirty() const { return m_sliceDirty; }
    void updateUIBeforeSlicing() { setControlsEnabled(false); }
    void updateUIAfterSlicing() { setControlsEnabled(true); }

    int getType() override { return 5; }
    void updateType(const QString& type) override { m_printerType = type; }
    void sceneDirtied() override { m_sliceDirty = true; }

    QString printerType() const { return m_printerType; }
    // The last job made (empty before the first successful slice).
    const KivoSliceResult& job() const { return m_job; }
    QString sliceFilePath() const { return m_job.filePath; }
    LayerList layerInfos() const { return m_job.task.layers; }

signals:
    void slicingModel();
    void beforeSlicingModel();
    void afterSlicingModel();
    // A job was made: its path and the printer type it was sliced for, and the whole job.
    void sliceFileNameChanged(const QString& fileName, const QString& type);
    void sliceJobMade(const KivoSliceResult& job);
    void startPrint(int mode);

public slots:
    void onSliceWorkFinished(const KivoSliceResult& job);
    // The reason of a refused or failed job (the slicer's sliceWorkError, sent just before its
    // sliceWorkFailed): shown by the failure that follows.
    void onSliceWorkError(const QString& reason) { m_failureReason = reason; }
    void onSliceWorkFailed(int code);
    void onSliderInfoChanged() { m_sliceDirty = true; }
    void onPrintFinished(QString sn);
    void onPrinting(QString sn);
    void onshowSliceBtnClicked();
    void onSliceButtonClicked();

private:
    void setControlsEnabled(bool enabled);
    // Whether the signal being handled comes from a visible printer control page.
    bool senderIsVisiblePrinterPage() const;
    QPoint pagePosition() const;

    QWidget* m_page = nullptr;
    QString m_printerType;
    QPointer<KivoModelInstanceManager> m_instanceManager;
    QCheckBox* m_autoPrintBox = nullptr;
    KivoTextButton* m_sliceButton = nullptr;
    KivoTextButton* m_showSliceButton = nullptr;
    KivoSliceResult m_job;
    bool m_sliceDirty = true;
    QString m_failureReason;
    std::function<bool()> m_onePrintMode;
    std::function<QString()> m_outsideReport;
    QString m_summary; // as shown on the progress line
    SliceViewOpener m_sliceViewOpener;
};
