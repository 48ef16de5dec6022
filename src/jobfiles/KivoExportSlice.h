#pragma once
// Writes one job package (".kcode"): a ZIP of "task.xml", "lcd.gcode", "preview.png" and the layer
// masks. prepareExport makes a private export folder beside the package; the caller writes
// "lcd.gcode" (and has "preview.png" saved) into it; saveImages renders the masks on one image
// thread per core; saveSliceInfo writes "task.xml"; packageSlice zips the folder and removes it.
// One writer serves one export and lives on the caller's thread.
//
// Failure contract: every operation that can fail returns false and leaves a readable reason in
// lastError(); nothing is reported as success that was not written. packageSlice removes a
// partial archive when it fails; removeExport removes the export folder whatever it holds.
#include "KivoPrinterProperty.h"
#include "KivoSliceWoker.h"
#include "SliceSegment.h"

#include <QDir>
#include <QDomDocument>
#include <QMutex>
#include <QObject>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <memory>
#include <vector>

class KivoImageSave;
class KivoSliceProgress;

class KivoExportSlice : public QObject
{
    Q_OBJECT

public:
    // Jobs with fewer layers are rendered on one thread.
    static constexpr int kSingleThreadBelow = 11;

    explicit KivoExportSlice(QObject* parent = nullptr);
    // Stops and waits for every image thread; their workers are deleted with them.
    ~KivoExportSlice() override;

    // Creates "tmp<yyyyMMddhhmmsszzz>" beside `packagePath` (a later time when that name is
    // taken) and returns its path; empty when it cannot be created.
    QString prepareExport(const QString& packagePath);

    // "task.xml" of a slicing job: one "Segment" per segment and the job's "Slice" summary.
    bool saveSliceInfo(const QString& path, KivoSliceWoker::SliceTaskInfo task, KivoPrinterProperty property,
                       const QVector<SliceSegment>& segments, float density, float price, const QString& currency,
                       const QString& startGcode, const QString& layerGcode, const QString& endGcode,
                       KivoSliceProgress* handler);
    // "task.xml" of a converted job: no "Segment"; every "Slice" value from `layer`.
    bool saveSliceInfo(const QString& path, KivoPrinterProperty property, KivoSliceWoker::SliceTaskInfo task,
                       KivoSliceWoker::LayerInfo layer, float density, float price, const QString& currency,
                       const QString& startGcode, const QString& layerGcode, const QString& endGcode);

    // Image threads of the next saveImages: 0 (the default) is one per core the process may run
    // on; never more than the layers.
    void setImageThreads(int count) { m_imageThreads = count; }
    // Starts the image threads on `polygons` (one list per layer, pixel coordinates) and returns
    // at once; `task.layers` must hold a record per list. The workers take the layers in turn
    // (worker w renders w, w + T, w + 2T, ... of T workers), so each gets thin and thick ones.
    bool saveImages(const QString& folder, const KivoSliceWoker::SliceTaskInfo& task,
                    const QVector<QVector<QPolygonF>>& polygons, int width, int height, KivoSliceProgress* handler);
    // True when every started worker has rendered its range.
    bool finishedAllThread() const;
    // Waits up to `timeoutMs` for the workers; returns finishedAllThread().
    bool waitForImages(int timeoutMs);
    // Asks the workers to stop before their next layer.
    void cancelImages();
    // Masks that could not be written by the workers so far.
    int failedImageCount() const;

    // Renders one layer's masks on the calling thread (converted jobs).
    bool saveImage(const QString& folder, const QVector<QPolygonF>& polygons, const KivoSliceWoker::LayerInfo& layer,
                   int index, int width, int height);

    // Zips "task.xml", "lcd.gcode" and every "*.png" of the folder into the package, then removes
    // those files and the folder when it is left empty.
    bool packageSlice(const QString& packagePath, const QString& taskPath, const QString& gcodePath,
                      const QString& folder, KivoSliceProgress* handler);
    static void recurseAddDir(const QDir& dir, QStringList& list, const QString& suffix);
    // Removes the export folder and everything in it.
    static void removeExport(const QString& folder);

    QString lastError() const { return m_lastError; }
    // The "Device" type written into "task.xml": the job's printer type, which every job sets. The
    // writer runs on a job's thread and reads no printer choice of its own.
    void setPrinterType(const QString& type) { m_printerType = type; }

public slots:
    void finishedThread();

signals:
    void compressFinished(QString path);
    void updateProcess(int percent);
    void exportFailed();
    void exportSuccessful();
    void startgen(int begin, int end);

private:
    bool writeTaskXml(const QString& path, const QDomDocument& document);
    void report(KivoSliceProgress* handler, double fraction);

    int m_finishedThreads = 0;
    int m_imageThreads = 0;
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<KivoImageSave*> m_workers;
    QString m_lastError;
    QString m_printerType;
    // Signalled by each worker as it finishes, so waits end with the last one.
    QMutex m_doneMutex;
    QWaitCondition m_done;
};
