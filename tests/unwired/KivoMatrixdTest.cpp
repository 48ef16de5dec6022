// The double matrix: inversion, decomposition (with mirrors) and recomposition of random affine
// transforms.
#include "KivoMatrixd.h"

#include <QQuaternion>
#include <QVector3D>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Compares element by element with an absolute tolerance and names the row and column that differ;
// being EXPECT checks, they report all differing elements and not just the first.
void expectNear(const KivoMatrixd& actual, const KivoMatrixd& expected, double tolerance, const char* what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << what << " element (" << r << ", " << c << ")";
}

KivoMatrixd scale(double x, double y, double z)
{
    KivoMatrixd m;
    m.makeScale(x, y, z);
    return m;
}

KivoMatrixd translate(double x, double y, double z)
{
    KivoMatrixd m;
    m.makeTranslate(x, y, z);
    return m;
}

// Row-vector rotation matrix of a unit quaternion (points multiply from the left).
KivoMatrixd rotation(const QQuaternion& q)
{
    // Each matrix row is the image of one axis: the row vector (1, 0, 0) times the matrix picks
    // out the first row, which is the turned X axis. Putting the images into columns would give
    // the opposite turn.
    const QVector3D x = q.rotatedVector(QVector3D(1, 0, 0));
    const QVector3D y = q.rotatedVector(QVector3D(0, 1, 0));
    const QVector3D z = q.rotatedVector(QVector3D(0, 0, 1));
    return KivoMatrixd(x.x(), x.y(), x.z(), 0, y.x(), y.y(), y.z(), 0, z.x(), z.y(), z.z(), 0, 0, 0, 0, 1);
}

// For unit quaternions the dot product is 1 or -1 when the turns agree, so its absolute value is
// compared with 1. The tolerance applies to that product and is not an angle.
bool sameRotation(const QQuaternion& a, const QQuaternion& b, float tolerance)
{
    // q and -q are the same turn.
    return std::fabs(std::fabs(QQuaternion::dotProduct(a.normalized(), b.normalized())) - 1.0f) < tolerance;
}

} // namespace

TEST(KivoMatrixd, invertsAndRefusesSingularMatrices)
{
    struct Case
    {
        const char* name;
        KivoMatrixd matrix;
        KivoMatrixd inverse;
    };
    // The inverses are known by hand: a scale inverts to its reciprocals, such as 4 to 0.25, and a
    // translation to its negative.
    const Case cases[] = {
        {"identity", KivoMatrixd(), KivoMatrixd()},
        {"scale (2, 4, 8)", scale(2, 4, 8), scale(0.5, 0.25, 0.125)},
        {"translation (1, 2, 3)", translate(1, 2, 3), translate(-1, -2, -3)},
    };
    for (const Case& c : cases) {
        KivoMatrixd result;
        ASSERT_TRUE(result.invert(c.matrix)) << c.name;
        expectNear(result, c.inverse, 1e-12, c.name);
    }
    // The second row is all zeros, which makes the determinant 0; invert must report this by
    // returning false.
    KivoMatrixd zeroRow(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3);
    KivoMatrixd result;
    EXPECT_FALSE(result.invert(zeroRow)) << "a matrix with a zero row has no inverse";
}

TEST(KivoMatrixd, invertsInPlaceAndAGeneralMatrixGivesTheIdentityBack)
{
    // Not symmetric and without a simple inverse: the upper 3 x 3 block has determinant 2 * (12 -
    // 1) - 1 * 4 = 18, and the last row holds the translation (5, -2, 7).
    const KivoMatrixd m(2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 0, 5, -2, 7, 1);
    KivoMatrixd inverse = m;
    // Source and target are the same object, so invert must not overwrite elements it still has to
    // read.
    ASSERT_TRUE(inverse.invert(inverse));
    KivoMatrixd product;
    product.mult(m, inverse);
    expectNear(product, KivoMatrixd(), 1e-12, "m x inverse(m)");
}

