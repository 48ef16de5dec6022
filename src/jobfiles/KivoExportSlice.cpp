/*
 * Builds a job package in stages that share one temporary folder: masks are drawn on worker
 * threads, the job description is written as XML, and then the files are zipped and deleted.
 * saveImages only starts the work, so the caller must repeat waitForImages and check
 * failedImageCount before packing, or the archive could miss masks. Progress runs as one scale
 * across the stages: masks up to 0.9, XML to 0.92, compression to 0.93 and clean-up to 1. Worker
 * pointers stay valid until the destructor, because the threads that own them end only there.
 */
#include "KivoExportSlice.h"
#include "KivoImageSave.h"
#include "KivoLogCategories.h"
#include "KivoSliceProgress.h"
#include "KivoSliceSegmentRules.h"

#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>
#include <QTextStream>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

QString fixed3(double value)
{
    return QString::number(value, 'f', 3);
}

QString fixed0(double value)
{
    return QString::number(value, 'f', 0);
}

// The XML holds times as whole milliseconds: 2.5 seconds becomes "2500".
QString milliseconds(double seconds)
{
    return fixed0(seconds * 1000.0);
}

void setSliceValues(QDomElement& slice, const KivoSliceWoker::LayerInfo& top, const KivoSliceWoker::LayerInfo& bottom)
{
    slice.setAttribute(QStringLiteral("cooldown"), milliseconds(top.cooldown));
    slice.setAttribute(QStringLiteral("height"), fixed3(top.liftHeight));
    slice.setAttribute(QStringLiteral("speed"), fixed3(top.speed));
    slice.setAttribute(QStringLiteral("cooldown_bottom"), milliseconds(bottom.cooldown));
    slice.setAttribute(QStringLiteral("height_bottom"), fixed3(bottom.liftHeight));
    slice.setAttribute(QStringLiteral("speed_bottom"), fixed3(bottom.speed));
}

QDomElement deviceElement(QDomDocument& document, const KivoPrinterProperty& property, const QString& type)
{
    QDomElement device = document.createElement(QStringLiteral("Device"));
    device.setAttribute(QStringLiteral("type"), type);
    device.setAttribute(QStringLiteral("width"), QString::number(property.resolutionX()));
    device.setAttribute(QStringLiteral("height"), QString::number(property.resolutionY()));
    device.setAttribute(QStringLiteral("z"), QString::number(property.resolutionZ()));
    device.setAttribute(QStringLiteral("pixel_size"), fixed3(property.pixelSize()));
    return device;
}

// Price and weight are both computed per unit of volume: a density of 1.5 and a volume of 20 give
// a weight of "30.000".
QDomElement jobElement(QDomDocument& document, const KivoSliceWoker::SliceTaskInfo& task, float density, float price)
{
    QDomElement job = document.createElement(QStringLiteral("Job"));
    const auto add = [&](const char* name, const QString& text) {
        QDomElement child = document.createElement(QLatin1String(name));
        child.appendChild(document.createTextNode(text));
        job.appendChild(child);
    };
    // The job's local folders stay on this machine; the package names the file only.
    add("name", QFileInfo(task.filePath).fileName());
    add("previewImage", QStringLiteral("preview.png"));
    add("layers", QString::number(task.layerCount));
    add("time", QString::number(task.printTime));
    add("volumn", fixed3(task.volume));
    add("price", fixed3(static_cast<double>(price) * task.volume));
    add("weight", fixed3(static_cast<double>(density) * task.volume));
    add("height", fixed3(task.modelHeight));
    return job;
}

// `print` is an output: a QDomElement refers to a shared node, so what the callers append to it
// afterwards appears in the returned document.
QDomDocument taskDocument(QDomElement& print)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    print = document.createElement(QStringLiteral("Print"));
    document.appendChild(print);
    return document;
}

} // namespace

KivoExportSlice::KivoExportSlice(QObject* parent)
    : QObject(parent)
{
}

// The order matters. Cancelling makes each worker leave its loop before the next layer, quit then
// ends the event loop it returns to, and wait blocks until the thread is over. Destroying a
// QThread that still runs aborts the program, and a running worker would still use m_doneMutex and
// m_done.
KivoExportSlice::~KivoExportSlice()
{
    cancelImages();
    for (const std::unique_ptr<QThread>& thread : m_threads) {
        thread->requestInterruption();
        thread->quit();
        thread->wait();
    }
}

