#pragma once
// Reads the geometric vertices ("v") and faces ("f") of a Wavefront OBJ file; every other kind of
// line is ignored. Quads are cut along the diagonal an angle test picks, larger polygons by ear
// clipping in the plane of their Newell normal; a face of more than kMaxJaggedCorners corners is
// cut by a sweep in O(n log n) when it is a simple polygon, else as a fan from its last corner
// when that fan covers it once, and left out otherwise. Afterwards fourteen extreme vertices vote on whether the surface faces
// outward, and an inward mesh gets every triangle reversed.
#include "KivoOBJFaceCutter.h"
#include "KivoRawMesh.h"
#include "KivoReadControl.h"

#include <QVector>
#include <QVector3D>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KivoTextScanner;
class QIODevice;

class KivoOBJParser
{
public:
    // Corner value of a face index that names no vertex (zero before any index, out of range).
    static constexpr quint32 kNoVertex = 0xFFFFFFFFu;
    // The most corners of a face that goes through the ear search. Its cost grows with the square
    // of the corners on a jagged face (20,000 took seconds, a 100,000-corner star forty), so a
    // larger face is cut by KivoPolygonTriangulator's sweep instead; one that is no simple polygon
    // is cut as a fan from its last corner when the fan fits it, and any other is left out, logged
    // with its number, and counted in droppedFaces; the rest of the file still loads.
    static constexpr std::size_t kMaxJaggedCorners = KivoOBJFaceCutter::kMaxJaggedCorners;
    // The most corners of one face and the most bytes of one logical line (continued lines
    // together). Past either the file is refused before the line is held in memory, and a line is
    // read no further than its bound: a line of any length costs at most that much reading. A
    // million corners is far beyond any model's face, 64 MiB beyond any such face's line.
    static constexpr std::size_t kMaxFaceCorners = std::size_t(1) << 20;
    static constexpr qint64 kMaxLineBytes = qint64(64) << 20;

    // The faces of a file in file order, each a run of 0-based vertex indices.
    struct FaceList
    {
        // The triangle list itself when every face is a usable triangle: then it is handed over.
        QVector<quint32> corners;
        // The faces before the first one that is no triangle take three corners each and need no
        // start of their own: a triangle mesh's starts would be written only to be thrown away.
        std::size_t leadingTriangles = 0;
        // First corner of each face after those; corners.size() ends the last.
        std::vector<std::size_t> starts;
        std::size_t size() const { return leadingTriangles + starts.size(); }
        std::size_t cornerCount(std::size_t face) const
        {
            if (face < leadingTriangles)
                return 3;
            face -= leadingTriangles;
            return (face + 1 < starts.size() ? starts[face + 1] : std::size_t(corners.size())) - starts[face];
        }
        const quint32* face(std::size_t face) const
        {
            return corners.data() + (face < leadingTriangles ? 3 * face : starts[face - leadingTriangles]);
        }
        // Records a face of `count` corners that begins at corner `first`, after every other.
        void add(std::size_t first, std::size_t count)
        {
            if (starts.empty() && count == 3 && first == 3 * leadingTriangles)
                ++leadingTriangles;
            else
                starts.push_back(first);
        }
    };

    explicit KivoOBJParser(const KivoReadControl& control);

    // Parse, triangulate, orientation vote. Throws KivoMeshReadStatus: Unreadable when the file
    // cannot be opened, is too large, or names faces of which none can be used; Cancelled. An
    // empty file or one without faces is not an error. The device is closed on every way out.
    KivoRawMesh read(QIODevice& file);

