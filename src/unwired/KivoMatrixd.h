#pragma once
// A 4 x 4 matrix of doubles, element (row, column), row-major in memory. Points are row vectors
// multiplied from the left, so a transform's translation sits in row 3.
#include "KivoVec3d.h"

#include <QQuaternion>

class KivoMatrixd
{
public:
    KivoMatrixd() { makeIdentity(); }
    // The 16 values in row order, row 0 first.
    KivoMatrixd(double a00, double a01, double a02, double a03, double a10, double a11, double a12, double a13,
                double a20, double a21, double a22, double a23, double a30, double a31, double a32, double a33);
    KivoMatrixd(const KivoMatrixd&) = default;
    KivoMatrixd& operator=(const KivoMatrixd&) = default;

    void set(const double* values);
    void set(double a00, double a01, double a02, double a03, double a10, double a11, double a12, double a13, double a20,
             double a21, double a22, double a23, double a30, double a31, double a32, double a33);

    double& operator()(int row, int column) { return m_mat[row][column]; }
    double operator()(int row, int column) const { return m_mat[row][column]; }
    const double* ptr() const { return &m_mat[0][0]; }

    void makeIdentity();
    // The identity with row 3 = (x, y, z, 1).
    void makeTranslate(double x, double y, double z);
    void makeScale(double x, double y, double z);

    // this = lhs x rhs. `this` must be neither operand.
    void mult(const KivoMatrixd& lhs, const KivoMatrixd& rhs);
    // this = the inverse of src (Gauss-Jordan with full pivoting). False when src is singular;
    // this then holds no usable matrix.
    bool invert(const KivoMatrixd& src);
    // Translation, rotation, scale and the orientation of the scale axes (polar decomposition).
    // A mirroring matrix gives negative scale factors.
    void decompose(KivoVec3d& translation, QQuaternion& rotation, KivoVec3d& scale,
                   QQuaternion& scaleOrientation) const;

private:
    double m_mat[4][4];
};