QString KivoExportSlice::prepareExport(const QString& packagePath)
{
    const QString parent = QFileInfo(packagePath).absolutePath();
    QDateTime when = QDateTime::currentDateTime();
    QString folder;
    // The folder is removed whole after packing, so it must be one this export created.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        folder = parent + QStringLiteral("/tmp") + when.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        if (!QFileInfo::exists(folder))
            break;
        when = when.addMSecs(1);
    }
    // mkdir fails on a folder that already exists, so one that appeared since the check above is
    // refused instead of being shared with another export.
    if (!QDir().mkdir(folder)) {
        m_lastError = tr("Failed to create folder:") + folder;
        return QString();
    }
    return folder;
}

// Without a handler the fraction leaves as a truncated percentage: 0.925 is sent as 92.
void KivoExportSlice::report(KivoSliceProgress* handler, double fraction)
{
    if (handler)
        handler->update(static_cast<float>(fraction));
    else
        emit updateProcess(static_cast<int>(fraction * 100));
}

bool KivoExportSlice::writeTaskXml(const QString& path, const QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        m_lastError = tr("Faile to write file:") + QStringLiteral("%0").arg(path);
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    document.save(stream, 4, QDomNode::EncodingFromDocument);
    // QTextStream and QFile both buffer, so a write error may surface only at the flush or the
    // close; the result is judged after both. A partial file is removed.
    stream.flush();
    file.close();
    if (stream.status() != QTextStream::Ok || file.error() != QFileDevice::NoError) {
        m_lastError = tr("Faile to write file:") + QStringLiteral("%0").arg(path);
        file.remove();
        return false;
    }
    return true;
}

bool KivoExportSlice::saveSliceInfo(const QString& path, KivoSliceWoker::SliceTaskInfo task,
                                    KivoPrinterProperty property, const QVector<SliceSegment>& segments, float density,
                                    float price, const QString& currency, const QString& startGcode,
                                    const QString& layerGcode, const QString& endGcode, KivoSliceProgress* handler)
{
    Q_UNUSED(currency);
    Q_UNUSED(startGcode);
    Q_UNUSED(layerGcode);
    Q_UNUSED(endGcode);
    QDomElement print;
    QDomDocument document = taskDocument(print);
    print.appendChild(deviceElement(document, property, m_printerType));
    QDomElement profile = document.createElement(QStringLiteral("Profile"));
    QDomElement slice = document.createElement(QStringLiteral("Slice"));
    for (int i = 0; i < segments.size(); ++i) {
        const SliceSegment& s = segments[i];
        QDomElement segment = document.createElement(QStringLiteral("Segment"));
        segment.setAttribute(QStringLiteral("index"), QString::number(i));
        segment.setAttribute(QStringLiteral("thickness"), fixed3(s.thickness));
        // The slicer computed the package's planes from these values (not from the ratios
        // themselves), so a reader counts the layers the G-code holds.
        segment.setAttribute(QStringLiteral("downratio"), fixed3(KivoSliceSegmentRules::packageRatio(s.downRatio)));
        segment.setAttribute(QStringLiteral("upratio"), fixed3(KivoSliceSegmentRules::packageRatio(s.upRatio)));
        segment.setAttribute(QStringLiteral("exposure"), milliseconds(s.exposure));
        segment.setAttribute(QStringLiteral("cooldown"), milliseconds(s.cooldown));
        segment.setAttribute(QStringLiteral("height"), fixed3(s.height));
        segment.setAttribute(QStringLiteral("speed"), fixed3(s.speed));
        segment.setAttribute(QStringLiteral("led_power"), QString::number(s.ledPower));
        segment.setAttribute(QStringLiteral("flicker"), QString::number(s.flicker ? 1 : 0));
        segment.setAttribute(QStringLiteral("shrink"), fixed3(s.pixelShrink));
        profile.appendChild(segment);
        // Each segment rewrites the same attributes of the one `slice` element, and setAttribute
        // replaces the old value. After two segments with exposures of 8 and 2 seconds, "exposure"
        // is 8000 from the first and "exposure_bottom" is 2000 from the last; thickness, LED power
        // and flicker also come from the last.
        if (i == 0) {
            slice.setAttribute(QStringLiteral("thickness"), fixed3(s.thickness));
            slice.setAttribute(QStringLiteral("exposure"), milliseconds(s.exposure));
            slice.setAttribute(QStringLiteral("exposure_bottom"), milliseconds(s.exposure));
            slice.setAttribute(QStringLiteral("led_power"), QString::number(s.ledPower));
            slice.setAttribute(QStringLiteral("flicker"), QStringLiteral("0"));
        } else {
            slice.setAttribute(QStringLiteral("thickness"), fixed3(s.thickness));
            slice.setAttribute(QStringLiteral("exposure_bottom"), milliseconds(s.exposure));
            slice.setAttribute(QStringLiteral("led_power"), QString::number(s.ledPower));
            slice.setAttribute(QStringLiteral("flicker"), QString::number(s.flicker ? 1 : 0));
        }
        if (handler)
            handler->update(static_cast<float>(0.90 + 0.02 * i / segments.size()));
    }
    // Without segments the segment values are written as zero.
    if (segments.isEmpty()) {
        slice.setAttribute(QStringLiteral("thickness"), fixed3(0));
        slice.setAttribute(QStringLiteral("exposure"), fixed0(0));
        slice.setAttribute(QStringLiteral("exposure_bottom"), fixed0(0));
        slice.setAttribute(QStringLiteral("led_power"), QStringLiteral("0"));
        slice.setAttribute(QStringLiteral("flicker"), QStringLiteral("0"));
    }
    slice.setAttribute(QStringLiteral("bottom_layers"), QStringLiteral("3"));
    slice.setAttribute(QStringLiteral("anti_aliasing"), QStringLiteral("4"));
    // Used when the job has no layer records, so that first() and last() are not called on an
    // empty list.
    const KivoSliceWoker::LayerInfo none;
    const bool hasLayers = task.layers && !task.layers->isEmpty();
    setSliceValues(slice, hasLayers ? task.layers->first() : none, hasLayers ? task.layers->last() : none);
    profile.appendChild(slice);
    print.appendChild(profile);
    print.appendChild(jobElement(document, task, density, price));
    return writeTaskXml(path, document);
}

