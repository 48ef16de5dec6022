#pragma once
// Three doubles, the out-parameter type of KivoMatrixd::decompose.
class KivoVec3d
{
public:
    KivoVec3d() = default;
    KivoVec3d(double x, double y, double z)
        : X(x)
        , Y(y)
        , Z(z)
    {
    }

    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};
