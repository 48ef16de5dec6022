#pragma once
// Reads an STL file, ASCII or binary (decided by content), into a triangle soup: every facet
// corner becomes a vertex of its own, so n facets give 3n vertices and the indices 0 .. 3n-1.
// The stored facet normals are not used; the loader welds and builds normals afterwards.
#include "KivoRawMesh.h"
#include "KivoReadControl.h"

class QIODevice;

class KivoSTLParser
{
public:
    explicit KivoSTLParser(const KivoReadControl& control);

    // ASCII when the word "facet" (any case) is among the first 50 words; otherwise binary when
    // the size is 84 + 50 x the facet count at byte 80; otherwise refused. A binary facet with two
    // bitwise equal (finite) corners is left out as it is read and counted in droppedDegenerate,
    // so memory follows what is kept, never the header's count. Throws KivoMeshReadStatus:
    // Unreadable (not openable, not recognised, a broken binary facet, too large, every facet
    // collapsed or not finite) or Cancelled. The device is closed on every way out.
    KivoRawMesh read(QIODevice& file);

    // The steps of read, public for tests; each opens and closes the device itself.
    bool isASCII(QIODevice& file);
    bool isBinary(QIODevice& file);
    // A binary header whose triangle count needs more bytes than the file has.
    bool isCutShortBinary(QIODevice& file);
    KivoRawMesh loadASCIIFile(QIODevice& file);
    KivoRawMesh loadBinaryFile(QIODevice& file);

    // Size in bytes noted by isASCII or isBinary.
    qint64 fileSize() const { return m_fileSize; }

private:
    bool openForReading(QIODevice& file, bool throwOnFailure);
    void reportPosition(qint64 position) const;

    const KivoReadControl& m_control;
    qint64 m_fileSize = 0;
    // Whether the last binary read met a coordinate that is not finite.
    bool m_binaryNonFinite = false;
    // Facets the last binary read left out for two bitwise equal corners.
    qint64 m_droppedDegenerate = 0;
};
