#pragma once
// The slicing worker. It lives on the work area's worker thread and runs one job at a time:
// it cuts the placed models and their supports into layer contours at the heights the layer
// slider's segments give, filters every layer, resolves each layer's parameters, adds up print
// time and resin volume and writes the layer job file (".kstl").
//
// Inputs: a job reads its request (KivoSliceRequest: settings, printer type and properties, job
// name, advanced values, print-time rows) and the scene seam, nothing process-wide that a page
// writes. setRequest gives the whole request; updateType, nameChanged and onSliderInfoChanged set
// parts of it, for callers that drive the worker alone. The worker listens to no printer-type
// change: the type comes with the request.
//
// Threading: the setters, the slots and the whole job run on the worker's thread (or, before the
// worker is moved there, on its creator's, between jobs); the contours of a mesh and the
// filtering of the layers are spread over a few helper threads that the job joins before it goes
// on. cancel() is called from the GUI thread and only sets an atomic flag.
//
// Failure contract: a job ends with exactly one of sliceWorkFinished or sliceWorkFailed (code 2
// no model, 3 not enough space, 5 cancelled, 6 a value the job file cannot hold, 7 the job file
// could not be written, 8 an unexpected error, 9 a model open where no layer can close it, 10 a
// model no plane cuts or whose sections light no pixel, or a job no layer of which lights one); codes 6 to 10 are preceded by sliceWorkError with a readable reason. A
// failed or cancelled job leaves no file behind. For the printer type that takes job packages the
// output goes through IKivoJobPackageOutput (G-code, masks, job description).
#include "KivoPrinterTypeUpdater.h"
#include "KivoSliceRequest.h"
#include "KivoSliceSceneSource.h"
#include "SliderInfo.h"

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IKivoJobPackageOutput;
class IKivoLayerFilter;
class KivoLayerFileWriter;
class KivoLayerFilter;
class KivoSliceProgress;

class KivoSliceWoker : public QObject, public KivoPrinterTypeUpdater
{
    Q_OBJECT

public:
    // One layer of a finished job.
    struct LayerInfo
    {
        int fileOffset = 0;       // byte offset of the layer's record in a layer job file
        float planeHeight = 0.0f; // height of the layer's slicing plane, mm
        float thickness = 0.0f;   // layer thickness, mm
        float cooldown = 0.0f;    // seconds
        float exposure = 0.0f;    // seconds
        int speed = 0;            // motor speed key
        int liftHeight = 0;       // mm
        float pixelShrink = 0.0f; // contour shrink; -9999.0 when read back from a job file
        bool flicker = false;
        float flickerValue = 0.0f;
        float flickerRatio = 0.0f;
        int sliceScale = 0; // pixel multiplier of the printer type
        int ledPower = 0;
        bool pause = false;
        bool sameAsPrevious = false;
    };

    // The result of one job. Copies share the layer vector.
    struct SliceTaskInfo
    {
        // Some layer whose slab lies wholly between the plate (or the models' bottom, when lower)
        // and the models' top has an exposed area below 1e-5 mm²: a gap in the model or under a
        // lifted one, not a plane a hair beyond its tip.
        bool hasEmptyLayer = false;
        double emptyLayerZ = 0.0;   // plane height of the first such layer, mm
        QVector<int> emptyLayers;   // every such layer (0-based), named in notes
        QString filePath;           // the job file; empty when the job chose no output
        int printTime = 0;          // seconds, truncated
        float volume = 0.0f;        // millilitres
        int layerCount = 0;
        float modelHeight = 0.0f; // SliderInfo::endHeight of the job, mm
        // Layers of the bottom (first) segment as sliced, and as its own ratio gives them: a
        // package job widens the ratio to 0.001 of the model's height, which may add layers.
        int bottomLayers = 0;
        int bottomLayersAsked = 0;
        // Layers (0-based) where a model's outline stayed open: its open ends could be paired in
        // more than one way, so those pieces were left out and the layer holds only what closed.
        QVector<int> openLayers;
        // Layers (0-based) closed only by a straight chord wider than a hole's rim is bridged
        // plainly, across a rim that is not flat (a scan's ragged open base): the chord guesses at
        // the missing surface. Not in openLayers.
        QVector<int> chordLayers;
        // Sentences the slice summary shows after its totals (the layers left open, those closed
        // by a guessed chord).
        QStringList notes;
        QSharedPointer<QVector<LayerInfo>> layers;
    };