TEST(KivoMatrixd, decomposesScaleTranslationAndMirror)
{
    // decompose fills these in the order translation, rotation, scale factors, scale orientation.
    // The variables are reused by the three calls below.
    KivoVec3d t, s;
    QQuaternion r, so;
    scale(2, 3, 4).decompose(t, r, s, so);
    EXPECT_NEAR(t.X, 0, 1e-12);
    EXPECT_NEAR(s.X, 2, 1e-9);
    EXPECT_NEAR(s.Y, 3, 1e-9);
    EXPECT_NEAR(s.Z, 4, 1e-9);
    EXPECT_TRUE(sameRotation(r, QQuaternion(), 1e-6f)) << "no rotation";
    EXPECT_TRUE(sameRotation(so, QQuaternion(), 1e-6f)) << "scale axes are the coordinate axes";

    translate(5, 6, 7).decompose(t, r, s, so);
    EXPECT_NEAR(t.X, 5, 1e-12);
    EXPECT_NEAR(t.Y, 6, 1e-12);
    EXPECT_NEAR(t.Z, 7, 1e-12);
    EXPECT_NEAR(s.X, 1, 1e-9);

    // A mirror in X alone comes back as a scale of -1 on all three axes and a half turn about X.
    // The half turn is diag(1, -1, -1), and multiplied by -1 it gives diag(-1, 1, 1), the matrix
    // that went in.
    scale(-1, 1, 1).decompose(t, r, s, so);
    EXPECT_NEAR(s.X, -1, 1e-9) << "a mirror gives negative scale";
    EXPECT_NEAR(s.Y, -1, 1e-9);
    EXPECT_NEAR(s.Z, -1, 1e-9);
    EXPECT_TRUE(sameRotation(r, QQuaternion(0, 1, 0, 0), 1e-6f))
        << "with a half turn about X: " << r.x() << ' ' << r.y() << ' ' << r.z() << ' ' << r.scalar();
}

TEST(KivoMatrixd, randomAffineMatricesRecompose)
{
    // The fixed seed makes repeated runs of one build draw the same matrices, so a failing index
    // can be looked at again.
    std::mt19937 random(16065);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The lower bound of 0.2 keeps the factors away from zero, so no matrix is singular or nearly
    // so.
    std::uniform_real_distribution<double> factor(0.2, 5.0);
    for (int i = 0; i < 200; ++i) {
        const QQuaternion q1 =
            QQuaternion(float(unit(random)), float(unit(random)), float(unit(random)), float(unit(random)))
                .normalized();
        const QQuaternion q2 =
            QQuaternion(float(unit(random)), float(unit(random)), float(unit(random)), float(unit(random)))
                .normalized();
        // Stretch along turned axes, then turn, then move: a general affine transform.
        KivoMatrixd a, b, m;
        KivoMatrixd q2inverse;
        q2inverse.invert(rotation(q2));
        // Indexes 0, 3, 6 and so on get a negative Z factor, which makes about a third of the
        // matrices mirrored.
        a.mult(q2inverse, scale(factor(random), factor(random), (i % 3 == 0 ? -1 : 1) * factor(random)));
        // The products alternate between a and b, so that no target is also an operand of the same
        // mult.
        b.mult(a, rotation(q2));
        a.mult(b, rotation(q1));
        m.mult(a, translate(10 * unit(random), 10 * unit(random), 10 * unit(random)));

        KivoVec3d t, s;
        QQuaternion r, so;
        m.decompose(t, r, s, so);
        // M = S^-1 K S R T with S the scale orientation, K the scale, R the rotation.
        KivoMatrixd soMatrix = rotation(so), soInverse, k = scale(s.X, s.Y, s.Z), x, y, z, recomposed;
        soInverse.invert(soMatrix);
        x.mult(soInverse, k);
        y.mult(x, soMatrix);
        // A mirror sits in the scale factors; the rotation is proper.
        z.mult(y, rotation(r));
        recomposed.mult(z, translate(t.X, t.Y, t.Z));
        // Much looser than the 1e-12 used for inversion, because QQuaternion stores its components
        // in single precision.
        expectNear(recomposed, m, 1e-5, "recomposed");
        // Stops at the first matrix that fails and names its index, instead of repeating the
        // element messages for the rest.
        if (HasFailure())
            FAIL() << "matrix " << i;
    }
}