bool KivoExportSlice::saveSliceInfo(const QString& path, KivoPrinterProperty property,
                                    KivoSliceWoker::SliceTaskInfo task, KivoSliceWoker::LayerInfo layer, float density,
                                    float price, const QString& currency, const QString& startGcode,
                                    const QString& layerGcode, const QString& endGcode)
{
    Q_UNUSED(currency);
    Q_UNUSED(startGcode);
    Q_UNUSED(layerGcode);
    Q_UNUSED(endGcode);
    QDomElement print;
    QDomDocument document = taskDocument(print);
    print.appendChild(deviceElement(document, property, m_printerType));
    QDomElement profile = document.createElement(QStringLiteral("Profile"));
    QDomElement slice = document.createElement(QStringLiteral("Slice"));
    slice.setAttribute(QStringLiteral("thickness"), fixed3(layer.thickness));
    slice.setAttribute(QStringLiteral("bottom_layers"), QStringLiteral("3"));
    slice.setAttribute(QStringLiteral("exposure"), milliseconds(layer.exposure));
    slice.setAttribute(QStringLiteral("exposure_bottom"), milliseconds(layer.exposure));
    setSliceValues(slice, layer, layer);
    slice.setAttribute(QStringLiteral("led_power"), QStringLiteral("300"));
    slice.setAttribute(QStringLiteral("flicker"), QString::number(layer.flicker ? 1 : 0));
    slice.setAttribute(QStringLiteral("anti_aliasing"), QStringLiteral("4"));
    profile.appendChild(slice);
    print.appendChild(profile);
    print.appendChild(jobElement(document, task, density, price));
    return writeTaskXml(path, document);
}

