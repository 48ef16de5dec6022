// The unsaved-changes record and the save-before-close handshake, driven by a real instance
// registry and by the calls the work area and the main window make.
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoSceneInfoManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Tracker
{
    Tracker()
        : registry(QSharedPointer<KivoGroup>::create())
    {
        info.setModelInstanceManager(&registry);
    }

    void addModel()
    {
        KivoModelInstanceManager::EntryPtr entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = QSharedPointer<KivoModelInstance>::create();
        registry.addInstanceEntryListWithoutLocation({entry});
    }

    KivoModelInstanceManager registry;
    KivoSceneInfoManager info;
};

} // namespace

TEST(KivoSceneInfoManager, ChangesOfAPlacedSceneNeedASave)
{
    Tracker t;
    t.info.sceneDirtied();
    EXPECT_TRUE(t.info.isDirty());
    EXPECT_FALSE(t.info.needSave()) << "an empty scene never asks";

    t.addModel();
    EXPECT_TRUE(t.info.needSave()) << "adding a model is reported by the registry";
    t.info.doLoadSceneFinished();
    EXPECT_FALSE(t.info.needSave()) << "a loaded project matches its file";
    t.info.onSliceInfoDirty();
    EXPECT_TRUE(t.info.needSave()) << "segment changes alone count";
}

TEST(KivoSceneInfoManager, SaveBeforeCloseHandshake)
{
    Tracker t;
    t.addModel();
    QSignalSpy save(&t.info, &KivoSceneInfoManager::saveScene);
    QSignalSpy finished(&t.info, &KivoSceneInfoManager::saveSceneFinished);
    QSignalSpy canceled(&t.info, &KivoSceneInfoManager::saveSceneCanceled);

    // An ordinary save clears the flag and lets nobody close.
    t.info.doSaveStuffFinished();
    EXPECT_FALSE(t.info.needSave());
    EXPECT_EQ(finished.count(), 0);

    // "Yes" before closing, then a save that writes nothing (dialog dismissed, cancelled, failed).
    t.info.sceneDirtied();
    t.info.doSaveStuff();
    EXPECT_EQ(save.count(), 1);
    EXPECT_TRUE(t.info.savePending());
    t.info.doSaveStuffCanceled();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(finished.count(), 0) << "the window stays";
    EXPECT_TRUE(t.info.needSave()) << "the changes are still unsaved, so the question comes again";
    EXPECT_FALSE(t.info.savePending());
    t.info.doSaveStuffFinished();
    EXPECT_EQ(finished.count(), 0) << "a later ordinary save does not close the window";

    // "Yes", then a save that is written: the window may close.
    t.info.sceneDirtied();
    t.info.doSaveStuff();
    t.info.doSaveStuffFinished();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(t.info.needSave());
    t.info.doSaveStuffCanceled();
    EXPECT_EQ(canceled.count(), 1) << "nothing pending, nothing to report";
}
