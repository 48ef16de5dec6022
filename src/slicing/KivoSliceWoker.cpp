/*
 * Turns the scene's meshes into contours and parameters per layer, as one job run by
 * onSlicingModel. Segments become planes grouped in height buckets of 1 mm; each mesh's half edges
 * are sorted into the same buckets, so a plane looks only at edges near it. The traced loops are
 * then filtered, united and measured. The plane index k ties the stages together: contours, areas,
 * open and chord flags and LayerInfo records are all addressed by it. A stage ends the job by
 * throwing a WorkStatus, which onSlicingModel turns into signals.
 */
#include "KivoSliceWoker.h"

#include "IKivoJobPackageOutput.h"
#include "KivoLayerFilter.h"
#include "KivoPlaneTracer.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceProgress.h"
#include "KivoSliceSegmentRules.h"
#include "KivoSliceSettingModel.h"

#include <QDebug>
#include <QDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

// Runs fn(threadIndex) on `threads` threads, the calling thread being index 0, and rethrows the
// first exception one of them raised once all have ended.
template <class Fn> void runParallel(int threads, Fn&& fn)
{
    std::exception_ptr failure;
    std::mutex failureMutex;
    // An exception that leaves a std::thread's function ends the program, so each index catches
    // everything. That includes a thrown WorkStatus, which is not a std::exception.
    auto guarded = [&](int index) {
        try {
            fn(index);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(guarded, t);
    guarded(0);
    // The threads work on references to the caller's locals, so all must have ended before an
    // exception unwinds that stack.
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

// Small meshes (most supports) are sliced on the job's thread alone: starting threads would
// cost more than it saves.
constexpr std::size_t kParallelEdges = 20000;

} // namespace

KivoSliceWoker::KivoSliceWoker()
    : m_layerFilter(std::make_unique<KivoLayerFilter>())
{
    // Queued signals between threads copy their arguments by registered type; without this Qt
    // could not deliver them.
    qRegisterMetaType<SliderInfo>("SliderInfo");
    qRegisterMetaType<SliceTaskInfo>("SliceTaskInfo");
}

KivoSliceWoker::~KivoSliceWoker() = default;

void KivoSliceWoker::setSliceSource(std::unique_ptr<KivoSliceSceneSource> source)
{
    m_source = std::move(source);
}

void KivoSliceWoker::setRequest(const KivoSliceRequest& request)
{
    // The segments and heights live twice, in the request and in m_sliderInfo, which the slicing
    // stages read. Both have to be replaced together, as here and in onSliderInfoChanged.
    m_request = request;
    m_sliderInfo = request.settings.sliderInfo();
}

void KivoSliceWoker::updateType(const QString& name)
{
    m_request.takePrinterType(name);
}

void KivoSliceWoker::nameChanged(const QString& name)
{
    m_request.jobName = name;
}

void KivoSliceWoker::onSliderInfoChanged(SliderInfo info)
{
    m_sliderInfo = info;
    // The printer type is passed along because a slider record has none; the default argument
    // would clear it.
    m_request.settings = KivoSliceSettings::of(info, m_request.settings.printerType);
}

bool KivoSliceWoker::isEqualsLayerParameter(const LayerParameter& a, const LayerParameter& b)
{
    // Exact comparison is enough, since layers of one segment carry copies of the same numbers;
    // what differs among them are the automatic values, picked by area.
    return a.thickness == b.thickness && a.cooldown == b.cooldown && a.exposure == b.exposure
        && a.liftHeight == b.liftHeight && a.speed == b.speed && a.flickerValue == b.flickerValue
        && a.flickerRatio == b.flickerRatio && a.pixelShrink == b.pixelShrink && a.ledPower == b.ledPower
        && a.infill == b.infill;
}

int KivoSliceWoker::threadCount() const
{
    // Zero or less means automatic: as many threads as the process may use.
    return m_threadCount > 0 ? m_threadCount : processCores();
}

int KivoSliceWoker::processCores()
{
#ifdef Q_OS_LINUX
    // Honour the process's CPU set (taskset, containers), which the core count ignores.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    // The result is at least 1, so it can be used as a thread count without another check.
    return std::max(1, QThread::idealThreadCount());
}

bool KivoSliceWoker::formatOne() const
{
    return KivoPrinterTypeMgr::isSeriesOne(m_request.settings.printerType);
}

// Never returns. The message is stored before the throw because the WorkStatus carries no text;
// onSlicingModel reads m_lastError when it catches it. Call it from the job's thread, as
// m_lastError has no lock.
void KivoSliceWoker::refuse(WorkStatus status, const QString& message) const
{
    m_lastError = message;
    throw status;
}

// Position k is the height of layer k, which lets the notes turn layer numbers into millimetres.
QVector<double> KivoSliceWoker::planeHeights() const
{
    QVector<double> heights;
    heights.reserve(static_cast<int>(m_planes.size()));
    for (const Plane& plane : m_planes)
        heights.append(plane.height);
    return heights;
}

void KivoSliceWoker::resetEnvironment()
{
    // Swapping with an empty temporary gives the memory back, while clear() would keep the
    // capacity of the last large job.
    std::vector<std::vector<unsigned int>>().swap(m_bucketEdges);
    std::vector<std::vector<int>>().swap(m_bucketLayers);
    std::vector<double>().swap(m_bucketHeights);
    std::vector<Plane>().swap(m_planes);
}

// Runs a whole job and reports its end once: sliceWorkFinished with the task, or sliceWorkFailed
// with a status, preceded by sliceWorkError where there is a text to show. The task is filled only
// as the stages succeed and is dropped on any failure.
void KivoSliceWoker::onSlicingModel()
{
    resetEnvironment();
    m_cancel.store(false);
    m_lastError.clear();

    KivoSliceProgress handler;
    SliceTaskInfo task;
    task.layers = QSharedPointer<QVector<LayerInfo>>::create();
    try {
        handler.setPrefix(tr("Preprocessing: "));
        // Named at once: the checks before the first mesh take a while on a large scene.
        handler.update(0.0f);
        spawnPreprocessLayers(&handler);
        handler.setPrefix(tr("Slicing: "));
        handler.setStep(1);
        handler.setStepCount(1);
        postprocessLayers(task, &handler);
    } catch (WorkStatus status) {
        discardJobFile();
        // These statuses come with a message in m_lastError. NoModel and Canceled are thrown
        // without one, so listeners get their status alone.
        if (status == InvalidParameter || status == WriteFailed || status == OpenModel || status == FlatModel) {
            qWarning() << "slicing job failed:" << m_lastError;
            emit sliceWorkError(m_lastError);
        }
        if (status == NoModel || status == NotEnoughSpace || status == Canceled || status == InvalidParameter
            || status == WriteFailed || status == Failed || status == OpenModel || status == FlatModel)
            emit sliceWorkFailed(status);
        return;
    } catch (const std::exception& error) {
        // Nothing may escape a slot; an allocation or geometry failure ends the job like a
        // refused one.
        discardJobFile();
        m_lastError = tr("Slicing failed: %1").arg(QString::fromLocal8Bit(error.what()));
        qWarning() << "slicing job failed:" << m_lastError;
        emit sliceWorkError(m_lastError);
        emit sliceWorkFailed(Failed);
        return;
    }
    emit sliceWorkFinished(task);
}

// The order matters: jobError bounds the segments and the height, and only then may the later
// checks walk them. The last check is told whether the job is a package, so that it uses the same
// widened ratios as computePlanes.
void KivoSliceWoker::validateSegments() const
{
    // Checked before any plane is made: the plane walk is as long as height / thickness.
    QString error =
        KivoSliceSegmentRules::jobError(m_sliderInfo.segments, m_sliderInfo.startHeight, m_sliderInfo.endHeight);
    const bool package = KivoPrinterTypeMgr::isSeriesMORVOC(m_request.settings.printerType);
    if (error.isEmpty() && package)
        error = KivoSliceSegmentRules::packageSegmentError(m_sliderInfo.segments, m_sliderInfo.endHeight);
    // A segment without a plane would drop its values without a word, whatever the printer.
    if (error.isEmpty())
        error = KivoSliceSegmentRules::layerlessSegmentError(m_sliderInfo.segments, m_sliderInfo.startHeight,
                                                             m_sliderInfo.endHeight, package);
    if (!error.isEmpty())
        refuse(InvalidParameter, error);
}

// Builds the two views of the job's height: m_planes, the slicing planes from bottom to top, and
// the buckets of 1 mm that group them. Expects segments that validateSegments has passed; a
// thickness of zero would keep the inner loop from ending.
void KivoSliceWoker::computePlanes()
{
    m_bucketHeights.clear();
    m_planes.clear();
    m_bottomLayersAsked = 0;
    const double s = m_sliderInfo.startHeight;
    const double e = m_sliderInfo.endHeight;
    if (s < e) {
        double h = s;
        // From 0.025 to 2.5 mm this gives three buckets, starting at 0.025, 1.025 and 2.025. The
        // last may reach above the end height.
        do {
            m_bucketHeights.push_back(h);
            h += 1.0;
        } while (h < e);
    }
    m_bucketEdges.assign(m_bucketHeights.size(), {});
    m_bucketLayers.assign(m_bucketHeights.size(), {});
    if (m_bucketHeights.empty())
        return;
    double z = s;
    int k = 0;
    // A package describes its segments by ratios of three decimals; its planes follow those.
    const bool packageJob = KivoPrinterTypeMgr::isSeriesMORVOC(m_request.settings.printerType);
    for (int seg = 0; seg < m_sliderInfo.segments.size(); ++seg) {
        const SliceSegment& segment = m_sliderInfo.segments[seg];
        // Widening can add layers to a package. With an end of 0.0015 on 100 mm and planes at
        // 0.025, 0.075 and so on, 0.05 mm layers up to 0.15 mm make three; widened to 0.002 the
        // top is 0.2 mm and a fourth fits. m_bottomLayersAsked keeps the three.
        const double top = (packageJob ? KivoSliceSegmentRules::packageRatio(segment.upRatio) : segment.upRatio) * e;
        // A segment whose top is already passed gets no plane, and z stays where it is for the
        // next one.
        if (!(z < top))
            continue;
        do {
            // Looks at the cancel flag once in 1024 planes, first at k = 1023.
            if ((k & 1023) == 1023 && m_cancel.load(std::memory_order_relaxed))
                throw Canceled;
            // k equals the position the plane takes in m_planes on the next line, so both pushes
            // have to stay in step.
            m_bucketLayers[bucketOf(z)].push_back(k);
            m_planes.push_back({z, seg});
            ++k;
            z += segment.thickness;
        } while (z < top);
    }
    // The bottom segment's walk by its own ratio, for the summary to compare.
    if (!m_sliderInfo.segments.isEmpty())
        m_bottomLayersAsked = static_cast<int>(KivoSliceSegmentRules::countPlanes({m_sliderInfo.segments.first()}, s, e,
                                                                                  KivoSliceSegmentRules::kMaxPlanes));
}

// Finds the bucket that holds height z. Needs at least one bucket; a height below the first one
// falls into bucket 0, one above the last into the last.
int KivoSliceWoker::bucketOf(double z) const
{
    const int n = static_cast<int>(m_bucketHeights.size());
    const double s = m_bucketHeights.front();
    // With a first start of 0.025, z = 2.3 lies 2.275 above it, so the guess is bucket 2.
    int j = static_cast<int>(std::min<double>(n - 1, std::floor(std::max(0.0, z - s))));
    // The starts were made by adding 1.0 again and again and may differ from s + j by rounding, so
    // the guess is corrected against the stored values. A plane and an edge on a boundary are thus
    // judged by the same numbers.
    if (z > m_bucketHeights[j]) {
        while (j + 1 < n && z >= m_bucketHeights[j + 1])
            ++j;
    } else if (z < m_bucketHeights[j]) {
        while (j > 0 && z < m_bucketHeights[j])
            --j;
    }
    return j;
}

// Takes the scene from meshes to traced loops per plane, models first and supports after. The
// refusals come in order of cost: no model, flat models, bad segments, models no plane cuts,
// values the job cannot hold, and only then the tracing.
void KivoSliceWoker::spawnPreprocessLayers(KivoSliceProgress* handler)
{
    // A job that ended by an exception may have left loops here, and spawnPolygons appends to what
    // it finds.
    m_modelLayers.clear();
    m_supportLayers.clear();
    if (!m_source || !m_source->hasInstance())
        throw NoModel;
    // Before the segments are judged: a flat model leaves the slider without any.
    const KivoSliceInput input = m_source->collectSliceInput();
    refuseFlatModels(input);
    validateSegments();
    computePlanes();
    refuseUncutModels(input);

    // Values the job cannot hold are refused before any work, naming the parameter. A package job
    // carries the same values (its G-code and its job description), so it is checked alike: a
    // negative lift height would otherwise become a move into the vat.
    {
        int checked = -1;
        for (const Plane& plane : m_planes) {
            // Planes of one segment follow each other, so a segment is checked once, and one
            // without planes not at all.
            if (plane.segment == checked)
                continue;
            checked = plane.segment;
            const SliceSegment& segment = m_sliderInfo.segments[plane.segment];
            LayerInfo info;
            info.thickness = static_cast<float>(segment.thickness);
            info.exposure = segment.exposure;
            // The automatic value -1 stands in for a number that is picked by area much later; it
            // is checked as 0, or the check would see a negative value that never reaches the job.
            info.cooldown = KivoSliceSettingModel::isAutoIntParameter(segment.cooldown) ? 0.0f : segment.cooldown;
            info.speed = KivoSliceSettingModel::isAutoIntParameter(segment.speed) ? 0 : segment.speed;
            info.liftHeight = KivoSliceSettingModel::isAutoIntParameter(segment.height) ? 0 : segment.height;
            info.flickerValue = segment.flickerValue;
            info.flickerRatio = segment.flickerRatio;
            info.ledPower = segment.ledPower;
            info.sliceScale = 1;
            serializeLayerParameter({}, info);
        }
    }

    // Noted now for the test for empty layers in resolveLayerParameters, which runs when the
    // meshes collected here are gone.
    sceneHeightRange(input, m_sceneBottom, m_sceneTop);
    const int m = input.models.size();
    const int s = input.supports.size();
    if (handler) {
        handler->setStepCount(s > 0 ? 2 : 1);
        handler->setStep(1);
        handler->updateStep(0.0f);
    }
    // One byte per plane. A plane belongs to one bucket and a bucket to one thread, so threads
    // write different elements and need no lock.
    m_openFlags.assign(m_planes.size(), 0);
    m_chordFlags.assign(m_planes.size(), 0);
    m_openLayers.clear();
    m_chordLayers.clear();
    // Where the open ends of a plane pair plainly they are closed; where they could pair more than
    // one way, a chord could as well cut across the model, so those pieces are left out and the
    // plane keeps what closed, as other slicers do. A model of which no plane closes at all is
    // refused: its job would print nothing of it.
    // A layer closed across its open outline by a chord that only guesses at the missing surface
    // is named too; one already left open is named as such.
    std::vector<std::uint8_t> openAnywhere(m_planes.size(), 0);
    for (int i = 0; i < m; ++i) {
        // The lists hold indices into the current mesh's half edges; any left over would point
        // into the wrong mesh. Clearing keeps their capacity for the next one.
        for (auto& list : m_bucketEdges)
            list.clear();
        // The open flags are wanted per model, for the refusal below, and are gathered in
        // openAnywhere. The chord flags are left to add up over all models.
        std::fill(m_openFlags.begin(), m_openFlags.end(), 0);
        preprocessHalfEdge(input.models[i], handler, i, m);
        const auto loopCount = [this] {
            qsizetype count = 0;
            for (const QVector<QPolygonF>& layer : m_modelLayers)
                count += layer.size();
            return count;
        };
        // m_modelLayers collects the loops of all models, so what this model adds shows only as a
        // difference between two counts.
        const qsizetype loopsBefore = loopCount();
        std::vector<int> layerLoopsBefore(m_planes.size(), 0);
        for (int k = 0; k < m_modelLayers.size() && k < static_cast<int>(m_planes.size()); ++k)
            layerLoopsBefore[static_cast<std::size_t>(k)] = m_modelLayers[k].size();
        spawnPolygons(m_modelLayers, input.models[i], handler, i, m);
        const auto firstOpen = std::find(m_openFlags.cbegin(), m_openFlags.cend(), 1);
        // Refused only when both hold: some plane is open and the model added no loop on any
        // layer. One closed loop anywhere is enough to go on, with the open layers listed in the
        // notes.
        if (firstOpen != m_openFlags.cend() && loopCount() == loopsBefore)
            refuse(OpenModel,
                   tr("The model %1 is open at %2 mm: on every layer the open ends of its outline can be paired "
                      "in more than one way or close onto nothing, so no layer closes and the job would print "
                      "nothing of it. Repair the model before slicing it.")
                       .arg(modelName(input.models[i], i))
                       .arg(m_planes[static_cast<std::size_t>(firstOpen - m_openFlags.cbegin())].height, 0, 'f', 3));
        // A model cut by planes whose sections all fall between the pixels' centres (one saved in
        // metres) would print nothing; its job would still be written and announced.
        bool lit = false;
        for (int k = 0; k < m_modelLayers.size() && !lit; ++k) {
            const int before = k < static_cast<int>(layerLoopsBefore.size()) ? layerLoopsBefore[std::size_t(k)] : 0;
            // Looks only at the loops past the earlier count; a larger model traced before would
            // otherwise hide that this one lights nothing.
            if (m_modelLayers[k].size() > before)
                lit = lightsAPixel(m_modelLayers[k].mid(before));
        }
        if (!lit)
            refuse(FlatModel,
                   tr("The model %1, %2, lights no pixel on any layer: its sections are smaller than the "
                      "printer's pixels of %3 mm, so the job would print nothing of it. Scale it up (a model "
                      "saved in metres comes in at a thousandth of its size) or remove it before slicing.")
                       .arg(modelName(input.models[i], i), modelSize(input.models[i]))
                       .arg(m_request.property.pixelSize() / 1000.0, 0, 'g', 4));
        if (firstOpen == m_openFlags.cend())
            continue;
        for (std::size_t k = 0; k < openAnywhere.size(); ++k)
            openAnywhere[k] |= m_openFlags[k];
    }
    // From here m_openFlags speaks for all models together instead of the last one traced.
    m_openFlags.swap(openAnywhere);
    for (int k = 0; k < static_cast<int>(m_openFlags.size()); ++k) {
        // Being open outweighs a guessed chord, so a layer stands in one of the two lists at most.
        if (m_openFlags[static_cast<std::size_t>(k)])
            m_openLayers.append(k);
        else if (m_chordFlags[static_cast<std::size_t>(k)])
            m_chordLayers.append(k);
    }
    if (!m_openLayers.isEmpty())
        qWarning() << "slicing:" << m_openLayers.size() << "layers left open, the first at"
                   << m_planes[static_cast<std::size_t>(m_openLayers.first())].height << "mm";
    if (handler)
        handler->setStep(2);
    // The models' findings are already in m_openLayers and m_chordLayers, so the flags can serve
    // the supports. An open support only leads to a log line and does not enter those lists.
    std::fill(m_openFlags.begin(), m_openFlags.end(), 0);
    std::fill(m_chordFlags.begin(), m_chordFlags.end(), 0);
    for (int i = 0; i < s; ++i) {
        if (handler)
            handler->updateStep(static_cast<float>(i) / s);
        for (auto& list : m_bucketEdges)
            list.clear();
        // No handler is passed: the loop here reports per support, and reports from inside would
        // overwrite its value.
        preprocessHalfEdge(input.supports[i], nullptr, i, s);
        spawnPolygons(m_supportLayers, input.supports[i], nullptr, i, s);
    }
    if (handler)
        handler->updateStep(1.0f);
    const auto openSupport = std::find(m_openFlags.cbegin(), m_openFlags.cend(), 1);
    if (openSupport != m_openFlags.cend())
        qWarning() << "slicing: a support mesh is open at" << m_planes[openSupport - m_openFlags.cbegin()].height
                   << "mm; its open outline is left out";
    // The edge lists are needed only for tracing; the planes stay for the stages that follow.
    std::vector<std::vector<unsigned int>>().swap(m_bucketEdges);
}

// Enters each half edge in every bucket its height range touches, so that spawnPolygons can find
// the edges of a plane without going through the whole mesh. A mesh without vertices or half edges
// leaves the buckets empty.
void KivoSliceWoker::preprocessHalfEdge(const KivoSliceMesh& mesh, KivoSliceProgress* handler, int meshIndex,
                                        int meshCount)
{
    const int n = static_cast<int>(m_bucketHeights.size());
    if (n == 0 || !mesh.vertices || !mesh.halfEdges)
        return;
    const QVector<QVector3D>& vertices = *mesh.vertices;
    const std::vector<KivoSliceHalfEdge>& edges = *mesh.halfEdges;
    const std::size_t count = edges.size();
    const std::size_t vertexCount = static_cast<std::size_t>(vertices.size());
    const double h0 = m_bucketHeights.front();

    // The half edges of index range [begin, end) into `buckets`, in index order.
    auto sortRange = [&](std::size_t begin, std::size_t end, std::vector<std::vector<unsigned int>>& buckets,
                         bool report) {
        const std::size_t reportEvery = std::max<std::size_t>(11, count / 100);
        for (std::size_t j = begin; j < end; ++j) {
            if (report && j % reportEvery == reportEvery - 1)
                handler->updateStep((static_cast<float>(j) / count + meshIndex) * 0.5f / meshCount);
            const std::uint32_t n1 = edges[j].next;
            // Catches KivoSliceHalfEdge::kNone as well as a bad index, since kNone is the largest
            // value the type holds.
            if (n1 >= count || edges[n1].next >= count)
                continue;
            const std::uint32_t head = edges[j].vertex;
            // A half edge stores only where it ends. In a triangle the edge two steps on is also
            // the one before, and it ends where this one starts.
            const std::uint32_t tail = edges[edges[n1].next].vertex;
            if (head >= vertexCount || tail >= vertexCount)
                continue;
            const float zh = vertices[head].z();
            const float zt = vertices[tail].z();
            // A level edge has no height for a plane to cross; the faces beside it bring their
            // sloping edges.
            if (zh == zt)
                continue;
            const double lo = std::min(zh, zt);
            const double hi = std::max(zh, zt);
            // Ends at or below the first plane, so nothing will cut it.
            if (h0 >= hi)
                continue;
            // The upper end does not count. With buckets from 0.5, 1.5 and 2.5 mm, an edge from
            // 0.75 to 2.0 goes into the first two, one from 0.75 to 1.5 only into the first.
            const int first = bucketOf(lo);
            int last = static_cast<int>(std::min<double>(n - 1, std::max(0.0, std::floor(hi - h0))));
            // Corrects the guess against the stored starts, as bucketOf does, until the last
            // bucket is the highest one that starts below the edge's upper end.
            if (hi > m_bucketHeights[last]) {
                while (last + 1 < n && hi > m_bucketHeights[last + 1])
                    ++last;
            } else {
                while (last > 0 && m_bucketHeights[last] >= hi)
                    --last;
            }
            for (int b = first; b <= last; ++b)
                buckets[b].push_back(static_cast<unsigned int>(j));
        }
    };

    const int threads = count >= kParallelEdges ? threadCount() : 1;
    if (threads <= 1) {
        sortRange(0, count, m_bucketEdges, handler != nullptr);
        return;
    }
    // Consecutive index ranges sorted apart and joined in range order give every bucket the same
    // list, in the same order, as one pass would.
    std::vector<std::vector<std::vector<unsigned int>>> parts(static_cast<std::size_t>(threads));
    runParallel(threads, [&](int t) {
        parts[t].assign(static_cast<std::size_t>(n), {});
        // The ranges meet without gap or overlap: ten edges on three threads give 0 to 3, 3 to 6
        // and 6 to 10.
        const std::size_t begin = count * t / threads;
        const std::size_t end = count * (t + 1) / threads;
        // Thread 0 is the job's own thread, so progress is reported from there and from no other.
        sortRange(begin, end, parts[t], handler != nullptr && t == 0);
    });
    std::atomic<int> nextBucket{0};
    runParallel(threads, [&](int) {
        // The counter gives a bucket to exactly one thread, which may therefore write its list
        // without a lock.
        for (int b = nextBucket.fetch_add(1); b < n; b = nextBucket.fetch_add(1)) {
            std::size_t total = m_bucketEdges[b].size();
            for (const auto& part : parts)
                total += part[b].size();
            m_bucketEdges[b].reserve(total);
            for (auto& part : parts) {
                m_bucketEdges[b].insert(m_bucketEdges[b].end(), part[b].begin(), part[b].end());
                // Freed as soon as it is joined, so that the parts and the joined lists are not
                // both held in full.
                std::vector<unsigned int>().swap(part[b]);
            }
        }
    });
}

// Cuts one mesh with all planes and appends the loops of plane k to layers[k], behind those of
// earlier meshes. Threads take whole buckets; the edge lists have to come from preprocessHalfEdge
// for this same mesh.
void KivoSliceWoker::spawnPolygons(QVector<QVector<QPolygonF>>& layers, const KivoSliceMesh& mesh,
                                   KivoSliceProgress* handler, int meshIndex, int meshCount)
{
    const int planeCount = static_cast<int>(m_planes.size());
    // Done before the early return, so that even an empty mesh leaves one entry per plane.
    if (layers.size() < planeCount)
        layers.resize(planeCount);
    const int n = static_cast<int>(m_bucketHeights.size());
    if (n == 0 || !mesh.vertices || !mesh.halfEdges)
        return;

    // Taken once on this thread: a QVector is shared on copy, and a non-const access from several
    // threads at once could make each of them detach it.
    QVector<QPolygonF>* out = layers.data();
    const std::size_t edgeCount = mesh.halfEdges->size();
    const QVector<QVector3D>& vertices = *mesh.vertices;
    const int threads = edgeCount >= kParallelEdges ? std::min(threadCount(), n) : 1;
    std::atomic<int> nextBucket{0};
    std::atomic<int> doneBuckets{0};

    runParallel(threads, [&](int threadIndex) {
        // Every thread has its own marks, as long as the mesh's edge list, since the shared mesh
        // carries no visited flag.
        std::vector<std::uint8_t> marks(edgeCount, 0);
        std::vector<std::uint32_t> touched;
        std::vector<std::vector<std::uint32_t>> planeEdges;
        KivoPlaneTracer tracer(mesh, marks, touched);
        for (;;) {
            if (m_cancel.load(std::memory_order_relaxed))
                return;
            const int bucket = nextBucket.fetch_add(1);
            if (bucket >= n)
                return;
            const std::vector<int>& planes = m_bucketLayers[bucket];
            planeEdges.resize(planes.size());
            for (auto& list : planeEdges)
                list.clear();
            for (const unsigned int e : m_bucketEdges[bucket]) {
                std::uint32_t head = 0, tail = 0;
                if (!tracer.ends(e, head, tail))
                    continue;
                double lo = vertices[head].z();
                double hi = vertices[tail].z();
                if (lo > hi)
                    std::swap(lo, hi);
                if (lo == hi)
                    lo = hi = 0.0;
                for (std::size_t p = 0; p < planes.size(); ++p) {
                    const double z = m_planes[planes[p]].height;
                    // The lower end counts, the upper does not. A plane at 1 mm through a vertex
                    // between edges from 0 to 1 and from 1 to 2 takes only the second, so the
                    // outline passes that vertex once.
                    if (lo <= z && z < hi)
                        planeEdges[p].push_back(e);
                }
            }
            for (std::size_t p = 0; p < planes.size(); ++p) {
                const int k = planes[p];
                int guessed = 0;
                if (tracer.trace(m_planes[k].height, planeEdges[p], out[k], guessed) > 0)
                    m_openFlags[static_cast<std::size_t>(k)] = 1;
                if (guessed > 0)
                    m_chordFlags[static_cast<std::size_t>(k)] = 1;
            }
            // Counts the buckets of all threads, though thread 0 alone reports, so the value shown
            // covers the whole mesh.
            const int done = doneBuckets.fetch_add(1) + 1;
            if (handler && threadIndex == 0)
                handler->updateStep((static_cast<float>(done) / n + meshIndex + 0.5f) * 0.5f / meshCount);
        }
    });
    // On a cancel the threads just return and leave layers half filled; throwing here keeps those
    // from being taken for results.
    if (m_cancel.load())
        throw Canceled;
}

// Takes the traced loops to the finished task: filter and measure each layer, derive its
// parameters from the area, then write. The order is fixed by the data, since the automatic values
// need the areas and the writer gets contours and totals.
void KivoSliceWoker::postprocessLayers(SliceTaskInfo& task, KivoSliceProgress* handler)
{
    openJobFile(task);
    // The stage's bar: the filter, then the layers' parameters, then a package's G-code, each
    // layer's share reported as it is done. A layer job file is written in a stage of its own.
    m_filterEnd = m_package ? 0.6f : 0.9f;
    m_resolveEnd = m_package ? 0.7f : 1.0f;
    if (handler)
        handler->updateStep(0.0f);
    configureLayerFilter();
    QVector<QVector<QPolygonF>> contours;
    std::vector<double> areas;
    filterLayers(contours, areas, handler);
    // Every model lit a pixel before the filter; its shrink or hollowing may still leave none.
    if (std::none_of(contours.cbegin(), contours.cend(),
                     [this](const QVector<QPolygonF>& layer) { return lightsAPixel(layer); }))
        refuse(FlatModel,
               tr("No layer of this job lights a pixel of the printer's screen, so it would print "
                  "nothing. Make the models larger or lower the layers' pixel shrink before slicing."));
    const LayerTotals totals = resolveLayerParameters(task, areas, handler);
    if (handler)
        handler->updateStep(m_resolveEnd);
    if (m_jobFile.isOpen() || m_package)
        writeLayers(task, contours, totals, handler);
}

// Sets what is the same for the whole job. The values that change with the segment or the layer
// are set by filterLayers on each thread's copy.
void KivoSliceWoker::configureLayerFilter()
{
    const KivoPrinterProperty& property = m_request.property;
    KivoLayerFilter& filter = *m_layerFilter;
    filter.pixelSize = static_cast<int>(property.pixelSize());
    filter.resolutionX = property.resolutionX();
    filter.resolutionY = property.resolutionY();
    filter.fillStyle = m_request.fillStyle;
    filter.wallThickness = m_request.wallThickness;
    m_offsetScaleX = m_request.offsetScaleX;
    m_offsetScaleY = m_request.offsetScaleY;
}

void KivoSliceWoker::filterLayers(QVector<QVector<QPolygonF>>& contours, std::vector<double>& areas,
                                  KivoSliceProgress* handler)
{
    const KivoLayerFilter& filter = *m_layerFilter;
    const QVector<SliceSegment>& segments = m_sliderInfo.segments;
    // Every segment gets its lattice, also one that makes no layer.
    QVector<QPainterPath> lattices;
    // The position in this list has to equal the segment's index, by which the threads look their
    // lattice up.
    for (const SliceSegment& segment : segments)
        lattices.append(generateInfillMesh(1.0f, segment.infill, filter.fillStyle));

    // The layers are independent until their parameters are compared, so they are filtered in
    // parallel, each thread with its own copy of the configured filter.
    const int layerCount = static_cast<int>(m_planes.size());
    contours = QVector<QVector<QPolygonF>>(layerCount);
    areas.assign(static_cast<std::size_t>(layerCount), 0.0);
    QVector<QPolygonF>* out = contours.data();
    std::atomic<int> nextLayer{0};
    std::atomic<int> doneLayers{0};
    // A further thread is started only for eight layers more: 20 layers run on two threads, fewer
    // than 16 on one.
    const int threads = std::max(1, std::min(threadCount(), layerCount / 8));
    const QVector<QPolygonF> none;
    // The thread that passes the next 1 % of the layers done reports it; one at a time, so the
    // reports go out in order.
    const int reportEvery = std::max(1, layerCount / 100);
    int nextReport = reportEvery;
    std::mutex reportMutex;
    runParallel(threads, [&](int) {
        KivoLayerFilter local = filter;
        // No segment has index -1, so the first layer a thread takes always loads its segment's
        // values.
        int currentSegment = -1;
        for (;;) {
            if (m_cancel.load(std::memory_order_relaxed))
                return;
            const int k = nextLayer.fetch_add(1);
            if (k >= layerCount)
                return;
            const Plane& plane = m_planes[k];
            if (plane.segment != currentSegment) {
                currentSegment = plane.segment;
                local.infillValue = segments[currentSegment].infill;
                local.infillLattice = lattices[currentSegment];
                local.pixelShrink = segments[currentSegment].pixelShrink;
            }
            local.layerHeight = plane.height;
            // The copy serves many layers, and the support pass below leaves the flag set, so it
            // is put back for each model pass.
            local.supportFlag = false;
            QVector<QPolygonF> layer = local.filterLayer(k < m_modelLayers.size() ? m_modelLayers[k] : none, 0.0, 0.0);
            if (k < m_supportLayers.size()) {
                local.supportFlag = true;
                layer += local.filterLayer(m_supportLayers[k], plane.height, 0.0);
            }
            // Where a support enters the model both are lit once: the area that picks the Auto
            // values, the volume and the written contours are those of the union.
            double area = 0.0;
            layer = KivoLayerFilter::unionLayer(layer, area);
            out[k] = layer;
            areas[static_cast<std::size_t>(k)] = area;
            const int done = doneLayers.fetch_add(1) + 1;
            if (handler) {
                std::lock_guard<std::mutex> lock(reportMutex);
                // Threads may get here out of order. One that arrives with a lower count than was
                // reported finds it below nextReport and stays silent, so the bar does not run
                // backwards.
                if (done >= nextReport) {
                    nextReport = done + reportEvery;
                    handler->updateStep(m_filterEnd * done / layerCount);
                }
            }
        }
    });
    if (m_cancel.load())
        throw Canceled;
    // Their content now lives filtered in contours, so the raw loops are dropped before the
    // writing starts.
    m_modelLayers.clear();
    m_supportLayers.clear();
}

// Goes through the layers in order on one thread, because each is compared with the one before and
// the volume and time add up. Fills one LayerInfo per plane, then the task's summary and its
// notes.
KivoSliceWoker::LayerTotals KivoSliceWoker::resolveLayerParameters(SliceTaskInfo& task,
                                                                   const std::vector<double>& areas,
                                                                   KivoSliceProgress* handler)
{
    const QString& type = m_request.settings.printerType;
    const double e = m_sliderInfo.endHeight;
    const QVector<SliceSegment>& segments = m_sliderInfo.segments;
    const int layerCount = static_cast<int>(m_planes.size());

    LayerTotals totals;
    // About one hundredth of the layers: 100 mm at 0.05 mm are 2000 layers, so 20 pass between two
    // reports.
    const int stride = segments.isEmpty() ? 0 : static_cast<int>(std::floor(e / segments.first().thickness * 0.01));
    int counter = 0;
    bool firstLayer = true;
    QVector<LayerInfo>& layers = *task.layers;
    layers.reserve(layerCount);
    for (int i = 0; i < layerCount; ++i) {
        const Plane& plane = m_planes[i];
        const SliceSegment& segment = segments[plane.segment];
        const float area = static_cast<float>(areas[static_cast<std::size_t>(i)]);
        totals.volume += segment.thickness * areas[static_cast<std::size_t>(i)];

        // Only -1 is replaced. A layer of 3000 mm² then gets speed 10, lift height 15 mm and
        // cooldown 4 s; a value the user set is kept whatever the area.
        const int speed = KivoSliceSettingModel::isAutoIntParameter(segment.speed)
            ? KivoSliceSettingModel::searchMoterSpeed(area, type)
            : segment.speed;
        const int liftHeight = KivoSliceSettingModel::isAutoIntParameter(segment.height)
            ? KivoSliceSettingModel::searchLiftHeight(area, type)
            : segment.height;
        const int cooldown = KivoSliceSettingModel::isAutoIntParameter(segment.cooldown)
            ? KivoSliceSettingModel::searchCooldown(area, type)
            : segment.cooldown;
        // Uses the resolved cooldown, not the segment's, or automatic layers would each count as
        // -1 s.
        totals.printTime += m_request.printTime(segment.thickness, speed, liftHeight)
            + static_cast<float>(segment.exposure + static_cast<float>(cooldown));
        const int sliceScale = KivoSliceSettingModel::searchSliceScale(type);
        // A plane closer than half a layer to the scene's top may cut nothing there (a tip 0.4 µm
        // above it, a slider taller than the models) without anything being missing. Below, the
        // print starts at the plate: layers between the plate and a lifted model without
        // supports hold nothing for the model to rest on.
        const bool inside = plane.height - 0.5 * segment.thickness >= std::min(0.0, m_sceneBottom)
            && plane.height + 0.5 * segment.thickness <= m_sceneTop;
        if (inside && areas[static_cast<std::size_t>(i)] < 1e-5) {
            // Tested before the flag is set, so emptyLayerZ keeps the height of the lowest empty
            // layer while emptyLayers collects all of them.
            if (!task.hasEmptyLayer)
                task.emptyLayerZ = plane.height;
            task.hasEmptyLayer = true;
            task.emptyLayers.append(i);
        }

        LayerParameter parameter;
        parameter.thickness = segment.thickness;
        parameter.exposure = segment.exposure;
        parameter.cooldown = cooldown;
        parameter.liftHeight = liftHeight;
        parameter.speed = speed;
        parameter.pause = segment.pause;
        parameter.flicker = segment.flicker;
        parameter.flickerValue = segment.flickerValue;
        parameter.flickerRatio = segment.flickerRatio;
        parameter.pixelShrink = segment.pixelShrink;
        parameter.ledPower = segment.ledPower;
        parameter.infill = segment.infill;
        // m_lastParameter may still hold the last layer of an earlier job, so the first layer is
        // never called the same.
        const bool same = !firstLayer && isEqualsLayerParameter(parameter, m_lastParameter);
        firstLayer = false;

        LayerInfo info;
        info.planeHeight = static_cast<float>(plane.height);
        info.thickness = static_cast<float>(segment.thickness);
        info.cooldown = static_cast<float>(cooldown);
        info.exposure = segment.exposure;
        info.speed = speed;
        info.liftHeight = liftHeight;
        info.pixelShrink = segment.pixelShrink;
        info.flicker = segment.flicker;
        info.flickerValue = segment.flickerValue;
        info.flickerRatio = segment.flickerRatio;
        info.sliceScale = sliceScale;
        info.ledPower = segment.ledPower;
        info.pause = segment.pause;
        info.sameAsPrevious = same;
        layers.append(info);

        if (handler) {
            if (counter < stride) {
                ++counter;
            } else {
                counter = 0;
                handler->updateStep(static_cast<float>(m_filterEnd + (m_resolveEnd - m_filterEnd) * plane.height / e));
            }
        }
        if (m_cancel.load())
            throw Canceled;
        m_lastParameter = parameter;
    }

    // From mm³ to cm³: 1000 layers of 0.05 mm with 400 mm² each are 20000 mm³, or 20 cm³.
    task.volume = static_cast<float>(totals.volume / 1000.0);
    task.printTime = static_cast<int>(totals.printTime);
    task.layerCount = layerCount;
    task.modelHeight = static_cast<float>(e);
    task.bottomLayersAsked = m_bottomLayersAsked;
    task.bottomLayers = 0;
    // Planes are stored in segment order, so the bottom segment's layers are the leading ones and
    // the count can stop at the first other segment.
    while (task.bottomLayers < layerCount && m_planes[static_cast<std::size_t>(task.bottomLayers)].segment == 0)
        ++task.bottomLayers;
    task.openLayers = m_openLayers;
    task.chordLayers = m_chordLayers;
    if (!m_openLayers.isEmpty())
        task.notes << openLayersNote(m_openLayers, planeHeights());
    if (!m_chordLayers.isEmpty())
        task.notes << chordLayersNote(m_chordLayers, planeHeights());
    if (!task.emptyLayers.isEmpty())
        task.notes << emptyLayersNote(task.emptyLayers, planeHeights());
    return totals;
}

// Builds the pattern of cells for one segment's infill, laid over the box of all models in x and y
// and independent of height. Neighbouring cells stand strutWidth apart. An empty path means no
// lattice, for an infill of 0 or 10, an unknown style or a scene without a box.
QPainterPath KivoSliceWoker::generateInfillMesh(float strutWidth, int infill, int fillStyle) const
{
    QPainterPath path;
    // The test for 0 also guards the division that gives the cell size.
    if (infill == 0 || infill == 10 || fillStyle < 0 || fillStyle > 2 || !m_source)
        return path;
    QVector3D minCorner, maxCorner;
    m_source->modelsBoundingBox(minCorner, maxCorner);
    const float g = strutWidth;
    // A higher infill makes smaller cells: 1 gives 25 mm, 5 gives 5 mm.
    const float cell = 25.0f / static_cast<float>(infill);
    const double root3 = std::sqrt(3.0);
    const double root2 = std::sqrt(2.0);

    QVector<QPolygonF> bases; // the one or two cells of a position
    float stepX = 0.0f, stepY = 0.0f;
    // The offset of the second cell of a position, per row parity or column parity.
    double secondX = 0.0, secondY = 0.0;
    // Style 0 pairs an upright triangle with an inverted one, style 1 uses squares standing on a
    // corner, and style 2 hexagons. The steps contain the strut width, so changing a shape means
    // changing its steps and second offset too.
    if (fillStyle == 0) {
        const double h = cell * root3 / 2.0;
        bases.append(QPolygonF({QPointF(0, 0), QPointF(cell, 0), QPointF(cell / 2.0, h), QPointF(0, 0)}));
        bases.append(QPolygonF({QPointF(cell / 2.0, g / 2.0), QPointF(cell, g / 2.0 + h), QPointF(0, g / 2.0 + h),
                                QPointF(cell / 2.0, g / 2.0)}));
        stepX = static_cast<float>(cell + g * root3);
        stepY = static_cast<float>(h + 1.5 * g);
        secondX = cell / 2.0 + g * root3 / 2.0;
    } else if (fillStyle == 1) {
        const float s = static_cast<float>(0.67 * cell);
        const double h = s / root2;
        bases.append(QPolygonF({QPointF(0, 0), QPointF(h, -h), QPointF(2 * h, 0), QPointF(h, h), QPointF(0, 0)}));
        stepX = static_cast<float>((s + g) / root2);
        stepY = static_cast<float>((s + g) * root2);
        // Equals one stepX, and secondY half a stepY: the second square fills the column between,
        // shifted by half a row.
        secondX = h + g / root2;
        secondY = h + g / root2;
    } else {
        const float r = static_cast<float>(0.45 * cell);
        const double rh = r * root3 / 2.0;
        bases.append(
            QPolygonF({QPointF(r / 2.0, 0), QPointF(1.5 * r, 0), QPointF(2.0 * r, rh), QPointF(1.5 * r, r * root3),
                       QPointF(r / 2.0, r * root3), QPointF(0, rh), QPointF(r / 2.0, 0)}));
        stepX = static_cast<float>(1.5 * r + 2.0 * g / root3);
        stepY = static_cast<float>(r * root3 + g);
        secondX = 1.5 * r + 2.0 * g / root3;
        secondY = rh + g;
    }

    const float nx = std::ceil((maxCorner.x() - minCorner.x()) / stepX);
    const float ny = std::ceil((maxCorner.y() - minCorner.y()) / stepY);
    // With no valid model the box is inverted and its size hugely negative or infinite. It has to
    // be caught before the casts to int below, which are undefined for such values.
    if (nx < -3.0f || ny < -3.0f || !std::isfinite(nx) || !std::isfinite(ny))
        return path;
    // Starts two steps outside the box, and the loops run past its far side, so cells that only
    // partly reach into the models are there as well.
    const double ox = minCorner.x() - 2.0f * stepX;
    const double oy = minCorner.y() - 2.0f * stepY;
    const int columns = static_cast<int>(nx) + 3;
    const int rows = static_cast<int>(ny) + 3;
    auto add = [&](const QPolygonF& base, double x, double y) { path.addPolygon(base.translated(ox + x, oy + y)); };
    for (int i = 0; i <= columns; ++i) {
        const float x = static_cast<float>(i) * stepX;
        for (int j = 0; j <= rows; ++j) {
            const float y = static_cast<float>(j) * stepY;
            if (fillStyle == 0) {
                // Odd rows swap the two triangles, so that upright and inverted ones alternate
                // from row to row too.
                const QPolygonF& first = (j % 2 == 0) ? bases[0] : bases[1];
                const QPolygonF& second = (j % 2 == 0) ? bases[1] : bases[0];
                add(first, x, y);
                add(second, x + secondX, y);
            } else if (i % 2 == 0) {
                add(bases[0], x, y);
                add(bases[0], x + secondX, y + secondY);
            }
        }
    }
    return path;
}
