/*
 * Checks the model of the advanced settings against the application's QSettings store, which both
 * sides share. The tests fill the store through QSettings, as raw file text or through the model's
 * setters, then compare what the model returns with what the store holds. Building a model is
 * itself a step under test: it writes defaults for missing keys and keeps those already there.
 * Since the store outlives a test, the fixture empties the groups used here before and after each
 * one.
 */
#include "KivoAdvanceSettingModel.h"
#include "KivoCrossOS.h"
#include "KivoSliceSettingManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Removing a group removes the keys below it, such as Reports/Generate. A group missing from this
// list would carry its values into the next test.
const char* const kGroups[] = {"Reports", "Slice", "PrintLog", "WorldViewSetting"};

class AdvanceSettings : public testing::Test
{
protected:
    // Clearing first drops what an earlier run may have left; TearDown clears again even after a
    // failed ASSERT.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        QSettings settings;
        for (const char* group : kGroups)
            settings.remove(QString::fromLatin1(group));
    }
};

TEST_F(AdvanceSettings, FirstStartWritesEveryDefault)
{
    // Construction alone must write the defaults, as no setter is called before the store is read.
    const KivoAdvanceSettingModel model;
    QSettings settings;
    EXPECT_EQ(settings.value("Reports/Generate").toBool(), true);
    const QString reports = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("REPORTS_DIR"));
    EXPECT_EQ(settings.value("Reports/Directory").toString(), reports);
    EXPECT_TRUE(QFileInfo(reports).isDir());
    EXPECT_EQ(settings.value("Slice/WallThickness").toInt(), 4);
    EXPECT_EQ(settings.value("Slice/Fillstyle").toInt(), 0);
    EXPECT_EQ(settings.value("Slice/OffsetXScale").toDouble(), 1.0);
    EXPECT_EQ(settings.value("Slice/OffsetYScale").toDouble(), 1.0);
    EXPECT_EQ(settings.value("PrintLog/RecordStatus").toBool(), true);
    EXPECT_EQ(settings.value("WorldViewSetting/TrackBallStatus").toBool(), true);

    EXPECT_EQ(model.getWallThickness(), 4);
    EXPECT_EQ(model.getFillStyle(), 0);
    EXPECT_EQ(model.getOffsetXScale(), 1.0);
    EXPECT_EQ(model.getOffsetYScale(), 1.0);
    EXPECT_TRUE(model.getOutReports());
    EXPECT_EQ(model.getOutReportsDir(), reports);
    EXPECT_TRUE(model.getPrintLogStatus());
    EXPECT_TRUE(model.getTrackBallVisible());
}

TEST_F(AdvanceSettings, StoredValuesAreKeptAndConverted)
{
    {
        QSettings settings;
        // 7 differs from the default 4, so a default written over it would show.
        settings.setValue("Slice/WallThickness", 7);
        settings.setValue("Slice/Fillstyle", QStringLiteral("not a number"));
        settings.setValue("PrintLog/RecordStatus", false);
        settings.setValue("Reports/Directory", QStringLiteral("/elsewhere"));
    }
    const KivoAdvanceSettingModel model;
    EXPECT_EQ(model.getWallThickness(), 7);
    EXPECT_EQ(model.getFillStyle(), 0) << "text that is no number reads as 0";
    EXPECT_FALSE(model.getPrintLogStatus());
    EXPECT_EQ(model.getOutReportsDir(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(QSettings().value("Slice/WallThickness").toInt(), 7) << "an existing key is not overwritten";
}

TEST_F(AdvanceSettings, TextOfAnEarlierRunIsConverted)
{
    QString path;
    {
        QSettings settings;
        // Writes out the pending removal by SetUp. The object is gone before the file is replaced
        // below, so it cannot write over the new text.
        settings.sync();
        path = settings.fileName();
    }
    // QFile does not create folders, and this one may not exist yet.
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Read from a file, these values arrive as text, unlike the typed ones set in the test
        // above, so "false" must become false and "1.05" the number 1.05. There is no Reports
        // group, which leaves that default to the model.
        file.write("[Slice]\nWallThickness=7\nOffsetXScale=1.05\nOffsetYScale=0.9999\nFillstyle=2\n"
                   "[PrintLog]\nRecordStatus=false\n[WorldViewSetting]\nTrackBallStatus=true\n");
    }
    const KivoAdvanceSettingModel model;
    EXPECT_EQ(model.getWallThickness(), 7);
    EXPECT_EQ(model.getOffsetXScale(), 1.05);
    EXPECT_EQ(model.getOffsetYScale(), 0.9999);
    EXPECT_EQ(model.getFillStyle(), 2);
    EXPECT_FALSE(model.getPrintLogStatus());
    EXPECT_TRUE(model.getTrackBallVisible());
    EXPECT_TRUE(model.getOutReports()) << "the missing key got its default";
}

TEST_F(AdvanceSettings, SettersWriteAtOnceAndSurviveANewInstance)
{
    {
        KivoAdvanceSettingModel model;
        // Each value set here differs from its default, for example 12 against 4, so a lost write
        // cannot go unnoticed.
        model.setWallThickness(12);
        model.setFillStyle(2);
        model.setOffsetXScale(1.05);
        model.setOffsetYScale(0.95);
        model.setOutReports(false);
        model.setOutReportsDir(QStringLiteral("/tmp/reports"));
        model.setPrintLogOn(false);
        model.setTrackBallVisible(false);
        // Read while the model is still alive, so the write cannot have waited for its destructor.
        EXPECT_EQ(QSettings().value("Slice/Fillstyle").toInt(), 2);
    }
    const KivoAdvanceSettingModel reread;
    EXPECT_EQ(reread.getWallThickness(), 12);
    EXPECT_EQ(reread.getFillStyle(), 2);
    EXPECT_EQ(reread.getOffsetXScale(), 1.05);
    EXPECT_EQ(reread.getOffsetYScale(), 0.95);
    EXPECT_FALSE(reread.getOutReports());
    EXPECT_EQ(reread.getOutReportsDir(), QStringLiteral("/tmp/reports"));
    EXPECT_FALSE(reread.getPrintLogStatus());
    EXPECT_FALSE(reread.getTrackBallVisible());
}

TEST_F(AdvanceSettings, TrackballSignalOnEveryCall)
{
    KivoAdvanceSettingModel model;
    // Attached after construction, so just the three calls below are counted.
    QSignalSpy spy(&model, &KivoAdvanceSettingModel::trackballVisbleChanged);
    // The value is already true by default, so neither of the first two calls changes it.
    model.setTrackBallVisible(true);
    model.setTrackBallVisible(true);
    model.setTrackBallVisible(false);
    // Stops the test on a wrong count, before at(2) would reach past the end of the list.
    ASSERT_EQ(spy.count(), 3) << "also when the value did not change";
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(2).at(0).toBool(), false);
}

TEST_F(AdvanceSettings, ManagerHandsOutOneModel)
{
    // The manager lives as long as the process, so its model may predate this test's clearing;
    // pointers are compared here, not values.
    KivoSliceSettingManager* manager = Singleton<KivoSliceSettingManager>::getInstance();
    ASSERT_NE(manager->getSliceAdvanceSettingModel(), nullptr);
    EXPECT_EQ(manager, Singleton<KivoSliceSettingManager>::getInstance());
    EXPECT_EQ(manager->getSliceAdvanceSettingModel(), manager->getSliceAdvanceSettingModel());
}

} // namespace
