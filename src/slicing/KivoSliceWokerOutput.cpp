// The slicer's job file: its name in the type's history, its opening, and the layers and summary
// written into it or handed to a job package.
#include "KivoSliceWoker.h"

#include "IKivoJobPackageOutput.h"
#include "KivoCrossOS.h"
#include "KivoLayerFileWriter.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceProgress.h"

#include <QFileInfo>

#include <algorithm>

// The name is only probed, not reserved: nothing is created here, so two calls before the file
// exists return the same path. With "part.kstl" and "part(1).kstl" present, n stops at 2 and the
// result is "part(2).kstl".
QString KivoSliceWoker::allocateSliceFileName() const
{
    const QString& type = m_request.settings.printerType;
    const QString& name = m_request.jobName;
    const QString extension =
        KivoPrinterTypeMgr::isSeriesMORVOC(type) ? QStringLiteral(".kcode") : QStringLiteral(".kstl");
    // The history of the request's type: the type chosen now may be another, whose history lists
    // only its own kind of job file.
    const QString folder = CROSS_OS_GetHistoryDirectory(type);
    QString candidate = folder + QLatin1Char('/') + name + extension;
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate =
            folder + QLatin1Char('/') + name + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + extension;
    return candidate;
}

// Picks the path once and opens one of two outputs: a package held in m_package or the plain file
// m_jobFile. task.filePath is set only after the opening succeeded, so a refusal leaves it as it
// was.
void KivoSliceWoker::openJobFile(SliceTaskInfo& task)
{
    const QString path = allocateSliceFileName();
    if (KivoPrinterTypeMgr::isSeriesMORVOC(m_request.settings.printerType)) {
        if (!m_packageFactory)
            refuse(WriteFailed,
                   tr("No job package writer is installed; the job package %1 cannot be written.").arg(path));
        // Stored in the member before prepare() runs, so that discardJobFile can still reach the
        // package when the preparation is refused. A non-null m_package is also what sends
        // writeLayers down its package branch.
        m_package = m_packageFactory();
        QString error;
        if (!m_package->prepare(path, m_request.settings.printerType, m_request.property, m_request.jobKeyFile, &error))
            refuse(WriteFailed, error);
        emit savePreviewImage(m_package->previewImagePath());
        task.filePath = path;
        return;
    }
    m_jobFile.setFileName(path);
    if (!m_jobFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        refuse(WriteFailed, tr("The job file %1 could not be created: %2").arg(path, m_jobFile.errorString()));
    // Format one starts directly with its records. In the other format the version record comes
    // first, and the layer offsets taken later from pos() include it.
    if (!formatOne())
        writeJobBytes(serializeVersion(2.0f));
    task.filePath = path;
}

void KivoSliceWoker::writeJobBytes(const QByteArray& bytes)
{
    // QFile::write returns -1 on an error, so comparing with the full size catches both that and a
    // short write. QFile buffers, so a full disk may show up only at the flush in writeLayers.
    if (m_jobFile.write(bytes) != bytes.size())
        refuse(WriteFailed,
               tr("The job file %1 could not be written: %2").arg(m_jobFile.fileName(), m_jobFile.errorString()));
}

// Acts only on an output still held or open. After a successful writeLayers the package is reset
// and the file closed, so a call then leaves the finished job in place.
void KivoSliceWoker::discardJobFile()
{
    if (m_package) {
        m_package->discard();
        m_package.reset();
    }
    if (m_jobFile.isOpen()) {
        m_jobFile.close();
        m_jobFile.remove();
    }
}

// contours, task.layers and m_planes share one index per layer, and openJobFile must have run
// before. Each layer's contours are dropped once written, so the caller gets back empty entries.
void KivoSliceWoker::writeLayers(SliceTaskInfo& task, QVector<QVector<QPolygonF>>& contours, const LayerTotals& totals,
                                 KivoSliceProgress* handler)
{
    const QVector<SliceSegment>& segments = m_sliderInfo.segments;
    QVector<LayerInfo>& layers = *task.layers;
    const int layerCount = layers.size();
    // Limits progress updates to roughly a hundred: 2500 layers report every 25th, and fewer than
    // 200 report each one.
    const int reportEvery = std::max(1, layerCount / 100);
    // Restarts the bar as a one-step export stage. The package branch calls it after its layers,
    // which still count towards the layer stage; the file branch calls it before them.
    const auto exporting = [handler] {
        if (!handler)
            return;
        handler->setPrefix(tr("Exporting Slice: "));
        handler->setStep(1);
        handler->setStepCount(1);
        handler->updateStep(0.0f);
    };
    if (m_package) {
        QString error;
        // A package's G-code is written layer by layer, the last part of the layer stage.
        for (int i = 0; i < layerCount; ++i) {
            if (!m_package->addLayer(i, contours[i], layers[i], segments[m_planes[i].segment], m_sliderInfo.startHeight,
                                     &error))
                refuse(WriteFailed, error);
            contours[i] = QVector<QPolygonF>();
            // Maps the layers onto what is left of the bar: with m_resolveEnd at 0.8 and 200
            // layers, layer 100 gives 0.8 + 0.2 * 100 / 200 = 0.9.
            if (handler && (i + 1) % reportEvery == 0)
                handler->updateStep(m_resolveEnd + (1.0f - m_resolveEnd) * static_cast<float>(i + 1) / layerCount);
            if (m_cancel.load())
                throw Canceled;
        }
        if (handler)
            handler->updateStep(1.0f);
        exporting();
        if (!m_package->finish(task, segments, handler, m_cancel, &error)) {
            // finish() is given the cancel flag and may return false because of it, so the flag is
            // tested before the result is treated as a write failure.
            if (m_cancel.load())
                throw Canceled;
            refuse(WriteFailed, error);
        }
        // Lets go of the finished package, so a later discardJobFile does not discard it.
        m_package.reset();
        return;
    }
    exporting();
    for (int i = 0; i < layerCount; ++i) {
        // Taken before the record is written, so it points at the record's first byte.
        layers[i].fileOffset = static_cast<int>(m_jobFile.pos());
        writeJobBytes(serializeLayerParameter(contours[i], layers[i]));
        contours[i] = QVector<QPolygonF>();
        if (handler && (i + 1) % reportEvery == 0)
            handler->updateStep(static_cast<float>(i + 1) / layerCount);
        if (m_cancel.load())
            throw Canceled;
    }
    if (handler)
        handler->updateStep(1.0f);
    SliceSummary summary;
    summary.printTime = totals.printTime;
    summary.volume = totals.volume;
    summary.layerCount = layerCount;
    writeJobBytes(formatOne() ? serializeSliceSummaray(summary) : serializeSliceSummary2(summary));
    // Forces buffered bytes out while the file is still open, so that a failure here leaves it to
    // discardJobFile to remove.
    if (!m_jobFile.flush())
        refuse(WriteFailed,
               tr("The job file %1 could not be written: %2").arg(m_jobFile.fileName(), m_jobFile.errorString()));
    m_jobFile.close();
    if (m_jobFile.error() != QFileDevice::NoError) {
        // The file is already closed and discardJobFile skips closed files, so it has to be
        // removed here.
        m_jobFile.remove();
        refuse(WriteFailed,
               tr("The job file %1 could not be written: %2").arg(m_jobFile.fileName(), m_jobFile.errorString()));
    }
}

// Built anew on each call from the current request and offset scales. The parameter hides the
// member function formatOne(), so callers choose the format themselves.
KivoLayerFileWriter KivoSliceWoker::layerFileWriter(bool formatOne) const
{
    KivoLayerFileWriter::Layout layout;
    layout.printerType = m_request.settings.printerType;
    layout.formatOne = formatOne;
    layout.property = m_request.property;
    layout.offsetScaleX = m_offsetScaleX;
    layout.offsetScaleY = m_offsetScaleY;
    return KivoLayerFileWriter(layout);
}

QByteArray KivoSliceWoker::serializeVersion(float version) const
{
    return layerFileWriter(false).version(version);
}

QByteArray KivoSliceWoker::serializeLedPower(int power) const
{
    QString error;
    // The writer reports a value that does not fit through the error text, and refuse() turns that
    // into an exception.
    const QByteArray out = layerFileWriter(formatOne()).ledPower(power, &error);
    if (!error.isEmpty())
        refuse(InvalidParameter, error);
    return out;
}

QByteArray KivoSliceWoker::serializeLayerParameter(const QVector<QPolygonF>& polygons, LayerInfo info) const
{
    QString error;
    // The whole record is built and checked before writeLayers passes it on, so a refused layer
    // adds no bytes to the file.
    const QByteArray out = layerFileWriter(formatOne()).layer(polygons, info, &error);
    if (!error.isEmpty())
        refuse(InvalidParameter, error);
    return out;
}

QByteArray KivoSliceWoker::serializePolygonList(const QVector<QPolygonF>& polygons, int sliceScale) const
{
    QString error;
    const QByteArray out = layerFileWriter(formatOne()).contours(polygons, sliceScale, &error);
    if (!error.isEmpty())
        refuse(InvalidParameter, error);
    return out;
}

QPointF KivoSliceWoker::transformToScreen(const QPointF& point, int sliceScale) const
{
    return layerFileWriter(formatOne()).toScreen(point, sliceScale);
}

QByteArray KivoSliceWoker::serializeSliceSummaray(const SliceSummary& summary) const
{
    // The format is fixed here, whatever the request's printer type; writeLayers picks between
    // this and serializeSliceSummary2 to match the layer records.
    return layerFileWriter(true).summary(summary.printTime, summary.volume, summary.layerCount);
}

QByteArray KivoSliceWoker::serializeSliceSummary2(const SliceSummary& summary) const
{
    return layerFileWriter(false).summary(summary.printTime, summary.volume, summary.layerCount);
}
