#pragma once
// Operator of TriangleIndexFunctor that numbers the triangles by colour for face-id picking:
// triangle t is red t mod 256, green (t / 256) mod 256, blue (t / 65536) mod 256 over 255,
// alpha 1, once per corner. Only the low 24 bits of the number are encoded.
#include <QVector>
#include <QVector4D>

class KivoGeneratePickColorFunctor
{
public:
    QVector<QVector4D>* outColors = nullptr;
    int triangleCount = 0;

    static QVector4D colorOf(int triangle)
    {
        // Divided in double and then narrowed, as QColor's F accessors do.
        const auto t = static_cast<unsigned int>(triangle);
        return QVector4D(static_cast<float>((t & 0xFFu) / 255.0), static_cast<float>(((t >> 8) & 0xFFu) / 255.0),
                         static_cast<float>(((t >> 16) & 0xFFu) / 255.0), 1.0f);
    }

    void operator()(unsigned int, unsigned int, unsigned int)
    {
        const QVector4D color = colorOf(triangleCount);
        outColors->append(color);
        outColors->append(color);
        outColors->append(color);
        ++triangleCount;
    }
};
