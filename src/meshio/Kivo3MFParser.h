#pragma once
// Reads a 3MF package: finds the model part through the package relationships, reads the
// objects of its resources and turns every build item into transformed triangles of one
// triangle soup. Coordinates are kept as read; the unit is only reported.
#include "KivoEmissionCost.h"
#include "KivoRawMesh.h"
#include "KivoReadControl.h"
#include "KivoXmlPullReader.h"

#include <QMatrix4x4>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

class KivoXmlNavigator;
class QIODevice;
class QuaZip;

class Kivo3MFParser
{
public:
    // The relationship type of the 3D model part (the package's start part).
    static const QString kModelRelationshipType;

    struct Mesh
    {
        QSharedPointer<QVector<QVector3D>> vertices = QSharedPointer<QVector<QVector3D>>::create();
        // Three indices per triangle into this mesh's vertices.
        QSharedPointer<QVector<unsigned int>> indices = QSharedPointer<QVector<unsigned int>>::create();
    };
    struct Component
    {
        quint32 objectId = 0;
        QMatrix4x4 transform;
    };
    struct Object
    {
        quint32 id = 0xFFFFFFFFu;
        std::vector<Component> components;
        std::vector<Mesh> meshes;
    };

    explicit Kivo3MFParser(const KivoReadControl& control);
    ~Kivo3MFParser();

    // Throws KivoMeshReadStatus: Unreadable when the package or its model part cannot be
    // opened or found, a build item or component names an object that was never defined, a
    // component leads back to an object it is part of, the output would be too large, or every
    // triangle names a vertex its mesh lacks; Cancelled.
    // XML errors end the parse with the builds completed before them. A model part without a
    // build gives no arrays (null pointers). The device is closed on every way out.
    KivoRawMesh read(QIODevice& file);

    // The 12 numbers m00 m01 m02 m10 m11 m12 m20 m21 m22 m30 m31 m32 of a transform attribute
    // as a matrix for column vectors, (m30, m31, m32) the translation; the identity unless the
    // text holds exactly 12 numbers.
    static QMatrix4x4 parseTransform(std::string_view text);

private:
    QString getModelFile(QuaZip& zip);
    QString parseRelationships(QIODevice& relationships);
    void parseObject();
    void parseMesh(Mesh& mesh);
    void parseVertices(Mesh& mesh);
    void parseTriangles(Mesh& mesh);
    void parseComponents(Object& object);
    void parseBuild(KivoRawMesh& out);
    // What loadObject gives for a single placement of a mesh object without components and
    // without a transform, every triangle usable: the object's own arrays, not a copy. False,
    // with nothing changed, otherwise.
    bool takeWholeMesh(quint32 id, KivoRawMesh& out);
    void loadObject(quint32 id, const QMatrix4x4& matrix, QVector<QVector3D>& vertices, QVector<unsigned int>& indices,
                    int depth);
    // What loadObject(id) at `depth` will emit, walking the tree as it does; refuses the file
    // when a component leads back to an object above it.
    KivoEmissionCost countObject(quint32 id, int depth);

    const KivoReadControl& m_control;
    KivoXmlPullReader m_xml;
    std::unique_ptr<KivoXmlNavigator> m_nav;
    std::map<quint32, Object> m_objects;
    std::set<quint32> m_passedOver; // ids of objects of a type that is not read
    std::vector<quint32> m_path;    // objects being counted, innermost last
    qint64 m_documentSize = 0;
    qint64 m_parsedVertices = 0;
    qint64 m_parsedTriangles = 0;
    qint64 m_placements = 0;
    qint64 m_droppedTriangles = 0;
    std::map<quint32, KivoEmissionCost> m_costs; // counts that hold wherever the object is placed
    KivoEmissionCost m_emitted;                  // what the build items counted so far emit
    qint64 m_countSteps = 0;
};