// Start a new run only after the previous one has finished: the worker list is replaced here, and
// cancelImages, waitForImages and failedImageCount then reach the new workers only. The threads
// are kept and reused, and more are added when a later run needs them.
bool KivoExportSlice::saveImages(const QString& folder, const KivoSliceWoker::SliceTaskInfo& task,
                                 const QVector<QVector<QPolygonF>>& polygons, int width, int height,
                                 KivoSliceProgress* handler)
{
    const int n = polygons.size();
    m_finishedThreads = 0;
    // A mask costs about as much as the next one, and encoding is the whole of the work, so the
    // layers spread over every core the process may use (the slicer's own rule).
    const int cores = m_imageThreads > 0 ? m_imageThreads : KivoSliceWoker::processCores();
    // With 8 cores, 10 layers use 1 worker, while 11 or 500 layers use 8. An empty job still gets
    // one worker, which has nothing to draw but finishes, so finishedAllThread can become true.
    const int workers = n < kSingleThreadBelow ? 1 : std::max(1, std::min(cores, n));
    m_workers.assign(static_cast<std::size_t>(workers), nullptr);
    while (static_cast<int>(m_threads.size()) < workers) {
        m_threads.push_back(std::make_unique<QThread>());
        m_threads.back()->setObjectName(QStringLiteral("KivoImageSave%1").arg(m_threads.size() - 1));
    }
    for (int w = 0; w < workers; ++w) {
        auto* worker = new KivoImageSave;
        m_workers[static_cast<std::size_t>(w)] = worker;
        // The workers advance side by side, so reports from one of them are enough; several would
        // make the progress jump back and forth.
        worker->setSendProcess(w == 0);
        worker->setPath(folder);
        worker->setSize(width, height);
        worker->setLayersInfo(task.layers);
        worker->setLayersPolygon(polygons);
        worker->setStride(workers);
        QThread* thread = m_threads[static_cast<std::size_t>(w)].get();
        // The worker has no parent, as moveToThread requires. Because it then lives in the other
        // thread, the startgen emitted below is queued, and startGenImages runs there while this
        // loop goes on to the next worker.
        worker->moveToThread(thread);
        connect(worker, &KivoImageSave::startgen, worker, &KivoImageSave::startGenImages);
        // The direct connection calls the handler on the image thread, so its update must tolerate
        // that. Masks take the first 0.9 of the scale: a worker at 0.5 reports 0.45.
        if (handler)
            connect(
                worker, &KivoImageSave::process, worker, [handler](float value) { handler->update(0.9f * value); },
                Qt::DirectConnection);
        connect(
            worker, &KivoImageSave::finishedOneThread, worker,
            [this]() {
                // Runs on the image thread, so it works while the caller is blocked in
                // waitForImages. The worker sets its finished flag before this signal; taking the
                // mutex here means a waiter either sees the flag in its check or is already
                // waiting when wakeAll comes. Without the lock the wake-up could fall between the
                // two and be lost.
                QMutexLocker lock(&m_doneMutex);
                m_done.wakeAll();
            },
            Qt::DirectConnection);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        thread->start();
        emit worker->startgen(w, n);
    }
    return true;
}

// Before the first saveImages the worker list is empty, and that counts as not finished.
bool KivoExportSlice::finishedAllThread() const
{
    for (const KivoImageSave* worker : m_workers)
        if (!worker || !worker->isFinished())
            return false;
    return !m_workers.empty();
}

// Waits at most once, and the first worker to finish ends the wait. With 8 workers it can
// therefore return false well before the timeout, so callers must loop until it returns true.
bool KivoExportSlice::waitForImages(int timeoutMs)
{
    QMutexLocker lock(&m_doneMutex);
    if (!finishedAllThread())
        m_done.wait(&m_doneMutex, static_cast<unsigned long>(timeoutMs));
    return finishedAllThread();
}

// Does not wait. A cancelled worker still marks itself finished, so finishedAllThread turns true
// although later masks were not drawn, and failedImageCount does not count those.
void KivoExportSlice::cancelImages()
{
    for (KivoImageSave* worker : m_workers)
        if (worker)
            worker->cancel();
}

// Counts layers: one whose plain and flicker masks both fail adds 1. While workers run, the sum is
// a snapshot.
int KivoExportSlice::failedImageCount() const
{
    int failed = 0;
    for (const KivoImageSave* worker : m_workers)
        if (worker)
            failed += worker->failedCount();
    return failed;
}

bool KivoExportSlice::saveImage(const QString& folder, const QVector<QPolygonF>& polygons,
                                const KivoSliceWoker::LayerInfo& layer, int index, int width, int height)
{
    const QString stem = folder + QLatin1Char('/') + QString::number(index + 1);
    const bool ok = KivoImageSave::writeLayerMasks(polygons, width, height, layer, stem);
    if (!ok)
        m_lastError = tr("The layer image %1 could not be written.").arg(stem + QStringLiteral(".png"));
    return ok;
}

