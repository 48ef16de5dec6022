#pragma once
// A real scan left open, for the slicer: the scanned Stanford bunny that the Debian package
// glmark2-data installs (/usr/share/glmark2/models/bunny.obj, 69,666 triangles, closed), stood
// upright at 60 mm, its base cut away by two slanted planes that meet under it, and a few faces
// near the base taken out. Planes through the band of the cut see the open rims of the base and of
// the small holes side by side: several gaps of comparable width on one plane, so that some ends
// can be paired with more than one start.
//
// Its repaired twin is the solid the cut leaves: the whole scan's sections inside the band the two
// planes keep. A repair by fans from the rim's centre (filled) fits a hole with a flat rim only.
#include "KivoMeshFixtures.h"

#include <QPolygonF>
#include <QString>
#include <QVector3D>

#include <functional>

namespace KivoTest::OpenScan {

// The file the scan is read from; scripts/setup installs it.
extern const char* const kBunnyFile;

// The bunny as the file holds it, turned z up, scaled to 60 mm, centred on x = y = 0 and set down
// on z = 0. Empty when the file cannot be read.
Meshes::IndexedMesh scannedBunny();

// The triangles of a plain OBJ file (its polygons cut into fans), corners at one position shared,
// as the file places them. Empty when the file cannot be read.
Meshes::IndexedMesh objFile(const QString& path);

// The part of `m` where `side` is at least 0 (a plane's signed distance), triangles cut along the
// plane; the cut is left open. Vertices of a cut edge are shared by both triangles of the edge.
Meshes::IndexedMesh keptAbove(const Meshes::IndexedMesh& m, const std::function<double(const QVector3D&)>& side);

// `m` without the triangles whose centre `drop` accepts; vertices stay.
Meshes::IndexedMesh withoutTriangles(const Meshes::IndexedMesh& m, const std::function<bool(const QVector3D&)>& drop);

// Moved so that its lowest vertex lies on z = 0.
Meshes::IndexedMesh setDown(Meshes::IndexedMesh m);

// Every hole of `m` closed by a fan from the centre of its rim.
Meshes::IndexedMesh filled(Meshes::IndexedMesh m);

// The open scan described above, standing on z = 0, with what a repair would restore.
constexpr float kEarHoleRadius = 2.5f;
struct CutScan
{
    Meshes::IndexedMesh open;
    // The whole scan, moved down with the open one: below z = 0 it reaches where the cut took it.
    Meshes::IndexedMesh whole;
    // How far the cut scan was moved down to stand on z = 0, mm.
    double drop = 0.0;
    // The faces within kEarHoleRadius of this point (where the open scan stands) are taken out of
    // an ear, on both its sides.
    QVector3D earHole;

    // The part of the plane at `z` that the two cuts keep (x up to a line across the plane): the
    // repaired scan's section at z is the whole scan's section inside it.
    QPolygonF kept(double z) const;
};
CutScan cutScan();

// The scan left open at its base as scans come: the bunny standing upright (scannedBunny) with
// every triangle that has a corner less than `cut` (a share of its height) above its lowest point
// taken away, standing on z = 0. The base is hollow, so the rim left is ragged and not flat: the
// planes of the lowest layers cross it at points that no flat cut would join. Empty when the file
// cannot be read.
Meshes::IndexedMesh openBase(float cut = 0.02f);

} // namespace KivoTest::OpenScan
