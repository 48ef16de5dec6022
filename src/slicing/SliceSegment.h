#pragma once
// One slice segment: a range of layers printed with its own parameters. Its fields come with
// the slicing engine; for now only the record exists, so projects can carry a list of them.
#include <QMetaType>

struct SliceSegment
{
};

Q_DECLARE_METATYPE(SliceSegment)
