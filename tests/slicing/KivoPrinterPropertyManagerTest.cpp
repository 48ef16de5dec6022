/*
 * Checks the printer property table in two ways: the built-in rows are compared value by value,
 * and short XML texts are pushed through the manager's loader to pin down how odd input is read.
 * The fixture writes each text to a temporary file, empties a fresh manager, loads the file and
 * looks up one name. The parameterised tests and the catalogue test instead use the shared
 * instance, which they only query, so their order does not matter. A lookup with no matching row
 * must give 2560 x 1600 x 200 at 75 and leave the table as it was.
 */
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterType.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Reads hand-written tables through the manager's own loader.
class KivoPrinterPropertyManagerTest : public testing::Test
{
protected:
    // Returns the property by value, so it outlives both the manager and the temporary folder.
    // When `rows` is given it receives the size of the table before the lookup, so it counts only
    // what the loader stored.
    static KivoPrinterProperty lookUpIn(const QByteArray& xml, const QString& name, int* rows = nullptr)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DeviceConfig.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        // Closing flushes the buffered bytes; without it the loader could open a file that is
        // still empty or cut short.
        file.close();
        KivoPrinterPropertyManager manager;
        // A new manager already holds the 23 built-in rows. Left in place they would answer for
        // names such as MORVO and hide what the hand-written text gives.
        manager.m_properties.clear();
        manager.loadFrom(path);
        if (rows)
            *rows = manager.m_properties.size();
        return manager.getPrinterProperty(name);
    }

    // A TEST_F body is a class derived from the fixture, and C++ friendship is not inherited, so
    // access granted to the fixture reaches the tests only through static helpers like this one
    // and hasRow.
    static int rowCount(const KivoPrinterPropertyManager& manager) { return manager.m_properties.size(); }
    static bool hasRow(const KivoPrinterPropertyManager& manager, const QString& name)
    {
        return manager.m_properties.contains(name);
    }
};

namespace {

// One name to look up with the four values expected for it, whether they come from a row or from
// the default.
struct PropertyCase
{
    const char* name;
    int x, y, z;
    float pixel;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PropertyCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class BuiltInTable : public testing::TestWithParam<PropertyCase>
{
};

// Shared by the Rows and UnknownNames suites below. Exact float comparison works because the
// expected sizes, such as 47.25, 76.5 and 137.25, have exact binary forms.
TEST_P(BuiltInTable, LooksUpTheExactName)
{
    const PropertyCase& c = GetParam();
    const KivoPrinterProperty property =
        KivoPrinterPropertyManager::getInstance()->getPrinterProperty(QString::fromLatin1(c.name));
    EXPECT_EQ(property.resolutionX(), c.x);
    EXPECT_EQ(property.resolutionY(), c.y);
    EXPECT_EQ(property.resolutionZ(), c.z);
    EXPECT_EQ(property.pixelSize(), c.pixel) << "pixel sizes come back exactly";
}

// Every row of the built-in table, in file order.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuiltInTable,
    testing::Values(PropertyCase{"R 2", 3840, 2400, 350, 50.0f}, PropertyCase{"T1", 1440, 2560, 200, 47.25f},
                    PropertyCase{"MORVO 2 PRO", 3840, 2400, 400, 50.0f}, PropertyCase{"MORVO", 2560, 1600, 200, 75.0f},
                    PropertyCase{"MORVO 2", 3840, 2400, 200, 50.0f}, PropertyCase{"MORVO C", 3840, 2400, 200, 50.0f},
                    PropertyCase{"MORVO C BETA", 3840, 2400, 200, 50.0f}, PropertyCase{"MORVO+", 2560, 1600, 200, 75.0f},
                    PropertyCase{"MORVO DJ", 1440, 2560, 200, 47.25f}, PropertyCase{"MORVO DO2", 1440, 2560, 200, 47.25f},
                    PropertyCase{"MORVO J", 1440, 2560, 200, 47.25f}, PropertyCase{"MORVO J RVM", 1440, 2560, 200, 47.25f},
                    PropertyCase{"MORVO MED", 2560, 1600, 200, 75.0f}, PropertyCase{"MORVO OL", 2560, 1600, 200, 75.0f},
                    PropertyCase{"MORVO PLUS", 2560, 1600, 200, 75.0f},
                    PropertyCase{"MORVO PLUS RVM", 2560, 1600, 200, 75.0f},
                    PropertyCase{"MORVO PRO", 2560, 1600, 400, 75.0f}, PropertyCase{"MORVO PRO OL", 2560, 1600, 400, 75.0f},
                    PropertyCase{"MORVO PRO RVM", 2560, 1600, 400, 75.0f},
                    PropertyCase{"kRUVA 13 FF", 3840, 2160, 400, 76.5f}, PropertyCase{"kRUVA 15", 3840, 2160, 450, 90.0f},
                    PropertyCase{"kRUVA 23", 3840, 2160, 740, 137.25f}, PropertyCase{"OKAP", 3840, 2160, 400, 90.0f}));

// Names the table lacks get the default, and are not stored.
INSTANTIATE_TEST_SUITE_P(
    UnknownNames, BuiltInTable,
    testing::Values(PropertyCase{"MORVO 2 BETA", 2560, 1600, 200, 75.0f}, PropertyCase{"MORVO 2 OL", 2560, 1600, 200, 75.0f},
                    PropertyCase{"morvo", 2560, 1600, 200, 75.0f}, PropertyCase{"MORVO ", 2560, 1600, 200, 75.0f},
                    PropertyCase{"", 2560, 1600, 200, 75.0f}));

TEST(KivoPrinterPropertyManager, OneInstanceThatCoversTheCatalogue)
{
    KivoPrinterPropertyManager* manager = KivoPrinterPropertyManager::getInstance();
    EXPECT_EQ(manager, KivoPrinterPropertyManager::getInstance());
    int known = 0;
    for (const QString& name : KivoPrinterType::allTypes()) {
        const KivoPrinterProperty property = manager->getPrinterProperty(name);
        EXPECT_GT(property.resolutionX(), 0) << qPrintable(name);
        // The prefix ends in a space, so plain "MORVO 2" still counts, and "MORVO 2 PRO" is let
        // back in by the second condition. Only other names that start with "MORVO 2 " add 0. The
        // conditional operator binds more loosely than &&, so it covers the whole test.
        known += name.startsWith(QLatin1String("MORVO 2 ")) && name != QLatin1String("MORVO 2 PRO") ? 0 : 1;
    }
    EXPECT_EQ(known, 23) << "every catalogue name but the two beta/OL variants has its own row";
}

} // namespace