    // The parameters that decide whether a layer needs its own parameter block.
    struct LayerParameter
    {
        double thickness = 0.0;
        float exposure = 0.0f;
        int cooldown = 0;
        int liftHeight = 0;
        int speed = 0;
        bool pause = false;
        bool flicker = false;
        float flickerValue = 0.0f;
        float flickerRatio = 0.0f;
        float pixelShrink = 0.0f;
        int ledPower = 0;
        int infill = 0;
    };

    // The totals at the end of a layer job file.
    struct SliceSummary
    {
        double printTime = 0.0; // seconds
        double volume = 0.0;    // mm³
        int layerCount = 0;
    };

    // Thrown inside a job to abort it.
    enum WorkStatus
    {
        NoModel = 2,
        NotEnoughSpace = 3,
        Canceled = 5,
        InvalidParameter = 6,
        WriteFailed = 7,
        Failed = 8, // an unexpected error (memory, geometry library)
        OpenModel = 9, // a model is open on every plane that cuts it, so no layer of it closes
        FlatModel = 10, // nothing of a model prints: no plane cuts it (a sheet, one thinner than half a
                        // layer) or its sections light no pixel (one saved in metres)
    };

    KivoSliceWoker();
    ~KivoSliceWoker() override;

    // The scene seam (the pipeline's KivoRegistrySliceSource over the model registry, or a test's
    // scene). Takes ownership; its source must not change during a job.
    void setSliceSource(std::unique_ptr<KivoSliceSceneSource> source);
    // Makes the package output of the printer type that takes job packages; without it such a
    // job is refused (code 7).
    using PackageOutputFactory = std::function<std::unique_ptr<IKivoJobPackageOutput>()>;
    void setPackageOutputFactory(PackageOutputFactory factory) { m_packageFactory = std::move(factory); }

    // GUI thread: asks the running job to stop at the next layer or height bucket.
    void cancel() { m_cancel.store(true); }

    // The request of the next jobs; the job in progress keeps the one it started with.
    void setRequest(const KivoSliceRequest& request);
    const KivoSliceRequest& request() const { return m_request; }
    // The printer type of the next jobs, with its properties and print-time rows from the
    // built-in tables (KivoSliceRequest::takePrinterType).
    void updateType(const QString& name) override;
    // The base name of the next jobs' file.
    void nameChanged(const QString& name);
    // The private key file the next job packages are signed with.
    void setJobKeyFile(const QString& path) { m_request.jobKeyFile = path; }

    // Threads used for the contours and the layer filter: 0 (the default) means one per core.
    void setThreadCount(int count) { m_threadCount = count; }
    // The cores the process may run on (its CPU set under taskset or a container), at least 1.
    static int processCores();

    static bool isEqualsLayerParameter(const LayerParameter& a, const LayerParameter& b);

    // A model whose face corners span less height than this (mm) has no thickness to slice.
    static constexpr double kFlatTolerance = 1e-4;

    // The output file of the next job: <history of the request's printer type>/<job name>.kstl, or
    // the first free "<job name>(N).kstl" (".kcode" for the package printer); the folder is the
    // request's type's (CROSS_OS_GetHistoryDirectory), never the type chosen now.
    QString allocateSliceFileName() const;

    // The infill cells over the models' bounding box; empty for infill 0, 10 or an unknown style.
    QPainterPath generateInfillMesh(float strutWidth, int infill, int fillStyle) const;