// Appends to `list` without clearing it, so packageSlice keeps the two paths it put in first.
// `suffix` is compared exactly and has no dot: "png" matches "1.png" but not "1.PNG". Entries come
// unsorted, in the order the file system gives.
void KivoExportSlice::recurseAddDir(const QDir& dir, QStringList& list, const QString& suffix)
{
    const QStringList names = dir.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names) {
        const QFileInfo info(QStringLiteral("%1/%2").arg(dir.path(), name));
        if (info.isSymLink())
            return;
        if (info.isDir())
            recurseAddDir(QDir(info.filePath()), list, suffix);
        else if (info.suffix() == suffix)
            list << QDir::toNativeSeparators(info.filePath());
    }
}

void KivoExportSlice::removeExport(const QString& folder)
{
    // prepareExport returns an empty path on failure, and QDir treats an empty path as the current
    // directory, whose content would be deleted without this check.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

bool KivoExportSlice::packageSlice(const QString& packagePath, const QString& taskPath, const QString& gcodePath,
                                   const QString& folder, KivoSliceProgress* handler)
{
    QuaZip zip(packagePath);
    if (!zip.open(QuaZip::mdCreate)) {
        qCritical() << "Could not create zip";
        m_lastError = tr("The job package %1 could not be created.").arg(packagePath);
        return false;
    }
    // The archive is closed before it is removed, since Windows does not normally delete a file
    // that is still open.
    const auto fail = [&](const char* log, const QString& reason) {
        qCritical() << log;
        m_lastError = reason;
        zip.close();
        QFile::remove(packagePath);
        return false;
    };
    if (!QDir(folder).exists())
        return fail("slice images is not exist.", tr("The export folder %1 does not exist.").arg(folder));

    QStringList files{taskPath, gcodePath};
    recurseAddDir(QDir(folder), files, QStringLiteral("png"));
    const int n = files.size();
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (int k = 0; k < n; ++k) {
        const QFileInfo info(files[k]);
        if (!info.isFile())
            continue;
        QFile in(info.filePath());
        if (!in.open(QIODevice::ReadOnly))
            return fail("Open error", tr("The file %1 could not be read.").arg(info.filePath()));
        QuaZipFile entry(&zip);
        // The entry takes the bare file name, so the package is flat even for masks from
        // subfolders. The negative window bits select raw deflate data without a zlib header,
        // which is what the ZIP format stores.
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(info.fileName(), info.filePath()), nullptr, 0, Z_DEFLATED,
                        Z_DEFAULT_COMPRESSION, false, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY))
            return fail("Open error", tr("The job package %1 could not be written.").arg(packagePath));
        for (;;) {
            const qint64 got = in.read(buffer.data(), buffer.size());
            if (got < 0)
                return fail("Archive error", tr("The file %1 could not be read.").arg(info.filePath()));
            if (got == 0)
                break;
            if (entry.write(buffer.constData(), got) != got)
                break;
        }
        entry.close();
        if (entry.getZipError() != UNZ_OK)
            return fail("Archive error", tr("The job package %1 could not be written.").arg(packagePath));
        report(handler, 0.92 + 0.01 * (k + 1) / n);
    }
    // Closing writes the central directory, without which the archive cannot be read normally. The
    // sources are deleted only after it has succeeded; until then a failure leaves the masks and
    // the XML in place.
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        QFile::remove(packagePath);
        m_lastError = tr("The job package %1 could not be written.").arg(packagePath);
        qCritical() << "Archive error";
        return false;
    }

    int removed = 0;
    for (const QString& path : files) {
        if (!QFileInfo::exists(path))
            continue;
        // The package is complete by now, so a file that cannot be deleted is logged and does not
        // fail the job. It still counts as `removed`, which keeps the progress moving from 0.93
        // towards 1.
        if (!QFile::remove(path))
            qCDebug(kivoJobFiles) << "failed to remove file: " << path;
        ++removed;
        report(handler, 0.93 + 0.07 * removed / n);
    }
    QDir dir(folder);
    // Hidden and system entries count as well, so the folder stays if it holds something that was
    // not packed. `folder` has to be absolute, as prepareExport returns it, because rmdir resolves
    // a relative name against `dir`.
    if (dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        dir.rmdir(folder);
    if (handler)
        handler->update(1.0f);
    emit compressFinished(packagePath);
    return true;
}

void KivoExportSlice::finishedThread()
{
    ++m_finishedThreads;
}
