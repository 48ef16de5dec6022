/*
 * Splits an affine matrix for column vectors into translation, rotation, sign, three stretch
 * factors and the rotation of the stretch axes. decompAffine drives it: polarDecomp yields Q and a
 * symmetric S, a negative determinant moves from Q into the sign, and spectDecomp diagonalizes S.
 * The rotations become quaternions, and snuggle then reorders the factors so that the stretch
 * rotation gets small. The helpers pass their results on through the arrays they are given.
 */
#include "MatrixDecomposition.h"

#include <cmath>
#include <utility>

namespace MatrixDecomposition {

namespace {
enum
{
    X = 0,
    Y = 1,
    Z = 2,
    W = 3
};
constexpr double kTolerance = 1.0e-6;
constexpr double kSqrtHalf = 0.7071067811865475244;

void identity(HMatrix M)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            M[i][j] = i == j ? 1.0 : 0.0;
}

// Gives row and column W their identity values, which the 3 by 3 helpers leave unset;
// quatFromMatrix later reads the corner.
void pad(HMatrix A)
{
    A[W][X] = A[X][W] = A[W][Y] = A[Y][W] = A[W][Z] = A[Z][W] = 0.0;
    A[W][W] = 1.0;
}

void transpose3(HMatrix AT, HMatrix A)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            AT[i][j] = A[j][i];
}

double signed_(bool negative, double v)
{
    return negative ? -v : v;
}

void swapEntries(double* a, int i, int j)
{
    a[3] = a[i];
    a[i] = a[j];
    a[j] = a[3];
}

// Forward turns (1, 2, 3) into (2, 3, 1), backward into (3, 1, 2). Entry 3 is scratch space, so
// the array needs four entries.
void cycle(double* a, bool forward)
{
    if (forward) {
        a[3] = a[0];
        a[0] = a[1];
        a[1] = a[2];
        a[2] = a[3];
    } else {
        a[3] = a[2];
        a[2] = a[1];
        a[1] = a[0];
        a[0] = a[3];
    }
}
} // namespace

Quat Qt_(double x, double y, double z, double w)
{
    return Quat{x, y, z, w};
}

Quat Qt_Conj(Quat q)
{
    return Quat{-q.x, -q.y, -q.z, q.w};
}

Quat Qt_Mul(Quat qL, Quat qR)
{
    Quat qq;
    qq.w = qL.w * qR.w - qL.x * qR.x - qL.y * qR.y - qL.z * qR.z;
    qq.x = qL.w * qR.x + qL.x * qR.w + qL.y * qR.z - qL.z * qR.y;
    qq.y = qL.w * qR.y + qL.y * qR.w + qL.z * qR.x - qL.x * qR.z;
    qq.z = qL.w * qR.z + qL.z * qR.w + qL.x * qR.y - qL.y * qR.x;
    return qq;
}

Quat Qt_Scale(Quat q, double w)
{
    return Quat{q.x * w, q.y * w, q.z * w, q.w * w};
}

// AB must be a different array from A and B, since entries are written while the inputs are still
// being read.
void mat_mult(HMatrix A, HMatrix B, HMatrix AB)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            AB[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
}

double vdot(const double* va, const double* vb)
{
    return va[0] * vb[0] + va[1] * vb[1] + va[2] * vb[2];
}

void vcross(const double* va, const double* vb, double* v)
{
    v[0] = va[1] * vb[2] - va[2] * vb[1];
    v[1] = va[2] * vb[0] - va[0] * vb[2];
    v[2] = va[0] * vb[1] - va[1] * vb[0];
}

// Each row is the cross product of the other two rows of M. A row times the same row of M gives
// the determinant, and the result divided by that is the inverse transposed.
void adjoint_transpose(HMatrix M, HMatrix MadjT)
{
    vcross(M[1], M[2], MadjT[0]);
    vcross(M[2], M[0], MadjT[1]);
    vcross(M[0], M[1], MadjT[2]);
}

