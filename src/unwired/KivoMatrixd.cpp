/*
 * Implements matrix arithmetic for row vectors: building, multiplying, inverting and splitting a
 * transform into its parts. The setters funnel into one routine that fills the rows from a flat
 * array. Translation and scale start from the identity, so earlier contents are lost. Inversion
 * works in place on a copy of its source, while decomposition hands a transposed copy to
 * MatrixDecomposition and converts the result to Qt types.
 */
#include "KivoMatrixd.h"

#include "MatrixDecomposition.h"

#include <cmath>
#include <utility>

KivoMatrixd::KivoMatrixd(double a00, double a01, double a02, double a03, double a10, double a11, double a12, double a13,
                         double a20, double a21, double a22, double a23, double a30, double a31, double a32, double a33)
{
    set(a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33);
}

// Reads exactly 16 values. Index 13, for example, lands in row 3, column 1, the Y translation.
void KivoMatrixd::set(const double* values)
{
    for (int i = 0; i < 16; ++i)
        m_mat[i / 4][i % 4] = values[i];
}

void KivoMatrixd::set(double a00, double a01, double a02, double a03, double a10, double a11, double a12, double a13,
                      double a20, double a21, double a22, double a23, double a30, double a31, double a32, double a33)
{
    const double values[16] = {a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33};
    set(values);
}

void KivoMatrixd::makeIdentity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_mat[r][c] = r == c ? 1.0 : 0.0;
}

void KivoMatrixd::makeTranslate(double x, double y, double z)
{
    makeIdentity();
    m_mat[3][0] = x;
    m_mat[3][1] = y;
    m_mat[3][2] = z;
}

void KivoMatrixd::makeScale(double x, double y, double z)
{
    makeIdentity();
    m_mat[0][0] = x;
    m_mat[1][1] = y;
    m_mat[2][2] = z;
}

// With row vectors the product applies lhs first and rhs second.
void KivoMatrixd::mult(const KivoMatrixd& lhs, const KivoMatrixd& rhs)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_mat[r][c] = lhs.m_mat[r][0] * rhs.m_mat[0][c] + lhs.m_mat[r][1] * rhs.m_mat[1][c]
                + lhs.m_mat[r][2] * rhs.m_mat[2][c] + lhs.m_mat[r][3] * rhs.m_mat[3][c];
}

// Each step picks the largest element in the rows and columns not yet used, brings it to the
// diagonal and clears the rest of its column. The inverse grows in the same storage, so the source
// is overwritten when it is this matrix.
bool KivoMatrixd::invert(const KivoMatrixd& src)
{
    if (&src != this)
        *this = src;
    int columnUse[4] = {0, 0, 0, 0};
    int pivotRow[4], pivotColumn[4];
    for (int step = 0; step < 4; ++step) {
        double largest = 0.0;
        int row = 0, column = 0;
        for (int j = 0; j < 4; ++j) {
            if (columnUse[j] == 1)
                continue;
            for (int k = 0; k < 4; ++k) {
                if (columnUse[k] == 0) {
                    // A later element wins a tie.
                    if (std::fabs(m_mat[j][k]) >= largest) {
                        largest = std::fabs(m_mat[j][k]);
                        row = j;
                        column = k;
                    }
                } else if (columnUse[k] > 1) {
                    // A column can be taken twice only when no element passed the comparison. A
                    // matrix full of NaN does this: column 0 is taken in the first two steps and
                    // the third returns false.
                    return false;
                }
            }
        }
        ++columnUse[column];
        if (row != column)
            for (int l = 0; l < 4; ++l)
                std::swap(m_mat[row][l], m_mat[column][l]);
        pivotRow[step] = row;
        pivotColumn[step] = column;
        // The test is for exact zero, without a tolerance, and must precede the division.
        if (m_mat[column][column] == 0.0)
            return false;
        const double inverse = 1.0 / m_mat[column][column];
        // Putting 1 here before scaling leaves 1 / pivot in the cell, which is the entry the
        // inverse needs. The zero stored in the other rows below plays the same part.
        m_mat[column][column] = 1.0;
        for (int l = 0; l < 4; ++l)
            m_mat[column][l] *= inverse;
        for (int other = 0; other < 4; ++other) {
            if (other == column)
                continue;
            const double factor = m_mat[other][column];
            m_mat[other][column] = 0.0;
            for (int l = 0; l < 4; ++l)
                m_mat[other][l] -= m_mat[column][l] * factor;
        }
    }
    // Row swaps made on the source come back as column swaps on the inverse, undone in reverse
    // order.
    for (int step = 3; step >= 0; --step)
        if (pivotRow[step] != pivotColumn[step])
            for (int k = 0; k < 4; ++k)
                std::swap(m_mat[k][pivotRow[step]], m_mat[k][pivotColumn[step]]);
    return true;
}

void KivoMatrixd::decompose(KivoVec3d& translation, QQuaternion& rotation, KivoVec3d& scale,
                            QQuaternion& scaleOrientation) const
{
    // The decomposition works on column vectors: the transpose puts the translation in column 3.
    MatrixDecomposition::HMatrix h;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            h[r][c] = m_mat[c][r];
    MatrixDecomposition::_affineParts parts;
    MatrixDecomposition::decompAffine(h, &parts);

    // A zero w would divide by zero, so the parts are then taken unscaled.
    const double tw = parts.t.w != 0.0 ? 1.0 / parts.t.w : 1.0;
    translation = KivoVec3d(parts.t.x * tw, parts.t.y * tw, parts.t.z * tw);
    // QQuaternion takes the scalar first, and the values are narrowed to float.
    rotation = QQuaternion(float(parts.q.w), float(parts.q.x), float(parts.q.y), float(parts.q.z));
    // The factor f carries the sign. With k = (2, 3, 4, 1) and f = -1 the scale is (-2, -3, -4).
    const double kw = parts.k.w != 0.0 ? parts.f / parts.k.w : parts.f;
    scale = KivoVec3d(parts.k.x * kw, parts.k.y * kw, parts.k.z * kw);
    scaleOrientation = QQuaternion(float(parts.u.w), float(parts.u.x), float(parts.u.y), float(parts.u.z));
}
