#pragma once
// Writes the work-area scene to a project file (".kivo": a ZIP archive whose one entry
// "scene.info" holds the scene as XML). Lives on the work area's worker thread and is driven by
// queued signals only, so one job runs at a time.
//
// Contract of a job: the document is streamed into a temporary file of a unique name in the
// target's folder (QSaveFile; another file of the user's there is never touched), which takes the
// old file's permissions and is renamed over the target only once every write has succeeded, so
// an existing project survives a cancelled or failed save. Exactly one signal ends every job:
//  - writeFileFinished() / prepareSceneFileFinished(): written;
//  - writeFileCanceled(): cancel() was seen while the meshes were written; nothing written;
//  - writeFileFailed(): the archive, its entry or the rename failed, or a support part links to a
//    part that is not in the scene (errorString() says which); nothing written.
#include "KivoSceneWriteInfo.h"
#include "SliceSegment.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector>
#include <QXmlStreamWriter>

#include <array>
#include <atomic>
#include <memory>

class KivoDefaltProgressHandler;
class KivoModelData;
class KivoModelInstance;
class KivoSupportInstance;
class KivoSupportTreeData;

class KivoSceneExporter : public QObject
{
    Q_OBJECT
public:
    enum WriterStatus
    {
        Cancelled = 0,
        // A written support part links to a part that none of the written lists holds: the
        // document would bring back parts the scene does not show.
        DanglingLink = 1
    };

    // One entry of the older segment form, one per segment boundary.
    struct SliceOldSegment
    {
        int resinType = 0;
        float pixelShrink = 0.0f;
        bool flicker = false;
        float flickerValue = 0.0f;
        float flickerRatio = 0.0f;
        int ledPower = 0;
        double ratio = 0.0;
        double thickness = 0.0;
        float exposure = 0.0f;
        int cooldown = 0;
        int speed = 0;
        int height = 0; // lift height, tenths of a millimetre
        int hollowing = 0;
        bool pause = false;
        bool rvm = false;
    };

    KivoSceneExporter();
    ~KivoSceneExporter() override;

    // Safe from any thread; stops a running job while it writes mesh data. A job clears the flag
    // when it starts, so a cancel that comes before the job does not stop it.
    void cancel() { m_cancelFlag.store(true, std::memory_order_relaxed); }

    // Writes one document to a device that is open for writing (the archive entry in a job);
    // throws WriterStatus::Cancelled when cancel() is seen and WriterStatus::DanglingLink when a
    // support links outside the scene. Meant for the jobs and for tests.
    void writeDocument(QIODevice* device, const KivoDB::KivoSceneWriteInfo& info);

    // Why the last job failed, when a support link refused it; empty otherwise.
    QString errorString() const { return m_error; }

public slots:
    void onWriteSceneFile(KivoDB::KivoSceneWriteInfo info);
    void onPrepareSceneFile(KivoDB::KivoSceneWriteInfo info);

signals:
    void writeFileFinished();
    void prepareSceneFileFinished();
    void writeFileCanceled();
    void writeFileFailed();
    // Declared for listeners of the former interface; progress goes through the progress handler.
    void PercentCompletedUpdate(QString msg, int progress);
    void closeWindow();

private:
    typedef QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> SupportList;

    // Returns true when the target was written.
    enum class JobResult
    {
        Written,
        Canceled,
        Failed
    };
    JobResult runJob(const KivoDB::KivoSceneWriteInfo& info);

