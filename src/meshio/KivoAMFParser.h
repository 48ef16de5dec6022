#pragma once
// Reads an AMF file, plain XML or a ZIP archive whose first entry is the XML, and flattens its
// objects and constellations into one triangle soup. Coordinates are kept as read; the unit is
// only reported.
#include "KivoEmissionCost.h"
#include "KivoRawMesh.h"
#include "KivoReadControl.h"
#include "KivoXmlPullReader.h"

#include <QMatrix4x4>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

class KivoXmlNavigator;
class QIODevice;

class KivoAMFParser
{
public:
    struct Mesh
    {
        QVector<QVector3D> vertices;
        // Each volume: three indices per triangle into this mesh's vertices. The array type of
        // the mesh's index array, so a lone volume can be handed over without a copy.
        std::vector<QVector<unsigned int>> volumes;
    };
    struct Object
    {
        std::vector<Mesh> meshes;
    };
    struct Instance
    {
        quint32 objectId = 0xFFFFFFFFu;
        QMatrix4x4 transform; // translate, then rotate about z, y and x (a point turns about x first)
    };
    struct Constellation
    {
        std::vector<Instance> instances;
    };
    // One entry of the id table: an object or a constellation, which share one id space.
    struct Model
    {
        QSharedPointer<Constellation> constellation;
        QSharedPointer<Object> object;
        quint32 id = 0xFFFFFFFFu;
    };

    explicit KivoAMFParser(const KivoReadControl& control);
    ~KivoAMFParser();

    // Throws KivoMeshReadStatus: Unreadable when the file or its first archive entry cannot be
    // opened, the archive is empty, the output would be too large or nested too deeply, or
    // every triangle names a vertex its mesh lacks; Cancelled. XML errors end the parse with
    // what was read before them. The device is closed on every way out.
    KivoRawMesh read(QIODevice& file);

    // Parses an open device holding the XML; `size` is its byte size.
    KivoRawMesh parseAMFFile(QIODevice& device, qint64 size);

private:
    Model parseObject();
    void parseMesh(Mesh& mesh);
    void parseVertices(Mesh& mesh);
    QVector3D parseCoordinates();
    void parseVolume(Mesh& mesh);
    Model parseConstellation();
    Instance parseInstance();
    void parseModel(QVector<QVector3D>& vertices, QVector<unsigned int>& indices, const Model& entry,
                    const QMatrix4x4& matrix, int depth);
    // When the document is one object of one mesh with one volume, moves its arrays into the
    // output instead of copying them (tens of megabytes of fresh pages for a dense mesh) and
    // returns true; false, with nothing touched, for every other document.
    bool takeLoneMesh(QVector<QVector3D>& vertices, QVector<unsigned int>& indices);
    // Counts what parseModel(entry) will emit and refuses the file when the total passes the
    // limits, before anything of the entry is emitted.
    void countBeforeEmitting(const Model& entry);
    KivoEmissionCost countModel(const Model& entry, int depth, int& lowestCut);
    float elementFloat();
    quint32 elementIndex();
    quint32 idAttribute(std::string_view name) const;

    const KivoReadControl& m_control;
    KivoXmlPullReader m_xml;
    std::unique_ptr<KivoXmlNavigator> m_nav;
    std::map<quint32, Model> m_models;
    std::vector<quint32> m_path; // constellations being assembled, innermost last
    std::set<quint32> m_reached; // entries assembled at least once
    qint64 m_documentSize = 0;
    qint64 m_parsedVertices = 0;
    qint64 m_parsedTriangles = 0;
    qint64 m_placements = 0;
    qint64 m_droppedTriangles = 0;
    std::map<quint32, KivoEmissionCost> m_costs; // counts that hold wherever the entry is placed
    KivoEmissionCost m_emitted;
    qint64 m_countSteps = 0;
};
