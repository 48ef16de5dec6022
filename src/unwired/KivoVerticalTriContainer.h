/*
 * Collects triangle pointers in a list and does not delete them.
 */
#pragma once
#include <QVector>

class KivoTriangle3D;

class KivoVerticalTriContainer
{
public:
    KivoVerticalTriContainer() { triangles.clear(); }

    QVector<KivoTriangle3D*> triangles;
};
