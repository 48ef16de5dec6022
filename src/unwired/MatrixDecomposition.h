#pragma once
// Polar decomposition of an affine transform (Shoemake, "Polar Matrix Decomposition", Graphics
// Gems IV): translation, essential rotation, stretch rotation, stretch factors and the sign of
// the determinant. Matrices here are in column-vector convention (translation in column 3); only
// the upper 3 x 3 block takes part in the polar and spectral steps, and results are padded to
// 4 x 4 with zeros and a 1 in element (3, 3).
namespace MatrixDecomposition {

using HMatrix = double[4][4];

struct Quat
{
    double x, y, z, w;
};
using HVect = Quat;

struct _affineParts
{
    HVect t;  // translation (w = 0)
    Quat q;   // essential rotation
    Quat u;   // stretch rotation
    HVect k;  // stretch factors (w = 1)
    double f; // sign of the determinant, +1 or -1
};

void decompAffine(HMatrix A, _affineParts* parts);
// M = Q S with Q orthogonal and S symmetric; the determinant of the last iterate.
double polarDecomp(HMatrix M, HMatrix Q, HMatrix S);
// The eigenvalues of the symmetric S (w = 1), the eigenvectors as the columns of U.
HVect spectDecomp(HMatrix S, HMatrix U);
// The rotation that makes the stretch rotation canonical; permutes the factors in k to match.
Quat snuggle(Quat q, HVect* k);
Quat quatFromMatrix(HMatrix mat);

void mat_mult(HMatrix A, HMatrix B, HMatrix AB);
double vdot(const double* va, const double* vb);
void vcross(const double* va, const double* vb, double* v);
void adjoint_transpose(HMatrix M, HMatrix MadjT);
double mat_norm(HMatrix M, bool tpose);
double norm_inf(HMatrix M);
double norm_one(HMatrix M);
int find_max_col(HMatrix M);
void make_reflector(const double* v, double* u);
void reflect_cols(HMatrix M, const double* u);
void reflect_rows(HMatrix M, const double* u);
void do_rank1(HMatrix M, HMatrix Q);
void do_rank2(HMatrix M, HMatrix MadjT, HMatrix Q);

Quat Qt_(double x, double y, double z, double w);
Quat Qt_Mul(Quat qL, Quat qR);
Quat Qt_Conj(Quat q);
Quat Qt_Scale(Quat q, double w);

} // namespace MatrixDecomposition