    // Records of the layer job file, in the format of the request's printer type.
    QByteArray serializeVersion(float version) const;
    QByteArray serializeLedPower(int power) const;
    // Throws InvalidParameter when a value does not fit its field.
    QByteArray serializeLayerParameter(const QVector<QPolygonF>& polygons, LayerInfo info) const;
    QByteArray serializePolygonList(const QVector<QPolygonF>& polygons, int sliceScale) const;
    QPointF transformToScreen(const QPointF& point, int sliceScale) const;
    QByteArray serializeSliceSummaray(const SliceSummary& summary) const;
    QByteArray serializeSliceSummary2(const SliceSummary& summary) const;

    // The reason of the last refused or failed job, for logs and tests.
    QString lastError() const { return m_lastError; }

    // The steps of a job, each throwing a WorkStatus to abort it. The handler may be null.
    // Empties the bucket and plane lists and releases their storage.
    void resetEnvironment();
    // Plane heights, mesh collection and contours: throws NoModel without a placed model, FlatModel
    // (naming it) for a model whose corners all lie within kFlatTolerance of one height, that no
    // plane cuts or whose sections light no pixel,
    // InvalidParameter for a segment the job cannot print, OpenModel when a model's outline stays
    // open after its pieces are joined on every plane that cuts it, Canceled when cancelled. A
    // plane where only some outlines stay open keeps what closed and is listed in openLayers().
    void spawnPreprocessLayers(KivoSliceProgress* handler);
    // Sorts one mesh's half edges into the 1 mm height buckets.
    void preprocessHalfEdge(const KivoSliceMesh& mesh, KivoSliceProgress* handler, int meshIndex, int meshCount);
    // Adds one mesh's contours (mm) to `layers`, one entry per plane.
    void spawnPolygons(QVector<QVector<QPolygonF>>& layers, const KivoSliceMesh& mesh, KivoSliceProgress* handler,
                       int meshIndex, int meshCount);
    // Filters the layers, resolves their parameters and totals, writes the job file: the four
    // stages below, in that order.
    void postprocessLayers(SliceTaskInfo& task, KivoSliceProgress* handler);

    // The contours of the last preprocessing, per plane, until the layer stage consumes them.
    const QVector<QVector<QPolygonF>>& modelLayers() const { return m_modelLayers; }
    const QVector<QVector<QPolygonF>>& supportLayers() const { return m_supportLayers; }
    // The planes (0-based) of the last preprocessing where a model's outline stayed open.
    const QVector<int>& openLayers() const { return m_openLayers; }
    // The planes (0-based) of the last preprocessing closed by a guessed chord (see chordLayers).
    const QVector<int>& chordLayers() const { return m_chordLayers; }
    // The summary's sentences naming `layers` (0-based, ascending) at `heights` (mm per plane).
    static QString openLayersNote(const QVector<int>& layers, const QVector<double>& heights);
    static QString chordLayersNote(const QVector<int>& layers, const QVector<double>& heights);
    static QString emptyLayersNote(const QVector<int>& layers, const QVector<double>& heights);
    // Refuses the job (FlatModel) naming every model that has no thickness.
    void refuseFlatModels(const KivoSliceInput& input);
    // Refuses the job (FlatModel) naming the first model that no plane of the job cuts: one
    // thinner than half a layer, or a range that starts at or above its end. Its job would print
    // nothing of it.
    void refuseUncutModels(const KivoSliceInput& input);
    // The lowest and highest face corner of the models and supports, mm (+inf and -inf when none).
    static void sceneHeightRange(const KivoSliceInput& input, double& bottom, double& top);
    static void modelHeightRange(const KivoSliceMesh& mesh, double& bottom, double& top);
    // The plane heights of the last preprocessing, bottom first.
    QVector<double> planeHeights() const;
    // Whether `polygons` (one layer's, mm) light at least one pixel of the request's screen: one
    // whose centre lies inside them, as the masks are filled. Judged wherever they lie, on or off
    // the screen. Cost: a fill of their box, rows only.
    bool lightsAPixel(const QVector<QPolygonF>& polygons) const;

public slots:
    void onSliderInfoChanged(SliderInfo info);
    void onSlicingModel();

signals:
    void sliceWorkFinished(SliceTaskInfo info);
    void sliceWorkFailed(int code);
    // Precedes sliceWorkFailed for the codes that carry a reason (6 to 8).
    void sliceWorkError(QString message);
    void savePreviewImage(QString path);
    void sliceWorkCanceled();

private:
    // How a refusal names a model: its name in quotes, else its place in the request ("number 2").
    static QString modelName(const KivoSliceMesh& mesh, int index);
    // "0.046 × 0.046 × 0.046 mm": the extent of the mesh's face corners.
    static QString modelSize(const KivoSliceMesh& mesh);
    // `layers` as runs of neighbouring layers with their heights, the first few named.
    static QString layerRuns(const QVector<int>& layers, const QVector<double>& heights);
    struct Plane
    {
        double height = 0.0;
        int segment = 0;
    };