    // The steps of read, public for tests.
    // A file larger than one block (not a sequential device) is parsed a block at a time on two
    // threads, with the same result as the line-by-line walk; a logical line that does not fit
    // two blocks sends the whole file back to that walk.
    void loadOBJ(QIODevice& file, QVector<QVector3D>& vertices, FaceList& faces);
    // The block size of the two-thread parse; tests make it small, so that lines, continuations
    // and relative indices fall across block edges.
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 21;
    void setBlockBytes(std::size_t bytes) { m_blockBytes = bytes < 1 ? 1 : bytes; }
    // Whether the last loadOBJ took the two-thread parse to its end.
    bool parsedInBlocks() const { return m_parsedInBlocks; }
    void trianglateMesh(const FaceList& faces, const QVector<QVector3D>& vertices, QVector<unsigned int>& indices);
    // The unit vertex normals (the unweighted sum of the unit normals of the faces around each
    // vertex) of the `wanted` vertices, in their order; zero for -1 or a vertex without faces.
    static QVector<QVector3D> vertexNormals(const QVector<QVector3D>& vertices, const QVector<unsigned int>& indices,
                                            const QVector<int>& wanted);
    static bool flipNormalsOutside(const QVector<QVector3D>& vertices, QVector<unsigned int>& indices);
    static void flipMesh(QVector<unsigned int>& indices);

    // Faces of the last triangulation that gave no triangle although they had corners: one or
    // two corners, a corner that names no vertex, or a polygon over kMaxJaggedCorners that is
    // not simple and that no fan cuts.
    std::size_t droppedFaces() const { return std::size_t(m_lostFaces.total()); }
    // Faces of the last triangulation cut as a fan from their last corner without an ear search.
    std::size_t fannedFaces() const { return m_cutter.fannedFaces(); }
    // Faces of the last triangulation cut by the sweep without an ear search.
    std::size_t sweptFaces() const { return m_cutter.sweptFaces(); }
    // Corners the ear search of the last triangulation tested against a candidate ear: the work
    // that grows with the square of a jagged face's corners.
    std::uint64_t insideTests() const { return m_cutter.insideTests(); }

private:
    // One block's lines parsed apart from the others: what does not depend on the blocks before
    // it (vertices, face sizes, the face index words as numbers) is found there; resolving the
    // indices, which needs the vertex count and the last index before the block, is left to the
    // ordered merge. A cache line of its own: the two threads grow their blocks side by side.
    struct alignas(64) Block
    {
        std::vector<QVector3D> vertices;
        std::vector<std::size_t> starts;   // within this block's corners
        std::vector<std::int64_t> corners; // encoded by encodeCorner
        void clear()
        {
            vertices.clear();
            starts.clear();
            corners.clear();
        }
    };
    bool loadInBlocks(QIODevice& file, QVector<QVector3D>& vertices, FaceList& faces);
    // A vertex or face line that needs no continuation into `block`, as parseBlock's word walk
    // takes it; false, with `block` unchanged, for every other line.
    static bool parseCommonLine(const char* begin, const char* end, Block& block);
    // False when the cancel flag was seen; runs on either thread.
    bool parseBlock(const char* begin, const char* end, Block& block) const;
    void mergeBlock(const Block& block, QVector<QVector3D>& vertices, FaceList& faces);
    quint32 resolveCorner(qint64 resolved, bool known);
    // The words of a line too long for the scanner's block that can change what the logical line
    // (`pending` before it) means, as (offset, length) into `text`; a final "\\" is kept. Polls
    // the cancel flag; refuses the file past kMaxFaceCorners or kMaxLineBytes.
    void readLongLine(KivoTextScanner& scanner, const std::vector<std::string>& pending, std::string& text,
                      std::vector<std::pair<quint32, quint32>>& spans) const;
    [[noreturn]] void refuseLongFace() const;
    [[noreturn]] void refuseLongLine() const;
    void interpretLine(const std::vector<std::string_view>& words, QVector<QVector3D>& vertices, FaceList& faces);
    // What trianglateMesh gives when every face is a triangle whose corners name vertices: the
    // corners themselves, taken over without a copy. False, with nothing changed, otherwise.
    bool takeTriangles(FaceList& faces, quint32 vertexCount, QVector<unsigned int>& indices);

    const KivoReadControl& m_control;
    qint64 m_fileSize = 0;
    qint64 m_previousIndex = 0;
    bool m_hasPrevious = false;
    KivoLostFaces m_lostFaces;
    KivoOBJFaceCutter m_cutter;
    std::size_t m_blockBytes = kBlockBytes;
    bool m_parsedInBlocks = false;
};