Quat quatFromMatrix(HMatrix mat)
{
    // Divides by the largest component: w when the trace is not negative (|w| >= 1/2 then),
    // otherwise the one named by the largest diagonal element.
    Quat qu{0, 0, 0, 1};
    const double tr = mat[X][X] + mat[Y][Y] + mat[Z][Z];
    if (tr >= 0.0) {
        double s = std::sqrt(tr + mat[W][W]);
        qu.w = s * 0.5;
        s = 0.5 / s;
        qu.x = (mat[Z][Y] - mat[Y][Z]) * s;
        qu.y = (mat[X][Z] - mat[Z][X]) * s;
        qu.z = (mat[Y][X] - mat[X][Y]) * s;
    } else {
        int h = X;
        if (mat[Y][Y] > mat[X][X])
            h = Y;
        if (mat[Z][Z] > mat[h][h])
            h = Z;
        double* q[3] = {&qu.x, &qu.y, &qu.z};
        const int I = h, J = (h + 1) % 3, K = (h + 2) % 3;
        // A half turn about x has the diagonal 1, -1, -1, so h is X, s is the root of 1 + 2 + 1,
        // and x becomes 1.
        double s = std::sqrt((mat[I][I] - (mat[J][J] + mat[K][K])) + mat[W][W]);
        *q[I] = s * 0.5;
        s = 0.5 / s;
        *q[J] = (mat[I][J] + mat[J][I]) * s;
        *q[K] = (mat[K][I] + mat[I][K]) * s;
        qu.w = (mat[K][J] - mat[J][K]) * s;
    }
    if (mat[W][W] != 1.0)
        qu = Qt_Scale(qu, 1.0 / std::sqrt(mat[W][W]));
    return qu;
}

double mat_norm(HMatrix M, bool tpose)
{
    double largest = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double sum = tpose ? std::fabs(M[0][i]) + std::fabs(M[1][i]) + std::fabs(M[2][i])
                                 : std::fabs(M[i][0]) + std::fabs(M[i][1]) + std::fabs(M[i][2]);
        if (largest < sum)
            largest = sum;
    }
    return largest;
}

double norm_inf(HMatrix M)
{
    return mat_norm(M, false);
}

double norm_one(HMatrix M)
{
    return mat_norm(M, true);
}

int find_max_col(HMatrix M)
{
    double largest = 0.0;
    int column = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double value = std::fabs(M[i][j]);
            if (value > largest) {
                largest = value;
                column = j;
            }
        }
    return column;
}

// Builds u with squared length 2, so that subtracting u times (u dot x) from x is a reflection
// that lays v on the z axis. Giving s the sign of v[2] avoids cancellation: (0, 0, 3) is sent to
// (0, 0, -3). v must not be zero, but may be the same array as u.
void make_reflector(const double* v, double* u)
{
    double s = std::sqrt(vdot(v, v));
    const double v2 = v[2];
    u[0] = v[0];
    u[1] = v[1];
    u[2] = v2 + (v2 < 0.0 ? -s : s);
    s = std::sqrt(2.0 / vdot(u, u));
    u[0] *= s;
    u[1] *= s;
    u[2] *= s;
}

void reflect_cols(HMatrix M, const double* u)
{
    for (int i = 0; i < 3; ++i) {
        const double s = u[0] * M[0][i] + u[1] * M[1][i] + u[2] * M[2][i];
        for (int j = 0; j < 3; ++j)
            M[j][i] -= u[j] * s;
    }
}

void reflect_rows(HMatrix M, const double* u)
{
    for (int i = 0; i < 3; ++i) {
        const double s = vdot(u, M[i]);
        for (int j = 0; j < 3; ++j)
            M[i][j] -= u[j] * s;
    }
}

void do_rank1(HMatrix M, HMatrix Q)
{
    identity(Q);
    // A matrix of rank 1 has a non-zero column.
    const int column = find_max_col(M);
    if (column < 0)
        return; // rank 0
    double v1[3] = {M[0][column], M[1][column], M[2][column]};
    make_reflector(v1, v1);
    reflect_cols(M, v1);
    double v2[3] = {M[2][0], M[2][1], M[2][2]};
    make_reflector(v2, v2);
    reflect_rows(M, v2);
    if (M[2][2] < 0.0)
        Q[2][2] = -1.0;
    reflect_cols(Q, v1);
    reflect_rows(Q, v2);
}