TEST_F(KivoPrinterPropertyManagerTest, MissingAttributesBecomeZero)
{
    const KivoPrinterProperty property = lookUpIn(
        "<Devices><Device type=\"X\" resolution_x=\"100\" resolution_y=\"abc\" resolution_z=\"5\"/></Devices>",
        QStringLiteral("X"));
    EXPECT_EQ(property.resolutionX(), 100);
    EXPECT_EQ(property.resolutionY(), 0) << "an unconvertible number overwrites the default with 0";
    EXPECT_EQ(property.resolutionZ(), 5);
    EXPECT_EQ(property.pixelSize(), 0.0f) << "a missing pixel_size is 0, not 75";
}

// Two Device rows for MORVO are loaded and the values 2, 3, 4 and 5.5 of the second must come
// back. The Printer element between them carries 9s, so a reader that ignored element names would
// still have to be told apart by the row count and the last value read.
TEST_F(KivoPrinterPropertyManagerTest, LaterRowWinsAndOtherElementsAreSkipped)
{
    int rows = 0;
    const KivoPrinterProperty property = lookUpIn(
        "<Anything>"
        "<Device type=\"MORVO\" resolution_x=\"1\" resolution_y=\"1\" resolution_z=\"1\" pixel_size=\"1\"/>"
        "<Printer type=\"MORVO\" resolution_x=\"9\" resolution_y=\"9\" resolution_z=\"9\" pixel_size=\"9\"/>"
        "<Device type=\"MORVO\" resolution_x=\"2\" resolution_y=\"3\" resolution_z=\"4\" pixel_size=\"5.5\"/>"
        "<Device resolution_x=\"7\"/>"
        "</Anything>",
        QStringLiteral("MORVO"), &rows);
    EXPECT_EQ(property.resolutionX(), 2);
    EXPECT_EQ(property.resolutionY(), 3);
    EXPECT_EQ(property.resolutionZ(), 4);
    EXPECT_EQ(property.pixelSize(), 5.5f);
    EXPECT_EQ(rows, 2) << "one row for MORVO, one under the empty name";
    // A Device without a type is stored under the empty name, so looking up a null QString, which
    // compares equal to an empty one, finds its 7.
    EXPECT_EQ(lookUpIn("<D><Device resolution_x=\"7\"/></D>", QString()).resolutionX(), 7);
}

TEST_F(KivoPrinterPropertyManagerTest, MalformedTableIsEmpty)
{
    // Starts at -1 so that the 0 checked below can only have been written by the helper.
    int rows = -1;
    const KivoPrinterProperty property = lookUpIn("<Devices><Device type=\"MORVO\"", QStringLiteral("MORVO"), &rows);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(property.resolutionX(), 2560);
    EXPECT_EQ(property.pixelSize(), 75.0f);
}

TEST_F(KivoPrinterPropertyManagerTest, BuiltInTableHasTwentyThreeRowsAndLookupsStoreNothing)
{
    // A separate manager rather than the shared instance, so the row counts cannot be affected by
    // other tests.
    const KivoPrinterPropertyManager manager;
    EXPECT_EQ(rowCount(manager), 23);
    for (int i = 0; i < 3; ++i) {
        const KivoPrinterProperty property = manager.getPrinterProperty(QStringLiteral("MORVO 2 BETA"));
        EXPECT_EQ(property.resolutionX(), 2560);
        EXPECT_EQ(property.pixelSize(), 75.0f);
    }
    EXPECT_EQ(rowCount(manager), 23) << "a lookup of a missing name leaves the table unchanged";
    EXPECT_FALSE(hasRow(manager, QStringLiteral("MORVO 2 BETA")));
}
