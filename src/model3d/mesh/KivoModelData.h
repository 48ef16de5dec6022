#pragma once
// The triangle mesh of one model, a drawable hung below the placed models that show it; copies
// of a model share one mesh. Every array is held by shared pointer so it can be handed to a job
// or replaced as a whole without copying; the getters return plain pointers into the stored
// arrays (null when none is set), which callers may edit in place.
//
// Triangle k: corners index[3k..3k+2]; normals and colours entries 3k..3k+2; half edge 3k+d is
// corner d (as the loader builds it); face k holds the number of its first half edge, the only
// link that still holds after a repair.
#include "FacetTri.h"
#include "HalfEdge.h"
#include "KivoBoundingBoxf.h"
#include "KivoDrawable.h"

#include <QMultiMap>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QVector3D>
#include <QVector4D>

#include <vector>

class PrimitiveFunctor;
class PrimitiveIndexFunctor;

class KivoModelData : public KivoDrawable, protected QOpenGLFunctions
{
public:
    KivoModelData();
    ~KivoModelData() override;
    KivoModelData(const KivoModelData&) = delete;
    KivoModelData& operator=(const KivoModelData&) = delete;

    void setVertexArray(QSharedPointer<QVector<QVector3D>> vertices);
    QVector<QVector3D>* getVertexArray() { return m_vertices.data(); }
    const QVector<QVector3D>* getVertexArray() const { return m_vertices.data(); }
    // One normal per triangle corner.
    void setNormalArray(QSharedPointer<QVector<QVector3D>> normals);
    QVector<QVector3D>* getNormalArray() { return m_normals.data(); }
    const QVector<QVector3D>* getNormalArray() const { return m_normals.data(); }
    // One face-id colour per triangle corner.
    void setColorArray(QSharedPointer<QVector<QVector4D>> colors);
    QVector<QVector4D>* getColorArray() { return m_colors.data(); }
    const QVector<QVector4D>* getColorArray() const { return m_colors.data(); }
    // Three vertex indices per triangle.
    void setIndiceArray(QSharedPointer<QVector<unsigned int>> indices);
    QVector<unsigned int>* getIndexArray() { return m_indices.data(); }
    const QVector<unsigned int>* getIndexArray() const { return m_indices.data(); }
    void setHalfEdgeArray(QSharedPointer<std::vector<HalfEdge>> halfEdges);
    std::vector<HalfEdge>* getHalfEdgeArray() { return m_halfEdges.data(); }
    const std::vector<HalfEdge>* getHalfEdgeArray() const { return m_halfEdges.data(); }
    // Mirrored instances use the same half edges: there is no separate array.
    std::vector<HalfEdge>* getMirrorHalfEdgeArray() { return m_halfEdges.data(); }
    const std::vector<HalfEdge>* getMirrorHalfEdgeArray() const { return m_halfEdges.data(); }
    void setFaceArray(QSharedPointer<std::vector<FacetTri>> faces);
    std::vector<FacetTri>* getFaceArray() { return m_faces.data(); }
    const std::vector<FacetTri>* getFaceArray() const { return m_faces.data(); }
    // First carrier of a directed edge -> every later half edge with the same directed edge.
    void setOverlapTriangle(QSharedPointer<QMultiMap<unsigned int, unsigned int>> overlap);
    QMultiMap<unsigned int, unsigned int>* getOverlapTriangle() { return m_overlap.data(); }
    const QMultiMap<unsigned int, unsigned int>* getOverlapTriangle() const { return m_overlap.data(); }

    // The shared pointers themselves, for handing an array on without copying it.
    QSharedPointer<QVector<QVector3D>> vertexArrayPointer() const { return m_vertices; }
    QSharedPointer<QVector<QVector3D>> normalArrayPointer() const { return m_normals; }
    QSharedPointer<QVector<QVector4D>> colorArrayPointer() const { return m_colors; }
    QSharedPointer<QVector<unsigned int>> indexArrayPointer() const { return m_indices; }
    QSharedPointer<std::vector<HalfEdge>> halfEdgeArrayPointer() const { return m_halfEdges; }
    QSharedPointer<std::vector<FacetTri>> faceArrayPointer() const { return m_faces; }
    QSharedPointer<QMultiMap<unsigned int, unsigned int>> overlapPointer() const { return m_overlap; }

    // Length unit of the coordinates as the reader found it ("millimeter", "inch", ...).
    void setValueUnit(const QString& unit) { m_unit = unit; }
    QString getValueUnit() const { return m_unit; }

    // Calls the visitor's apply(KivoModelData&) when the masks share a bit; the mesh does not
    // enter the visitor's node path.
    void accept(KivoNodeVistor& visitor) override;
    // Feed the triangles to a functor: setVertexArray, then drawElements(GL_TRIANGLES) over the
    // whole index array. Nothing unless both the vertex and the index array are non-empty. The
    // functor's ProcessStatus passes through.
    void accept(PrimitiveFunctor& functor) const;
    void accept(PrimitiveIndexFunctor& functor) const;

    // First call: uploads de-indexed positions, normals and colours into three vertex buffers
    // (never again: later edits of the arrays do not reach them). Every call: feeds "a_position",
    // "a_normal" and "a_color" where the render info's program has them and draws the triangles
    // with one non-indexed call. Needs a current OpenGL context; sets no uniform.
    void draw(KivoRenderInfo& renderInfo) override;
    bool isUploaded() const { return m_uploaded; }

    // Box of the vertices each mapped through the matrix (projectively); the stored box is not
    // used. The empty box for a mesh without vertices.
    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override;

    // Widens the stored own box by every vertex; it is never reset, so it only grows.
    void genBoundBox();
    // The stored own box (empty until genBoundBox).
    const KivoBoundingBoxf& getOwnBoundBox() const { return m_ownBox; }
    // Centres the vertices (and the own box) on the origin; nothing without vertices.
    void correctVertexArray();

    // Writes the half edges ("vertex next twin" per line) to topo1.txt and topo2.txt in the
    // current folder; a debugging aid.
    void generateMirrorStruct() const;

private:
    QSharedPointer<QVector<QVector3D>> m_vertices;
    QSharedPointer<QVector<QVector3D>> m_normals;
    QSharedPointer<QVector<QVector4D>> m_colors;
    QSharedPointer<QVector<unsigned int>> m_indices;
    QSharedPointer<std::vector<HalfEdge>> m_halfEdges;
    QSharedPointer<std::vector<FacetTri>> m_faces;
    QSharedPointer<QMultiMap<unsigned int, unsigned int>> m_overlap;
    KivoBoundingBoxf m_ownBox;
    QOpenGLBuffer m_positionBuffer;
    QOpenGLBuffer m_normalBuffer;
    QOpenGLBuffer m_colorBuffer;
    bool m_uploaded = false;
    // Entries uploaded per buffer: a draw never reads past what a buffer holds.
    int m_positionCount = 0;
    int m_normalCount = 0;
    int m_colorCount = 0;
    QString m_unit;
};