void do_rank2(HMatrix M, HMatrix MadjT, HMatrix Q)
{
    // A matrix of rank 2 has a non-zero column in its cofactor matrix.
    const int column = find_max_col(MadjT);
    if (column < 0) {
        do_rank1(M, Q);
        return;
    }
    // Columns of the cofactor matrix are perpendicular to the columns of a singular M, so this
    // reflection clears M's last row. The second one, along the cross product of the other rows,
    // clears the last column.
    double v1[3] = {MadjT[0][column], MadjT[1][column], MadjT[2][column]};
    make_reflector(v1, v1);
    reflect_cols(M, v1);
    double v2[3];
    vcross(M[0], M[1], v2);
    make_reflector(v2, v2);
    reflect_rows(M, v2);
    // The remaining 2 by 2 block is copied out before Q is written, because polarDecomp passes the
    // same array for M and Q.
    const double w = M[0][0], x = M[0][1], y = M[1][0], z = M[1][1];
    double c, s, d;
    // A positive determinant of the block gives a rotation, otherwise a reflection: for the block
    // diag(1, -1), c is -2, scaled to -1, and Q's block becomes diag(1, -1).
    if (w * z > x * y) {
        c = z + w;
        s = y - x;
        d = std::sqrt(c * c + s * s);
        c /= d;
        s /= d;
        Q[0][0] = Q[1][1] = c;
        Q[1][0] = s;
        Q[0][1] = -s;
    } else {
        c = z - w;
        s = y + x;
        d = std::sqrt(c * c + s * s);
        c /= d;
        s /= d;
        Q[1][1] = c;
        Q[0][0] = -c;
        Q[0][1] = Q[1][0] = s;
    }
    Q[0][2] = Q[2][0] = Q[1][2] = Q[2][1] = 0.0;
    Q[2][2] = 1.0;
    reflect_cols(Q, v1);
    reflect_rows(Q, v2);
}

// Averages the matrix with its inverse transposed until it hardly changes, which makes it
// orthogonal. It works on the transpose of M, so Mk ends as Q transposed and S is Mk times M. The
// determinant returned is that of the last pass, near 1 or -1 for an invertible M, so only its
// sign tells about M.
double polarDecomp(HMatrix M, HMatrix Q, HMatrix S)
{
    HMatrix Mk, MadjTk, Ek;
    double det = 0.0;
    transpose3(Mk, M);
    double M_one = norm_one(Mk), M_inf = norm_inf(Mk);
    double E_one;
    do {
        adjoint_transpose(Mk, MadjTk);
        det = vdot(Mk[0], MadjTk[0]);
        // There is no inverse to average with, and gamma divides by the determinant, so the loop
        // ends here and do_rank2 writes its result over Mk.
        if (det == 0.0) {
            do_rank2(Mk, MadjTk, Mk);
            break;
        }
        const double MadjT_one = norm_one(MadjTk), MadjT_inf = norm_inf(MadjTk);
        // gamma speeds up convergence. For twice the identity the norms are 4 and 2 and det is 8,
        // so gamma is 0.5, g1 is 0.25, g2 is 0.125, and a diagonal entry becomes 0.5 + 0.5 = 1 in
        // one pass.
        const double gamma = std::sqrt(std::sqrt((MadjT_one * MadjT_inf) / (M_one * M_inf)) / std::fabs(det));
        const double g1 = gamma * 0.5;
        const double g2 = 0.5 / (gamma * det);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                Ek[i][j] = Mk[i][j];
                Mk[i][j] = g1 * Mk[i][j] + g2 * MadjTk[i][j];
                Ek[i][j] -= Mk[i][j];
            }
        E_one = norm_one(Ek);
        M_one = norm_one(Mk);
        M_inf = norm_inf(Mk);
    } while (E_one > M_one * kTolerance);
    transpose3(Q, Mk);
    pad(Q);
    mat_mult(Mk, M, S);
    pad(S);
    // Averaging the mirrored entries removes rounding differences; spectDecomp reads just one
    // entry of each pair.
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            S[i][j] = S[j][i] = 0.5 * (S[i][j] + S[j][i]);
    return det;
}

