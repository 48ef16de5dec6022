// The layout project record: geometry from the device settings of the current printer type and
// the dirty flag.
#include "KivoLayoutProjectData.h"
#include "KivoPrinterTypeMgr.h"

#include <QSettings>

#include <gtest/gtest.h>

TEST(KivoLayoutProjectData, defaultsAndDirtyFlag)
{
    // Clears stored device settings first, so the values checked below are the built-in defaults
    // and not leftovers in the settings store.
    QSettings().remove(QStringLiteral("Device"));
    KivoLayoutProjectData data;
    EXPECT_EQ(data.GetFileName(), QStringLiteral("untitled"));
    EXPECT_DOUBLE_EQ(data.GetPixelSize(), 75.0);
    EXPECT_EQ(data.GetResolution(), QVector3D(2560, 1600, 200));
    // Pixel size is in micrometres, the build space in millimetres: 2560 * 75 / 1000 = 192 and
    // 1600 * 75 / 1000 = 120. Z is taken over from the resolution as it is.
    EXPECT_EQ(data.GetBuildSpace(), QVector3D(192, 120, 200));
    EXPECT_FALSE(data.IsDirtied()) << "a new record is clean";

    data.SetJobName(QStringLiteral("job"));
    data.SetJobDescription(QStringLiteral("text"));
    EXPECT_FALSE(data.IsDirtied()) << "job texts do not make it dirty";

    data.SetPixelSize(50.0);
    EXPECT_TRUE(data.IsDirtied());
    EXPECT_EQ(data.GetBuildSpace(), QVector3D(192, 120, 200)) << "the build space waits for CalculateBuildArea";
    data.CalculateBuildArea();
    // 2560 * 50 / 1000 = 128 and 1600 * 50 / 1000 = 80; the pixel size does not affect Z.
    EXPECT_EQ(data.GetBuildSpace(), QVector3D(128, 80, 200));

    data.New();
    EXPECT_FALSE(data.IsDirtied()) << "New is clean";
    data.LoadDefaults();
    EXPECT_TRUE(data.IsDirtied()) << "LoadDefaults stays dirty";
}

TEST(KivoLayoutProjectData, readsTheCurrentPrinterTypesDeviceSettings)
{
    // The type is set before the record is built, because the constructor reads the settings
    // stored under the current type's name.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO 2"));
    QSettings settings;
    settings.setValue(QStringLiteral("Device/MORVO 2/PixelSize"), 50.0);
    settings.setValue(QStringLiteral("Device/MORVO 2/ResolutionX"), 3840);
    settings.setValue(QStringLiteral("Device/MORVO 2/ResolutionY"), 2400);
    settings.setValue(QStringLiteral("Device/MORVO 2/ResolutionZ"), 150);
    settings.sync();
    KivoLayoutProjectData data;
    EXPECT_EQ(data.GetResolution(), QVector3D(3840, 2400, 150));
    // 3840 * 50 / 1000 = 192 and 2400 * 50 / 1000 = 120 equal the default area, so the resolution
    // and the Z of 150 are what show that the stored values were used.
    EXPECT_EQ(data.GetBuildSpace(), QVector3D(192, 120, 150));
    // Removes the test's values so that they do not reach later tests through the settings store.
    settings.remove(QStringLiteral("Device"));
}
