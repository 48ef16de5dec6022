#pragma once
// The layer preview's models drawn a band of heights at a time. A step of the 3D page draws the
// models between two heights over a kept scene, and the clip planes cut away the rest; under a
// software renderer every triangle sent pays for its trip through them, some 50 ms for a model of
// a million triangles whatever the band. So each mesh's triangles are ordered once by the height
// of their lowest corner on the plate, in classes of height (a triangle of class k spans at most
// 2^k buckets), and a band draws, per class, the run of triangles whose lowest corner lies between
// the band's floor less the class's span and its top: every triangle that reaches into the band,
// and few besides. The clip planes still cut what is drawn, so the frame is what drawing every
// triangle gives; only the order of triangles that meet at one depth may differ.
//
// Cost: building an index is a counting sort, linear in the triangles (a few tens of ms for a
// million), done the first time a mesh is drawn under a band and again when its instance moves;
// its element buffer holds three indices a triangle. A band then costs a draw call per class.
//
// GUI thread, with the page's context current for drawTriangles and release().
#include "IKivoMeshTriangleFilter.h"

#include <QMatrix4x4>
#include <QOpenGLBuffer>

#include <QVector3D>
#include <QVector>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class KivoTriangleBands : public IKivoMeshTriangleFilter
{
public:
    // One mesh's triangles by height, from each triangle's lowest and highest corner; of() takes
    // them from the mesh's arrays (three indices a triangle) placed on the plate by `toPlate`.
    class Index
    {
    public:
        Index(const std::vector<float>& lowest, const std::vector<float>& highest);
        static Index of(const QVector<QVector3D>& vertices, const QVector<unsigned int>& indices,
                        const QMatrix4x4& toPlate);
        // Runs (first, count) of the ordered triangles that hold every triangle reaching into
        // [from, to].
        std::vector<std::pair<int, int>> runs(float from, float to) const;
        // The mesh's triangle numbers, ordered.
        const std::vector<unsigned int>& order() const { return m_order; }

    private:
        int bucketOf(float z) const;
        float m_low = 0.0f;
        float m_bucket = 1.0f;
        int m_buckets = 1;
        int m_classes = 1;
        std::vector<unsigned int> m_order;
        // Where each (class, bucket) starts in the order, one more at the end.
        std::vector<int> m_start;
    };

    KivoTriangleBands() = default;
    ~KivoTriangleBands() override;
    KivoTriangleBands(const KivoTriangleBands&) = delete;
    KivoTriangleBands& operator=(const KivoTriangleBands&) = delete;

    // The heights the next draws keep to: every triangle reaching into [from, to].
    void setBand(float from, float to)
    {
        m_from = from;
        m_to = to;
    }
    bool drawTriangles(const KivoModelInstance* instance, const KivoModelData& mesh, int vertices) override;
    // Triangles sent by the draws so far.
    long long trianglesDrawn() const { return m_trianglesDrawn; }
    // Triangles a draw of [from, to] would send, over the meshes drawn since the last release();
    // -1 before any was.
    long long trianglesIn(float from, float to) const;
    // Forgets every index and its buffer; with the context current when buffers were made.
    void release();

private:
    struct Entry
    {
        const KivoModelData* mesh = nullptr;
        QMatrix4x4 toPlate;
        int triangles = 0;
        std::unique_ptr<Index> index;
        QOpenGLBuffer elements{QOpenGLBuffer::IndexBuffer};
    };
    std::unordered_map<const KivoModelInstance*, std::unique_ptr<Entry>> m_entries;
    float m_from = 0.0f;
    float m_to = 0.0f;
    long long m_trianglesDrawn = 0;
};
