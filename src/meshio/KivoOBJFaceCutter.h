#pragma once
// Cuts one polygon face of an OBJ file into triangles: a quad along the diagonal an angle test
// picks, a larger polygon by ear clipping in the plane of its Newell normal, and one of more than
// kMaxJaggedCorners corners by KivoPolygonTriangulator's sweep, or as a fan from its last corner
// when the sweep refuses it and that fan covers it once. It counts how each face was cut; the
// parser counts the faces it leaves out.
#include <QVector>
#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <vector>

class KivoReadControl;

class KivoOBJFaceCutter
{
public:
    // The most corners of a face that goes through the ear search: its cost grows with the square
    // of the corners on a jagged face.
    static constexpr std::size_t kMaxJaggedCorners = 4096;

    explicit KivoOBJFaceCutter(const KivoReadControl& control);

    // Clears the counters, before a triangulation.
    void reset();
    // Appends the two triangles of the quad `f`.
    void cutQuad(const quint32* f, const QVector<QVector3D>& vertices, QVector<unsigned int>& out) const;
    // Appends the triangles of the face `f` of `m` corners. False, with nothing appended, for a
    // face over kMaxJaggedCorners that no fan from its last corner cuts. Polls the cancel flag.
    bool clipEars(const quint32* f, std::size_t m, const QVector<QVector3D>& vertices, QVector<unsigned int>& out);

    std::size_t fannedFaces() const { return m_fannedFaces; }
    std::size_t sweptFaces() const { return m_sweptFaces; }
    std::uint64_t insideTests() const { return m_insideTests; }

private:
    const KivoReadControl& m_control;
    int m_earFailures = 0;
    std::size_t m_fannedFaces = 0;
    std::size_t m_sweptFaces = 0;
    std::vector<std::uint32_t> m_cut; // the sweep's triangles of one face, reused
    std::uint64_t m_insideTests = 0;
};
