/*
 * Exercises BaseImporter::readFile through a small fake importer that needs no files on disk.
 * readFile gives the model its default unit and runs internalReadFile, which polls for
 * cancellation, reports progress and either fails or stores its arrays. Both ways of stopping
 * early surface as a thrown ImportStatus, 0 for a cancelled read and 1 for an unreadable file.
 */
#include "BaseImporter.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoLogCapture.h"
#include "KivoModelData.h"
#include "KivoScopedDiagnostics.h"

#include <QSignalSpy>
#include <QStringList>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using KivoTest::LogCapture;

// A reader of a made-up format: "good" files give one triangle, "broken" ones fail, and every
// read polls the cancel flag first and reports progress halfway.
class FakeImporter : public BaseImporter
{
public:
    bool canRead(const QString& path) const override { return path.endsWith(".fake"); }
    QString unitToSet;

protected:
    // The order matters to the tests: a raised flag ends the read before any progress is reported,
    // and the arrays are stored last, so a read that throws leaves the model's arrays as they
    // were.
    void internalReadFile(const QString& path, KivoModelData* model) override
    {
        checkCancel();
        reportProgress(0.5f);
        if (path.startsWith("broken"))
            fail(path, "unexpected end of file");
        // When empty, the unit that readFile chose stays in place.
        if (!unitToSet.isEmpty())
            model->setValueUnit(unitToSet);
        setMeshArrays(model, {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)}, {0, 1, 2});
    }
};

} // namespace

TEST(BaseImporter, ReadSetsMillimetreUnlessTheFormatSaysOtherwiseAndLogsTheFile)
{
    // The messages read here are debug and info ones, off unless switched on.
    KivoTest::ScopedDiagnostics diagnostics;
    FakeImporter importer;
    KivoModelData model;
    // Starting from another unit shows that the read itself sets millimeter.
    model.setValueUnit("inch");
    LogCapture log;
    importer.readFile("good.fake", &model);
    EXPECT_EQ(model.getValueUnit(), "millimeter");
    ASSERT_NE(model.getVertexArray(), nullptr);
    EXPECT_EQ(model.getVertexArray()->size(), 3);
    EXPECT_EQ(*model.getIndexArray(), (QVector<unsigned int>{0, 1, 2}));
    EXPECT_TRUE(log.lines().filter("Loading model:").filter("good.fake").size() == 1) << log.lines().join('\n').toStdString();

    // The inch can only survive if the default is applied before the format's own code runs, not
    // after it.
    importer.unitToSet = "inch";
    importer.readFile("good.fake", &model);
    EXPECT_EQ(model.getValueUnit(), "inch") << "a unit found in the file overrides the default";
}

TEST(BaseImporter, BrokenFileThrowsUnreadableLeavesTheArraysAndLogsNoSuccess)
{
    FakeImporter importer;
    KivoModelData model;
    LogCapture log;
    try {
        importer.readFile("broken.fake", &model);
        FAIL() << "a broken file must throw";
    } catch (BaseImporter::ImportStatus status) {
        EXPECT_EQ(status, 1);
    }
    EXPECT_EQ(model.getValueUnit(), "millimeter");
    EXPECT_EQ(model.getVertexArray(), nullptr);
    EXPECT_TRUE(log.lines().filter("Loading model:").isEmpty());
    // Captured lines carry the numeric message type before the text, so this picks out errors
    // logged at critical level.
    const QStringList errors = log.lines().filter(QString::number(QtCriticalMsg) + ":Loading Error:");
    // Must hold before errors.first() is called, which needs a non-empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("broken.fake"));
}

TEST(BaseImporter, CancelFlagStopsTheImportersPointedAtItAndNoOther)
{
    // Importers are given the address of a flag, so the flags are declared first and outlive them.
    std::atomic<bool> raised{true};
    std::atomic<bool> lowered{false};
    FakeImporter first, second, other, unflagged;
    first.setCancelFlag(&raised);
    second.setCancelFlag(&raised);
    other.setCancelFlag(&lowered);
    KivoModelData model;
    for (FakeImporter* importer : {&first, &second}) {
        try {
            importer->readFile("good.fake", &model);
            FAIL() << "a raised cancel flag must stop every reader pointed at it";
        } catch (BaseImporter::ImportStatus status) {
            EXPECT_EQ(status, 0);
        }
    }
    // Checked before the successful reads below, which fill this same model.
    EXPECT_EQ(model.getVertexArray(), nullptr);
    EXPECT_NO_THROW(other.readFile("good.fake", &model)) << "another load's flag is not raised";
    EXPECT_NO_THROW(unflagged.readFile("good.fake", &model)) << "no flag: never cancelled";
    // Lowering the flag is enough to make the importer usable again; it does not remember the
    // earlier cancel.
    raised.store(false);
    EXPECT_NO_THROW(first.readFile("good.fake", &model));
}

TEST(BaseImporter, ProgressGoesToTheHandlersCurrentStep)
{
    FakeImporter importer;
    KivoModelData model;
    importer.readFile("good.fake", &model); // no handler: nothing to report to
    KivoDefaltProgressHandler handler;
    handler.setStepCount(6);
    handler.setStep(4);
    importer.setProgressHandler(&handler);
    QSignalSpy spy(&handler, &KivoDefaltProgressHandler::percentUpdate);
    importer.readFile("good.fake", &model);
    // The fake reports once per read, so a second signal would have to come from readFile itself.
    ASSERT_EQ(spy.count(), 1);
    // 3/6 + 0.5/6 is 0.5833, and 58.33 percent is rounded up to 59.
    EXPECT_EQ(spy.at(0).at(1).toInt(), 59) << "step 4 of 6 half done is 3/6 + 0.5/6";
}
