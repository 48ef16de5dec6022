/*
 * Checks that asking for Calibri or Arial yields Carlito or Liberation Sans, first in Qt's
 * substitution table and then in the font actually resolved.
 */
#include "KivoFontAliases.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(KivoFontAliases, StyleSheetFamiliesResolveToTheirMetricTwins)
{
    // The second call must not add duplicates, so each substitute is counted exactly once below.
    KivoFontAliases::install();
    KivoFontAliases::install();
    // Qt stores substitutes in lower case.
    EXPECT_EQ(QFont::substitutes(QStringLiteral("Calibri")).count(QStringLiteral("carlito")), 1);
    EXPECT_EQ(QFont::substitutes(QStringLiteral("Arial")).count(QStringLiteral("liberation sans")), 1);

    const QStringList families = QFontDatabase().families();
    ASSERT_TRUE(families.contains(QStringLiteral("Carlito"))) << "the Carlito font package is installed";
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Calibri"), 12)).family(), QStringLiteral("Carlito"));
    // Resolution to this family can only be checked where it is installed.
    if (families.contains(QStringLiteral("Liberation Sans"))) {
        EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"), 12)).family(), QStringLiteral("Liberation Sans"));
    }
}

} // namespace
