#pragma once
#include <clipper.hpp>

#include <QList>

// One part of a layer: its outline first, then the holes directly inside that outline, as
// Clipper paths in units of 0.01 mm.
using PolygonsPart = QList<ClipperLib::Path>;
