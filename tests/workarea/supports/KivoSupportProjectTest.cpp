// Supports that stand on the plate for no model belong to the project: the page saves them with
// the models, a cleared scene holds none of them (its history is gone with it), and opening the
// project puts them back on the plate as an undoable step.
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstanceManager.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportStore.h"
#include "KivoSupportTreeData.h"

#include <QTemporaryDir>
#include <QUndoStack>

using namespace KivoTest;

TEST(KivoSupportProject, SupportsOfNoModelAreSavedClearedAndOpenedWithTheProject)
{
    QTemporaryDir dir;
    PageFixture f;
    f.page->loadingFiles({writeBox(dir.filePath("one.stl"), QVector3D(20, 20, 20))});
    ASSERT_TRUE(f.waitForJob());
    KivoSupportManager* supports = f.page->getSupportManager();
    // Two supports drawn from the plate, away from the model.
    for (float x : {-40.0f, -30.0f}) {
        supports->onDragingStart_GenSup_fromTray(QVector3D(x, 10, 0), nullptr);
        supports->onDragingEnd_GenSup_OnTray(QVector3D(x, 10, 0), true);
    }
    ASSERT_EQ(supports->parts().store().detached()->size(), 4);
    const QSharedPointer<KivoGroup> container = supports->parts().store().container();

    const QString project = dir.filePath("free.kivo");
    QSignalSpy writes(f.page.get(), &KivoLayout::writeSceneFile);
    f.prompts->saveAnswers = QStringList{project};
    f.page->sceneSave();
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(writes.count(), 1);
    const auto info = writes.at(0).at(0).value<KivoDB::KivoSceneWriteInfo>();
    ASSERT_TRUE(info.detachedSupports) << "the save takes the supports of no model along";
    EXPECT_EQ(info.detachedSupports->size(), 4);
    EXPECT_NE(info.detachedSupports, supports->parts().store().detached()) << "a copy: the scene may change meanwhile";

    f.page->sceneClear();
    EXPECT_TRUE(supports->parts().store().detached()->isEmpty()) << "nothing of the old scene is left";
    for (const auto& child : container->getChildren())
        EXPECT_FALSE(dynamic_cast<KivoSupportInstance*>(child.data())) << "no support hangs in the container";
    EXPECT_FALSE(f.page->undoStack()->canUndo());

    f.page->loadingFiles({project});
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(f.page->getModelInstanceManager()->getAllInstanceEntryList().size(), 1);
    const KivoSupportListPtr back = supports->parts().store().detached();
    ASSERT_EQ(back->size(), 4) << "the two supports stand on the plate again";
    int bodies = 0;
    for (const auto& node : *back) {
        EXPECT_EQ(node->instance(), nullptr);
        EXPECT_TRUE(container->containsNode(node.data()));
        const QSharedPointer<KivoSupportTreeData> r = node->treeRelation();
        if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
            ++bodies;
            ASSERT_TRUE(r->nextSupport());
            EXPECT_EQ(r->nextSupport()->type, KivoSupportTreeData::SUPPORT_DATA_FOOT);
        }
    }
    EXPECT_EQ(bodies, 2);

    // Opening is undoable like any placing of supports.
    while (f.page->undoStack()->canUndo())
        f.page->undoStack()->undo();
    EXPECT_TRUE(supports->parts().store().detached()->isEmpty());
    while (f.page->undoStack()->canRedo())
        f.page->undoStack()->redo();
    EXPECT_EQ(supports->parts().store().detached()->size(), 4);
}