// Jacobi's method: each step turns the plane of p and q so that one off-diagonal entry becomes
// zero, and U collects the turns. The eigenvalues end in diag, with their eigenvectors in the
// matching columns of U.
HVect spectDecomp(HMatrix S, HMatrix U)
{
    static const int next[3] = {Y, Z, X};
    identity(U);
    double diag[3] = {S[X][X], S[Y][Y], S[Z][Z]};
    // Off-diagonal elements, each indexed by the axis it leaves out.
    double off[3] = {S[Y][Z], S[Z][X], S[X][Y]};
    for (int sweep = 20; sweep > 0; --sweep) {
        const double sum = std::fabs(off[X]) + std::fabs(off[Y]) + std::fabs(off[Z]);
        if (sum == 0.0)
            break;
        for (int i = Z; i >= X; --i) {
            const int p = next[i], q = next[p];
            const double fabsOff = std::fabs(off[i]);
            const double g = 100.0 * fabsOff;
            if (fabsOff > 0.0) {
                const double h = diag[q] - diag[p];
                const double fabsh = std::fabs(h);
                double t;
                // When off[i] is tiny beside h, the tangent is simply their quotient. Otherwise t
                // is the smaller root, which keeps the turn within 45 degrees: diagonal entries 2
                // and 2 with off[i] = 1 give theta 0, t = 1 and the new diagonal 1 and 3.
                if (fabsh + g == fabsh) {
                    t = off[i] / h;
                } else {
                    const double theta = 0.5 * h / off[i];
                    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                    if (theta < 0.0)
                        t = -t;
                }
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                const double tau = s / (c + 1.0);
                const double ta = t * off[i];
                off[i] = 0.0;
                diag[p] -= ta;
                diag[q] += ta;
                const double offQ = off[q];
                off[q] -= s * (off[p] + tau * off[q]);
                off[p] += s * (offQ - tau * off[p]);
                for (int j = Z; j >= X; --j) {
                    const double a = U[j][p], b = U[j][q];
                    U[j][p] -= s * (b + tau * a);
                    U[j][q] += s * (a - tau * b);
                }
            }
        }
    }
    return Quat{diag[X], diag[Y], diag[Z], 1.0};
}