    // The job's totals over all layers: print time in seconds, volume in cubic millimetres.
    struct LayerTotals
    {
        double printTime = 0.0;
        double volume = 0.0;
    };

    // The layer stages of postprocessLayers.
    // The filter's screen and fill settings and the offset scales, from the job's request.
    void configureLayerFilter();
    // Each plane's model and support contours through the filter (in parallel), with the lit
    // area of each; consumes the preprocessed contours.
    void filterLayers(QVector<QVector<QPolygonF>>& contours, std::vector<double>& areas, KivoSliceProgress* handler);
    // Each layer's record (Auto values looked up by area) into the task, with the task's totals.
    LayerTotals resolveLayerParameters(SliceTaskInfo& task, const std::vector<double>& areas,
                                       KivoSliceProgress* handler);
    // The layers and the summary into the open job file, or into the package output.
    void writeLayers(SliceTaskInfo& task, QVector<QVector<QPolygonF>>& contours, const LayerTotals& totals,
                     KivoSliceProgress* handler);

    void computePlanes();
    void validateSegments() const;
    // The job file's layout for the job's printer type and offset scales.
    KivoLayerFileWriter layerFileWriter(bool formatOne) const;
    void openJobFile(SliceTaskInfo& task);
    void writeJobBytes(const QByteArray& bytes);
    void discardJobFile();
    [[noreturn]] void refuse(WorkStatus status, const QString& message) const;
    int bucketOf(double z) const;
    int threadCount() const;
    bool formatOne() const;

    std::unique_ptr<KivoLayerFilter> m_layerFilter;
    std::unique_ptr<KivoSliceSceneSource> m_source;
    PackageOutputFactory m_packageFactory;
    std::unique_ptr<IKivoJobPackageOutput> m_package;
    QFile m_jobFile;
    SliderInfo m_sliderInfo;

    std::vector<double> m_bucketHeights;
    std::vector<std::vector<unsigned int>> m_bucketEdges;
    std::vector<std::vector<int>> m_bucketLayers;
    std::vector<Plane> m_planes;
    int m_bottomLayersAsked = 0;

    QVector<QVector<QPolygonF>> m_modelLayers;
    QVector<QVector<QPolygonF>> m_supportLayers;
    LayerParameter m_lastParameter;

    KivoSliceRequest m_request;
    double m_offsetScaleX = 1.0;
    double m_offsetScaleY = 1.0;
    int m_threadCount = 0;
    // Per plane of the current job: 1 where a chain of a mesh stayed open. Each plane is traced
    // by one thread at a time, so the flags need no lock.
    std::vector<std::uint8_t> m_openFlags;
    QVector<int> m_openLayers;
    // Likewise, 1 where a model's loop was closed by a guessed chord.
    std::vector<std::uint8_t> m_chordFlags;
    QVector<int> m_chordLayers;
    // Lowest and highest vertex of the last job's models and supports, mm; an empty layer is
    // reported only between them.
    double m_sceneBottom = 0.0;
    double m_sceneTop = 0.0;
    // Where the layer stage's filter and parameters end on its progress bar (fractions of it).
    float m_filterEnd = 0.9f;
    float m_resolveEnd = 1.0f;
    mutable QString m_lastError;
    std::atomic<bool> m_cancel{false};
};

Q_DECLARE_METATYPE(KivoSliceWoker::SliceTaskInfo)
