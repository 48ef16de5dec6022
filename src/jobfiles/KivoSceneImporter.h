#pragma once
// Reads a project file (".kivo": a ZIP archive whose first entry holds the scene as XML) back into
// meshes, placed instances with rebuilt support nodes, and the layer slider's segments.
//
// Failure contract: readScene throws KivoModelLoader::LoaderStatus
//  - 1 (Unreadable) when the archive or its first entry cannot be opened, when the document is
//    malformed or cut short, when a Vertexes, Triangles or Objects element is empty, when a
//    triangle names a vertex the mesh does not have, when the support columns' Next links run
//    in a circle, when a support connection joins itself or another connection, when a support
//    or base value is not a finite number, when the supports cannot be rebuilt from their values,
//    when the layer segments break KivoSliceSegmentRules, or when the document passes
//    kMaxDocumentBytes, holds a tag or text longer than kMaxTokenBytes, a tag of more than
//    kMaxAttributesPerTag attributes, elements nested deeper than kMaxDepth or more than
//    kMaxNamespaceDeclarations namespace declarations in scope, or holds a document type
//    declaration (lastRefusal() then names the bound); nothing of such a project is returned;
//  - 0 (Cancelled) when the reader's cancel flag is seen set while the document is read (it is
//    tested before every block of the document and for every vertex and triangle) or while the
//    supports are rebuilt.
// Triangles with a corner that is not a finite point are dropped, as the mesh readers drop them;
// a model left without triangles is refused.
// Rotations follow the convention of the version that wrote the file (checkNewVersion).
#include "KivoModelLoader.h"
#include "KivoSceneExporter.h"
#include "KivoSceneReadResult.h"
#include "KivoSceneSupportReader.h"

#include <QList>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector>
#include <QXmlStreamReader>

#include <array>
#include <atomic>
#include <utility>

class KivoModelData;
class KivoModelInstance;
class KivoProgressHandler;
class KivoSupportTreeData;

class KivoSceneImporter
{
public:
    typedef KivoSceneSupportReader::RecordList RecordList;

    // Bounds of the XML document (the archive's entry): its length, and the longest run of bytes
    // without a "<" (one tag with its attributes, or one text). The writer's longest is a few
    // hundred bytes; a mesh of ten million triangles is about a gigabyte.
    static constexpr qint64 kMaxDocumentBytes = 4LL << 30;
    static constexpr qint64 kMaxTokenBytes = 1 << 20;
    // Bounds of the markup, checked on the bytes before the XML reader sees them: it resolves a tag's
    // attributes and the namespaces in scope in time quadratic in their number, all within one
    // call that no cancel reaches. The writer's tags hold at most sixteen attributes, nest about ten
    // deep and declare no namespace.
    static constexpr int kMaxAttributesPerTag = 64;
    static constexpr int kMaxDepth = 128;
    static constexpr int kMaxNamespaceDeclarations = 32;

    KivoSceneImporter();
    ~KivoSceneImporter();

    // The cancel flag of this reader's reads; not owned, null means never cancelled. Raised from
    // the GUI thread while a read runs (the loader hands in its own flag), so a cancel reaches
    // the reads of its owner and no other.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancelFlag = flag; }
    bool isCancelled() const { return m_cancelFlag && m_cancelFlag->load(std::memory_order_relaxed); }
    // This reader as the model loader's project reader: a fresh reader per project, polling the
    // loader's cancel flag.
    static KivoModelLoader::SceneReader sceneReader();
    // Which bound the last read of this reader was refused by ("" when none).
    QString lastRefusal() const { return m_refusal; }
    // The Version text of the last project read ("" before any).
    static QString fileAppVersion();

    // Not owned; null means no progress reports.
    void setProgressHandler(KivoProgressHandler* handler) { m_progressHandler = handler; }

    KivoSceneReadResult readScene(const QString& path);
    // As readScene, from a device holding the XML document (open for reading).
    KivoSceneReadResult readDocument(QIODevice* device, qint64 size);

    // True selects the current rotation convention (pitch, yaw, roll about X, Y, Z as Qt's Euler
    // angles); false the older fixed-axis turns X, then Y, then Z.
    static bool checkNewVersion(QString& version);
    // True when the version is empty or not newer than the running application (the file's last
    // part is not compared).
    static bool compareVersion(QString& version);
    // The attitude that an older file's Rotation (turns about X, then Y, then Z) describes.
    static QQuaternion oldRotation(const QVector3D& angles);

private:
    bool readToEndElement(const QString& name);
    void parseMetaData() {}
    void parseResource();
    void parseModels();
    void parseModel();
    void parseMeshes(KivoModelData* mesh);
    void parseMesh(KivoModelData* mesh);
    void parseVertexes(KivoModelData* mesh);
    QVector3D parseVertex() { return parseAttr3D(); }
    void parseTriangles(KivoModelData* mesh);
    std::array<unsigned int, 3> parseTriangle();
    QVector<KivoDB::KivoModelInstanceWithSupports> parseObjects();
    KivoDB::KivoModelInstanceWithSupports parseObject();
    void parseTransform(KivoModelInstance* instance);
    QVector3D parseTranslation();
    QVector3D parseRotation();
    QVector3D parseScale() { return parseAttr3D(); }
    QVector3D parseAttr3D();

    // The Supports element of Resource: supports of no model, numbered on their own.
    void parseDetachedSupports();

    // Slice segments.
    void parseSlice();
    std::pair<QVector<SliceSegment>, int> parseSegments();
    std::pair<QVector<SliceSegment>, int> parseNewSegments();
    KivoSceneExporter::SliceOldSegment parseSegment();
    SliceSegment parseNewSegment();

    QXmlStreamReader m_reader;
    KivoProgressHandler* m_progressHandler = nullptr;
    int m_readCounter = 0;
    qint64 m_documentSize = 0;
    QString m_refusal;
    // The arrays of the model being read, as handed to its mesh.
    QSharedPointer<QVector<QVector3D>> m_meshVertices;
    QSharedPointer<QVector<unsigned int>> m_meshIndices;
    QVector<KivoSceneModelRecord> m_models;
    QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> m_detachedSupports;
    QVector<SliceSegment> m_segments;
    int m_selectedSegment = -1;
    bool m_newVersion = true;

    // The support records of the object being read.
    KivoSceneSupportReader m_supports;

    const std::atomic<bool>* m_cancelFlag = nullptr;
    static QString kivoFileFromAppVersion;
};
