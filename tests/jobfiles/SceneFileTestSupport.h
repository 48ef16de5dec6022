#pragma once
// Small scenes for the project file tests: meshes from the shared fixtures under placed models,
// documents written to and read from memory, and hand-made archives.
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoSceneExporter.h"
#include "KivoSceneImporter.h"
#include "KivoSceneWriteInfo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <atomic>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace SceneFileTest {

inline QSharedPointer<KivoModelData> makeMesh(const KivoTest::Meshes::IndexedMesh& m)
{
    QSharedPointer<KivoModelData> mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(m.vertices));
    mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(m.indices));
    return mesh;
}

inline KivoDB::KivoModelInstanceWithSupports place(const QSharedPointer<KivoModelData>& mesh, const QString& source,
                                                   const QVector3D& position = {})
{
    KivoDB::KivoModelInstanceWithSupports record;
    record.instance = QSharedPointer<KivoModelInstance>::create();
    record.instance->addChild(mesh);
    record.instance->setValueUnit(QStringLiteral("millimeter"));
    record.instance->setPosition(position);
    record.sourcePath = source;
    return record;
}

// Sets the application version the writer stamps for the life of the object.
struct AppVersion
{
    explicit AppVersion(const QString& version)
        : saved(QCoreApplication::applicationVersion())
    {
        QCoreApplication::setApplicationVersion(version);
    }
    ~AppVersion() { QCoreApplication::setApplicationVersion(saved); }
    QString saved;
};

// A stand-in for a project the user saved before: a save that fails must leave these bytes.
inline bool putOldProject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write("old project") == 11;
}

inline QByteArray writeToBytes(const KivoDB::KivoSceneWriteInfo& info)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    KivoSceneExporter exporter;
    exporter.writeDocument(&buffer, info);
    return buffer.data();
}

// `cancel` (may be null) is the reader's cancel flag.
inline KivoSceneReadResult readBytes(const QByteArray& xml, const std::atomic<bool>* cancel = nullptr)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    KivoSceneImporter reader;
    reader.setCancelFlag(cancel);
    return reader.readDocument(&buffer, xml.size());
}

// The status a read throws, or -1 when it succeeds.
inline int readStatus(const QString& path)
{
    try {
        KivoSceneImporter reader;
        reader.readScene(path);
    } catch (KivoModelLoader::LoaderStatus status) {
        return int(status);
    }
    return -1;
}

inline int readBytesStatus(const QByteArray& xml, const std::atomic<bool>* cancel = nullptr)
{
    try {
        readBytes(xml, cancel);
    } catch (KivoModelLoader::LoaderStatus status) {
        return int(status);
    }
    return -1;
}

inline bool writeArchive(const QString& path, const QString& entryName, const QByteArray& content)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName), nullptr, 0, Z_DEFLATED, 1))
        return false;
    entry.write(content);
    entry.close();
    zip.close();
    return zip.getZipError() == 0;
}

// One mesh, one placed model: the frame every crafted document below starts from.
inline QByteArray document(const QByteArray& vertexes, const QByteArray& triangles, const QByteArray& object,
                           const QByteArray& version = "2.4.1.318", const QByteArray& slice = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene Version=\"" + version
        + "\"><Metadata/><Resource><Models><Model name=\"m.stl\"><Meshes><Mesh><Vertexes>" + vertexes
        + "</Vertexes><Triangles>" + triangles + "</Triangles></Mesh></Meshes><Objects>" + object
        + "</Objects></Model></Models><Slice>" + slice + "</Slice></Resource></Scene>\n";
}

inline QByteArray triangleVertexes()
{
    return "<Vertex x=\"0\" y=\"0\" z=\"0\"/><Vertex x=\"1\" y=\"0\" z=\"0\"/><Vertex x=\"0\" y=\"1\" z=\"0\"/>";
}

inline QByteArray oneTriangle()
{
    return "<Triangle v1=\"0\" v2=\"1\" v3=\"2\"/>";
}

inline QByteArray plainObject(const QByteArray& inner = "")
{
    return "<Object><Unit>millimeter</Unit><Mirror>0</Mirror><Transform><Translation x=\"0\" y=\"0\" z=\"0\"/>"
           "<Rotation x=\"0\" y=\"0\" z=\"0\"/><Scale x=\"1\" y=\"1\" z=\"1\"/></Transform>"
        + inner + "</Object>";
}

} // namespace SceneFileTest