// Returns a p that makes q times p a small rotation, and reorders k to match, so that the stretch
// described by both stays the same. q must be a unit quaternion.
Quat snuggle(Quat q, HVect* k)
{
    Quat p{0, 0, 0, 1};
    double ka[4] = {k->x, k->y, k->z, 0.0};
    int turn = -1;
    // turn names the axis whose factor differs when the other two are exactly equal. It is W when
    // the three are equal and stays -1 when they all differ.
    if (ka[X] == ka[Y]) {
        turn = ka[X] == ka[Z] ? W : Z;
    } else {
        if (ka[X] == ka[Z])
            turn = Y;
        else if (ka[Y] == ka[Z])
            turn = X;
    }
    if (turn >= 0) {
        const Quat qxtoz{0, kSqrtHalf, 0, kSqrtHalf};
        const Quat qytoz{kSqrtHalf, 0, 0, kSqrtHalf};
        const Quat qppmm{0.5, 0.5, -0.5, -0.5};
        const Quat qpppp{0.5, 0.5, 0.5, 0.5};
        const Quat qmpmm{-0.5, 0.5, -0.5, -0.5};
        const Quat qpppm{0.5, 0.5, 0.5, -0.5};
        const Quat q0001{0.0, 0.0, 0.0, 1.0};
        const Quat q1000{1.0, 0.0, 0.0, 0.0};
        Quat qtoz;
        switch (turn) {
        case X:
            q = Qt_Mul(q, qtoz = qxtoz);
            swapEntries(ka, X, Z);
            break;
        case Y:
            q = Qt_Mul(q, qtoz = qytoz);
            swapEntries(ka, Y, Z);
            break;
        case Z:
            qtoz = q0001;
            break;
        default:
            // All three factors equal: any rotation serves, the conjugate undoes it.
            return Qt_Conj(q);
        }
        q = Qt_Conj(q);
        double mag[3];
        bool neg[3];
        // These are half the bottom row of q's rotation matrix, so the largest shows which axis
        // lies nearest to z: no rotation gives 0.5, 0, 0 and case 0, which keeps the order of the
        // factors.
        mag[0] = q.z * q.z + q.w * q.w - 0.5;
        mag[1] = q.x * q.z - q.y * q.w;
        mag[2] = q.y * q.z + q.x * q.w;
        for (int i = 0; i < 3; ++i) {
            neg[i] = mag[i] < 0.0;
            if (neg[i])
                mag[i] = -mag[i];
        }
        int win;
        if (mag[0] > mag[1])
            win = mag[0] > mag[2] ? 0 : 2;
        else
            win = mag[1] > mag[2] ? 1 : 2;
        switch (win) {
        case 0:
            p = neg[0] ? q1000 : q0001;
            break;
        case 1:
            p = neg[1] ? qppmm : qpppp;
            cycle(ka, false);
            break;
        default:
            p = neg[2] ? qmpmm : qpppm;
            cycle(ka, true);
            break;
        }
        const Quat qp = Qt_Mul(q, p);
        // mag[win] is not negative, so t cannot be zero. The factor built with it removes the
        // twist about z, which is free because the other two factors are equal.
        const double t = std::sqrt(mag[win] + 0.5);
        p = Qt_Mul(p, Qt_(0.0, 0.0, -qp.z / t, qp.w / t));
        p = Qt_Mul(qtoz, Qt_Conj(p));
    } else {
        double qa[4] = {q.x, q.y, q.z, q.w};
        double pa[4] = {0.0, 0.0, 0.0, 0.0};
        bool neg[4];
        bool parity = false;
        for (int i = 0; i < 4; ++i) {
            neg[i] = qa[i] < 0.0;
            if (neg[i])
                qa[i] = -qa[i];
            parity ^= neg[i];
        }
        // The indices of the two largest components, largest in hi.
        unsigned lo = qa[0] > qa[1] ? 0 : 1;
        unsigned hi = qa[2] > qa[3] ? 2 : 3;
        if (qa[lo] > qa[hi]) {
            if (qa[lo ^ 1] > qa[hi]) {
                hi = lo;
                lo ^= 1;
            } else {
                std::swap(hi, lo);
            }
        } else {
            if (qa[hi ^ 1] > qa[lo])
                lo = hi ^ 1;
        }
        // Each score is the dot product, in size, of q with the best quaternion of one kind: four
        // halves, two entries of root one half, or a single 1. The highest leaves the smallest
        // rotation. For q = (0, 0, 0, 1) they are 0.5, 0.71 and 1, so p is the identity.
        const double all = (qa[0] + qa[1] + qa[2] + qa[3]) * 0.5;
        const double two = (qa[hi] + qa[lo]) * kSqrtHalf;
        const double big = qa[hi];
        if (all > two) {
            if (all > big) {
                for (int i = 0; i < 4; ++i)
                    pa[i] = signed_(neg[i], 0.5);
                cycle(ka, parity);
            } else {
                pa[hi] = signed_(neg[hi], 1.0);
            }
        } else {
            if (two > big) {
                pa[hi] = signed_(neg[hi], kSqrtHalf);
                pa[lo] = signed_(neg[lo], kSqrtHalf);
                if (lo > hi)
                    std::swap(hi, lo);
                // A pair with w is a quarter turn about axis lo, which swaps the other two: lo = X
                // gives hi = Y and lo = Z.
                if (hi == W) {
                    static const unsigned nextAxis[3] = {1, 2, 0};
                    hi = nextAxis[lo];
                    lo = 3 - hi - lo;
                }
                swapEntries(ka, int(hi), int(lo));
            } else {
                pa[hi] = signed_(neg[hi], 1.0);
            }
        }
        // The conjugate of the chosen quaternion undoes most of q when multiplied onto it.
        p = Quat{-pa[0], -pa[1], -pa[2], pa[3]};
    }
    k->x = ka[X];
    k->y = ka[Y];
    k->z = ka[Z];
    return p;
}

void decompAffine(HMatrix A, _affineParts* parts)
{
    HMatrix Q, S, U;
    parts->t = Qt_(A[X][W], A[Y][W], A[Z][W], 0.0);
    const double det = polarDecomp(A, Q, S);
    // Negating a 3 by 3 matrix flips its determinant, which leaves a proper rotation for
    // quatFromMatrix: diag(-1, 1, 1) becomes diag(1, -1, -1) with f = -1.
    if (det < 0.0) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Q[i][j] = -Q[i][j];
        parts->f = -1.0;
    } else {
        parts->f = 1.0;
    }
    parts->q = quatFromMatrix(Q);
    parts->k = spectDecomp(S, U);
    parts->u = quatFromMatrix(U);
    // snuggle reorders k in place, so its result must go into u as well, or factors and axes no
    // longer match.
    const Quat p = snuggle(parts->u, &parts->k);
    parts->u = Qt_Mul(parts->u, p);
}

} // namespace MatrixDecomposition
