/*
 * Checks that loading and repairing run on one worker thread and answer through signals of
 * KivoWorkAreaWorkers. Each test emits a request signal, then waits on a spy while the event loop
 * delivers the answer. The spy has to exist before the request, or an answer could be missed.
 */
#include "KivoWorkAreaWorkers.h"

#include "KivoModelInstance.h"
#include "KivoTestModels.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace KivoTest;
using namespace KivoTest::Meshes;

TEST(KivoWorkAreaWorkers, WorkersLiveOnTheWorkerThreadAndAnswerQueued)
{
    KivoWorkAreaWorkers workers;
    EXPECT_EQ(workers.loader()->thread(), workers.workerThread());
    EXPECT_EQ(workers.repairer()->thread(), workers.workerThread());

    QSignalSpy finished(&workers, &KivoWorkAreaWorkers::loadingModelFinished);
    // An empty list is still answered, with no items, so a caller waiting for the end is not left
    // hanging.
    emit workers.readModelFiles({});
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.at(0).at(0).value<KivoModelLoader::ModelInfo>().items.isEmpty());

    // A project path that is not a project: the failure signal, never a crash.
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.kivo"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text, not a package");
    text.close();
    QSignalSpy failed(&workers, &KivoWorkAreaWorkers::loadingFailed);
    emit workers.readSceneFile(text.fileName());
    ASSERT_TRUE(failed.wait(10000));
    emit workers.readSceneFile(dir.filePath("missing.kivo"));
    // wait needs a new emission, so the first failure cannot satisfy it.
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.count(), 2);
}

TEST(KivoWorkAreaWorkers, RepairRunsOnTheWorkerThread)
{
    KivoWorkAreaWorkers workers;
    // Taking one triangle out of the cube leaves a hole for the repair to close.
    auto mesh = complete(withoutTriangle(cube(), 2));
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    KivoLoadedModel item;
    item.instance = instance;
    item.filePath = "open.stl";
    item.loaded = true;
    QSignalSpy repaired(&workers, &KivoWorkAreaWorkers::repairFinished);
    emit workers.setModelInstance({{item}, false});
    // The instances must be set before this, as repair itself carries no model.
    emit workers.repair();
    ASSERT_TRUE(repaired.wait(10000));
    const auto info = repaired.at(0).at(0).value<KivoModelRepair::ModelInfo>();
    ASSERT_EQ(info.items.size(), 1);
    EXPECT_TRUE(info.items[0].closed);
    EXPECT_EQ(arraysConsistent(*mesh), QString());
}
