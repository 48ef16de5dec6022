#pragma once
// The triangle mesh of one support part, in the part's own unit-sized frame: centred on its
// bounding box with the part's axis along local Z; the node above it places, turns and scales
// it. A mesh is filled once (from a part STL or by a procedural builder), every fill ending with
// finishMesh(), and may then be shared by many nodes. It uploads its three vertex buffers at its
// first draw and never again, so its arrays must not change after that: a part whose geometry
// changes gets a new mesh. Filling touches no GL state and may run on any thread.
#include "HalfEdge.h"
#include "KivoBoundingBoxf.h"
#include "KivoDrawable.h"

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <vector>

class PrimitiveFunctor;
class PrimitiveIndexFunctor;

class KivoSupportData : public KivoDrawable, protected QOpenGLFunctions
{
public:
    KivoSupportData();
    ~KivoSupportData() override;
    KivoSupportData(const KivoSupportData&) = delete;
    KivoSupportData& operator=(const KivoSupportData&) = delete;

    // The setters share the given array (releasing the previous one) and leave the box and the
    // buffers as they are.
    void setVertexArray(QSharedPointer<QVector<QVector3D>> vertices);
    // One unit normal per triangle corner.
    void setNormalArray(QSharedPointer<QVector<QVector3D>> normals) { m_normals = std::move(normals); }
    // Three vertex indices per triangle.
    void setIndiceArray(QSharedPointer<QVector<unsigned int>> indices) { m_indices = std::move(indices); }
    // One face-id colour per triangle corner.
    void setColorArray(QSharedPointer<QVector<QVector4D>> colors) { m_colors = std::move(colors); }
    void setHalfEdges(const QSharedPointer<std::vector<HalfEdge>>& halfEdges) { m_halfEdges = halfEdges; }

    // Null when unset.
    QVector<QVector3D>* getVertexArray() { return m_vertices.data(); }
    const QVector<QVector3D>* getVertexArray() const { return m_vertices.data(); }
    QVector<QVector3D>* getNormalArray() { return m_normals.data(); }
    const QVector<QVector3D>* getNormalArray() const { return m_normals.data(); }
    QVector<unsigned int>* getIndexArray() { return m_indices.data(); }
    const QVector<unsigned int>* getIndexArray() const { return m_indices.data(); }
    QVector<QVector4D>* getColorArray() { return m_colors.data(); }
    const QVector<QVector4D>* getColorArray() const { return m_colors.data(); }
    std::vector<HalfEdge>* getHalfEdges() const { return m_halfEdges.data(); }

    // Hands a triangle functor the vertices, then the indices as GL_TRIANGLES; nothing unless
    // both arrays are set and non-empty.
    void accept(PrimitiveFunctor& functor) const;
    void accept(PrimitiveIndexFunctor& functor) const;
    // The scene-graph entry: mask test, node path, apply(KivoSupportData&).
    void accept(KivoNodeVistor& visitor) override;
    // Calls apply(KivoSupportData&) directly, without mask test or node path.
    void accept(KivoNodeVistor* visitor);

    // Widens the stored box by every vertex (it is never reset).
    void genBoundBox();
    // Centres the vertices and the stored box on the box centre; nothing without vertices.
    void correctVertexArray();
    const KivoBoundingBoxf& getOwnBoundBox() const { return m_box; }
    // The vertices mapped through the matrix; the empty box without a vertex array.
    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override;

    // The common last stage of every fill, on the raw vertex and index arrays already set: weld
    // within 1e-5, centre, per-corner pick colours, per-corner face normals, half edges.
    void finishMesh();

    // Reads a binary STL into the target and finishes it; false (target untouched, the reason
    // on the debug log) when the file cannot be read, is shorter than its triangle count needs
    // or ends inside a record. Records after the counted ones become triangles too.
    static bool initDataFromStl(KivoSupportData* target, const QString& path);
    // Builds the mesh's three vertex buffers in the current context.
    static void formDrawBuffer(KivoSupportData* mesh);

    // Uploads at the first call, then feeds "a_position", "a_normal" and "a_color" where the
    // render info's program has them and draws. Nothing at all without a vertex array.
    void draw(KivoRenderInfo& renderInfo) override;
    bool isUploaded() const { return m_uploaded; }

private:
    QSharedPointer<QVector<QVector3D>> m_vertices;
    QSharedPointer<QVector<QVector3D>> m_normals;
    QSharedPointer<QVector<unsigned int>> m_indices;
    QSharedPointer<QVector<QVector4D>> m_colors;
    QSharedPointer<std::vector<HalfEdge>> m_halfEdges;
    QSharedPointer<QOpenGLBuffer> m_positionBuffer;
    QSharedPointer<QOpenGLBuffer> m_normalBuffer;
    QSharedPointer<QOpenGLBuffer> m_colorBuffer;
    KivoBoundingBoxf m_box;
    bool m_uploaded = false;
    // Entries uploaded per buffer: a draw never reads past what a buffer holds.
    int m_positionCount = 0;
    int m_normalCount = 0;
    int m_colorCount = 0;
};