    void writePreprocess(const KivoDB::KivoSceneWriteInfo& info);
    void writeScene();
    void writeMetaData();
    void writeResource();
    void writeModels();
    void writeModel(KivoModelData* mesh, const QVector<KivoDB::KivoModelInstanceWithSupports>& records);
    void writeMeshes(KivoModelData* mesh);
    void writeMesh(KivoModelData* mesh);
    void writeVertexes(KivoModelData* mesh);
    void writeTriangles(KivoModelData* mesh);
    void writeObjects(const QVector<KivoDB::KivoModelInstanceWithSupports>& records);
    void writeObject(const KivoDB::KivoModelInstanceWithSupports& record);
    void writeUnit(KivoModelInstance* instance);
    void writeMirrorInfo(KivoModelInstance* instance);
    void writeTransfrom(KivoModelInstance* instance);
    void writeTranslation(const QVector3D& v) { writeAttr3D(v, QStringLiteral("Translation")); }
    void writeRotation(const QVector3D& v) { writeAttr3D(v, QStringLiteral("Rotation")); }
    void writeScale(const QVector3D& v) { writeAttr3D(v, QStringLiteral("Scale")); }
    void writeAttr3D(const QVector3D& v, const QString& name);

    // Supports and base of one instance.
    void writeSupports(SupportList supports);
    void writeSupport(KivoSupportInstance* node);
    void writeColumn(const QSharedPointer<KivoSupportTreeData>& head, const QSharedPointer<KivoSupportTreeData>& body);
    void writeStrut(const QSharedPointer<KivoSupportTreeData>& record, bool little);
    void writeBase(QSharedPointer<KivoSupportTreeData> record);
    void writeHeadType(int value) { writeIntElement(QStringLiteral("HeadType"), value); }
    void writeType(int value) { writeIntElement(QStringLiteral("Type"), value); }
    void writeIndex(int value) { writeIntElement(QStringLiteral("Index"), value); }
    void writeNextIndex(int value) { writeIntElement(QStringLiteral("Next"), value); }
    void writeGrounded(bool grounded) { writeIntElement(QStringLiteral("Grounded"), grounded ? 1 : 0); }
    void writeAttr2d(const std::array<double, 2>& values, const QString& name);
    void writeRadius(const std::array<double, 3>& values);
    void writeAttachShape(const std::array<QString, 3>& values);
    void writeConnections(const QVector<int>& indices);
    void insertBaseData(const QVector3D& point) { writeAttr3D(point, QStringLiteral("Data")); }
    void writeTopPoint(const QVector3D& v) { writeAttr3D(v, QStringLiteral("TopPoint")); }
    void writeBottomPoint(const QVector3D& v) { writeAttr3D(v, QStringLiteral("BottomPoint")); }
    void writeTopNormal(const QVector3D& v) { writeAttr3D(v, QStringLiteral("TopNormal")); }
    void writeBottomNormal(const QVector3D& v) { writeAttr3D(v, QStringLiteral("BottomNormal")); }
    void writeAngleFactor(const std::array<double, 2>& v) { writeAttr2d(v, QStringLiteral("AngleFactor")); }
    void writeLength(const std::array<double, 2>& v) { writeAttr2d(v, QStringLiteral("Length")); }
    void writePenetration(const std::array<double, 2>& v) { writeAttr2d(v, QStringLiteral("Penetration")); }
    void writeIntElement(const QString& name, int value);
    // Throws DanglingLink when `to` is set but is not a record of the written lists.
    void requireInScene(const KivoSupportTreeData* from, const KivoSupportTreeData* to);

    // Slice segments, in the current and the older form.
    void writeSlice();
    void writeSegments();
    void writeNewSegments();
    void writeSegment(const SliceOldSegment& segment);
    void writeNewSegment(const SliceSegment& segment);

    // A fresh writer per document: a cancelled one is left with open elements.
    std::unique_ptr<QXmlStreamWriter> m_writer;
    KivoDefaltProgressHandler* m_progressHandler = nullptr;
    QMap<KivoModelData*, QVector<KivoDB::KivoModelInstanceWithSupports>> m_meshToInstances;
    QVector<SliceSegment> m_segments;
    int m_selectedSegment = -1;
    SupportList m_detachedSupports;
    QSharedPointer<KivoSupportTreeData> baseRecord;
    // The records of every support list of the document: the only ones a link may name.
    QSet<const KivoSupportTreeData*> m_sceneRecords;
    QString m_error;
    std::atomic<bool> m_cancelFlag{false};
    // True while an upload copy is written (onPrepareSceneFile).
    bool m_uploadCopy = false;
};
