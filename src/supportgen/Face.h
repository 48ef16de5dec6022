#pragma once
// One triangle of a model as seen from a hang point: its entry in the face array, its corners in
// world coordinates (the hang vertex first, then the two others in triangle order), their vertex
// indices in the same order and its unit normal. Held by QSharedPointer.
#include <QVector3D>

class Face
{
public:
    // True when every corner index of `other` is one of this face's corner indices: the same
    // triangle whichever corner comes first.
    bool sameTriangle(const Face& other) const
    {
        for (int i = 0; i < 3; ++i) {
            const int v = other.cornerIndex[i];
            if (v != cornerIndex[0] && v != cornerIndex[1] && v != cornerIndex[2])
                return false;
        }
        return true;
    }

    int firstHalfEdge = -1;
    QVector3D corner[3];
    int cornerIndex[3] = {-1, -1, -1};
    QVector3D normal;
};
