/*
 * Drives a layout page through saving, New Project, opening projects and STL export, and checks
 * what it asks, emits, writes and keeps. Scripted answers replace the user: saveAnswers holds file
 * names, and choiseAnswers replies to the save question with 1 for yes, 2 for no and 0 for closing
 * it. A save answer is used up by one dialog, and a dialog that finds none counts as cancelled, so
 * answers must be set before the call that asks. Questions are logged in order, and tests clear
 * the log to count from zero. Reads and writes run as jobs that outlast the call, so results are
 * checked after a wait. The unsaved flag sits in a scene info manager reached through getInstance,
 * not in the page.
 */
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstanceManager.h"
#include "KivoSceneInfoManager.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>

using namespace KivoTest;

namespace {

// Counts the models in the scene now, not those on disk. The tests use it to tell a cleared scene
// from a kept, replaced or merged one.
int savedEntryCount(KivoLayout& page)
{
    return page.getModelInstanceManager()->getAllInstanceEntryList().size();
}

// A page with one placed model and a clean question log.
void loadOne(PageFixture& f, const QTemporaryDir& dir)
{
    f.page->loadingFiles({writeBox(dir.filePath("one.stl"), QVector3D(20, 20, 20))});
    // A failed ASSERT leaves this helper but not the test that called it, which is marked as
    // failed and still runs on.
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(savedEntryCount(*f.page), 1);
    f.prompts->questions.clear();
}

// One placed model, saved as path through Save As; the question log is clean afterwards.
void loadOneAndSaveAs(PageFixture& f, const QTemporaryDir& dir, const QString& path)
{
    loadOne(f, dir);
    f.prompts->saveAnswers = QStringList{path};
    // The name was scripted just before, and this dialog uses it up, so the caller gets the page
    // back with no save answer left over.
    f.page->sceneSaveAs();
    ASSERT_TRUE(f.waitForJob());
    ASSERT_TRUE(QFileInfo(path).isFile());
    f.prompts->questions.clear();
}

} // namespace

TEST(KivoLayoutSave, SaveAsksForANameOnceThenWritesBackToIt)
{
    QTemporaryDir dir;
    PageFixture f;
    loadOne(f, dir);
    QSignalSpy writes(f.page.get(), &KivoLayout::writeSceneFile);

    const QString target = dir.filePath("scene.kivo");
    f.prompts->saveAnswers = QStringList{target};
    f.page->sceneSave();
    // This has to be checked before the wait, while the write started by sceneSave is still
    // running.
    EXPECT_FALSE(f.page->button("MenuSave")->isEnabled()) << "controls are disabled while the write runs";
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(writes.count(), 1);
    // The signal's own argument shows what was handed to the writer: the target name and the
    // models by source file. Checking the file on disk would not show this.
    const auto info = writes.at(0).at(0).value<KivoDB::KivoSceneWriteInfo>();
    EXPECT_EQ(info.fileName, target);
    ASSERT_EQ(info.instances.size(), 1);
    EXPECT_EQ(info.instances[0].sourcePath, dir.filePath("one.stl"));
    EXPECT_EQ(f.page->getModelInstanceManager()->getSceneName(), target);
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].title, "Save");
    EXPECT_TRUE(f.page->button("MenuSave")->isEnabled());

    // The project file exists and is writable: a plain save asks nothing.
    QFile file(target);
    // WriteOnly also empties the file, so the save that follows has to write over an existing file
    // of zero length without asking.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    f.page->sceneSave();
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(f.prompts->questions.size(), 1);

    // Save As always asks, and its answer becomes the scene name.
    const QString other = dir.filePath("other.kivo");
    f.prompts->saveAnswers = QStringList{other};
    f.page->sceneSaveAs();
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(f.prompts->questions.last().title, "Save as");
    EXPECT_EQ(f.page->getModelInstanceManager()->getSceneName(), other);

    // A cancelled dialog writes nothing and leaves the controls enabled.
    f.page->sceneSaveAs();
    // The one scripted name went to other.kivo, so the last dialog came back empty. The three
    // writes are the two plain saves and the first Save As.
    EXPECT_EQ(writes.count(), 3);
    EXPECT_TRUE(f.page->button("MenuSave")->isEnabled());
}

// Every block starts with an unsaved model, which is what makes sceneCreate ask. The expected
// result is true where a write was started and the clear follows later, and false where the
// question was answered with No or closed.
TEST(KivoLayoutSave, NewProjectAnswers)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("No clears at once, and the clearing cannot be undone");
        PageFixture f;
        loadOne(f, dir);
        f.prompts->choiseAnswers = {2};
        EXPECT_FALSE(f.page->sceneCreate());
        EXPECT_EQ(savedEntryCount(*f.page), 0);
        // An empty undo stack means the removed model cannot be brought back into the new project.
        EXPECT_EQ(f.page->undoStack()->count(), 0);
        EXPECT_FALSE(f.page->button("MenuSave")->isEnabled());
    }
    {
        SCOPED_TRACE("closing the question changes nothing");
        PageFixture f;
        loadOne(f, dir);
        f.prompts->choiseAnswers = {0};
        EXPECT_FALSE(f.page->sceneCreate());
        EXPECT_EQ(savedEntryCount(*f.page), 1);
    }
    {
        SCOPED_TRACE("Yes saves first, then clears with an empty undo history");
        PageFixture f;
        loadOne(f, dir);
        f.prompts->choiseAnswers = {1};
        f.prompts->saveAnswers = QStringList{dir.filePath("new.kivo")};
        EXPECT_TRUE(f.page->sceneCreate());
        EXPECT_EQ(f.prompts->questions.size(), 2);
        EXPECT_EQ(f.prompts->questions[1].title, "Save");
        // sceneCreate returns while the write is still running, and the clear comes after it, so
        // the count means nothing before this wait.
        ASSERT_TRUE(f.waitForJob());
        EXPECT_EQ(savedEntryCount(*f.page), 0);
        EXPECT_EQ(f.page->undoStack()->count(), 0);
        // The save has just named the scene new.kivo. If the clear kept that name, the first save
        // of the new project would overwrite the old file without asking.
        EXPECT_TRUE(f.page->getModelInstanceManager()->getSceneName().isEmpty());
    }
    {
        SCOPED_TRACE("Yes with a cancelled save dialog: nothing cleared, now or by a later save");
        PageFixture f;
        loadOne(f, dir);
        f.prompts->choiseAnswers = {1};
        // Yes is scripted but no file name, so the save dialog is cancelled. The clear that was to
        // follow the save must be forgotten as well, which the later, successful save puts to the
        // test.
        f.page->sceneCreate();
        EXPECT_EQ(savedEntryCount(*f.page), 1);
        f.prompts->saveAnswers = QStringList{dir.filePath("later.kivo")};
        f.page->sceneSave();
        ASSERT_TRUE(f.waitForJob());
        EXPECT_EQ(savedEntryCount(*f.page), 1) << "an unrelated save does not perform the abandoned clear";
    }
}

// The open passes through three steps: write the current scene, clear it, then read the project.
// The spies on both signals show the order, since the write is requested during the call and the
// read only after it.
TEST(KivoLayoutSave, OpeningAProjectOverModelsSavesFirstThenOpens)
{
    QTemporaryDir dir;
    PageFixture f;
    loadOne(f, dir);
    QSignalSpy scenes(f.page.get(), &KivoLayout::readSceneFile);
    QSignalSpy writes(f.page.get(), &KivoLayout::writeSceneFile);
    const QString project = dir.filePath("other.kivo");
    f.prompts->choiseAnswers = {1};
    f.prompts->saveAnswers = QStringList{dir.filePath("current.kivo")};
    f.page->loadingFiles({project});
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(scenes.count(), 0) << "the project waits for the write";
    ASSERT_TRUE(scenes.wait(30000));
    EXPECT_EQ(scenes.at(0).at(0).toString(), project);
    // other.kivo was never created, so the read brings in no models and the count shows the clear
    // alone.
    EXPECT_EQ(savedEntryCount(*f.page), 0) << "the scene was cleared before the project is read";

    // The same with a cancelled save dialog opens nothing, now or after a later save.
    ASSERT_TRUE(f.waitForJob()); // the missing project's failure
    loadOne(f, dir);
    // Drops the read request of the first half, so that the count at the end covers the cancelled
    // open only.
    scenes.clear();
    f.prompts->choiseAnswers = {1};
    f.page->loadingFiles({project});
    // The name is supplied after loadingFiles has asked, so the dialog there found no answer and
    // was cancelled. Set any earlier, it would be used up by that dialog and the project would be
    // opened.
    f.prompts->saveAnswers = QStringList{dir.filePath("again.kivo")};
    f.page->sceneSave();
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(scenes.count(), 0);
    EXPECT_EQ(savedEntryCount(*f.page), 1);
}

// Closing the save question while a project opens keeps the scene as it was: nothing is read,
// merged or renamed, and the unsaved changes stay unsaved.
TEST(KivoLayoutSave, ClosingTheSaveQuestionCancelsTheOpen)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("p.kivo");
    {
        // The project is written by a page of its own, which is gone before the page under test is
        // built.
        PageFixture writer;
        loadOneAndSaveAs(writer, dir, project);
    }

    PageFixture f;
    // Two models against the project's one keep the outcomes apart: 2 means untouched, 1 replaced
    // and 3 merged.
    f.page->loadingFiles({writeBox(dir.filePath("a.stl"), QVector3D(20, 20, 20)),
                          writeBox(dir.filePath("b.stl"), QVector3D(10, 10, 10))});
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(savedEntryCount(*f.page), 2);
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    // A precondition: without unsaved changes the page would not ask, and the scripted answer
    // would never be used.
    ASSERT_TRUE(sceneInfo->isDirty());
    f.prompts->questions.clear();

    QSignalSpy scenes(f.page.get(), &KivoLayout::readSceneFile);
    f.prompts->choiseAnswers = {0};
    f.page->loadingFiles({project});
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].text, "Would you like to save current project?");
    EXPECT_EQ(scenes.count(), 0) << "the project is not read";
    // If a read was started after all, it is allowed to finish, so that the checks below show what
    // it did to the scene.
    if (!scenes.isEmpty())
        f.waitForJob();
    EXPECT_EQ(savedEntryCount(*f.page), 2);
    EXPECT_TRUE(f.page->getModelInstanceManager()->getSceneName().isEmpty());
    EXPECT_TRUE(sceneInfo->isDirty());
    EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled());
}

// A scene just written has nothing to lose: New Project and opening a project go ahead without
// the save question.
TEST(KivoLayoutSave, NothingUnsavedAsksNothingBeforeReplacingTheScene)
{
    // No reply to the save question is scripted in this test, and the empty question log is what
    // proves that it was not asked.
    QTemporaryDir dir;
    const QString project = dir.filePath("p.kivo");
    PageFixture f;
    loadOneAndSaveAs(f, dir, project);

    f.page->sceneCreate();
    EXPECT_TRUE(f.prompts->questions.isEmpty()) << "New Project after Save As";
    EXPECT_EQ(savedEntryCount(*f.page), 0);

    // Open the project just written, then open it again over itself unchanged.
    f.page->loadingFiles({project});
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(savedEntryCount(*f.page), 1);
    f.prompts->questions.clear();
    QSignalSpy scenes(f.page.get(), &KivoLayout::readSceneFile);
    f.page->loadingFiles({project});
    EXPECT_TRUE(f.prompts->questions.isEmpty()) << "an unchanged project";
    // With no write to wait for, the read is requested within the call itself, so no wait is
    // needed before this check.
    ASSERT_EQ(scenes.count(), 1);
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(savedEntryCount(*f.page), 1) << "replaced, not merged";
}

TEST(KivoLayoutSave, StlExportWritesTheSelectedModelsAndRestoresTheControls)
{
    QTemporaryDir dir;
    PageFixture f;
    // Nothing is selected by hand here: the export relies on a freshly loaded model being
    // selected.
    loadOne(f, dir);

    f.page->exportSTL();
    EXPECT_TRUE(f.page->button("ExportSTL")->isEnabled()) << "an empty answer leaves the controls enabled";
    EXPECT_EQ(f.prompts->questions.last().title, "Export STL");

    const QString target = dir.filePath("out.stl");
    f.prompts->saveAnswers = QStringList{target};
    // Created after the cancelled export, so entry 0 is the successful export and entry 1 the
    // failed one.
    QSignalSpy done(f.page.get(), &KivoLayout::stlExportFinished);
    f.page->exportSTL();
    EXPECT_FALSE(f.page->button("ToolOpen")->isEnabled());
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(done.at(0).at(0).toInt(), 0);
    // A binary STL has an 80-byte header, a 4-byte triangle count and 50 bytes for each triangle.
    // A cube has 12 triangles, which gives 84 + 600 = 684 bytes.
    EXPECT_EQ(QFileInfo(target).size(), 84 + 50 * 12) << "one cube, binary STL";
    EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled());

    // A failed export still gives the controls back, and says why.
    f.prompts->saveAnswers = QStringList{dir.filePath("no/such/folder/out.stl")};
    // The parent folders do not exist, so the file cannot be created. The finish signal must still
    // arrive, with a non-zero code, because the controls are expected back on failure too.
    f.page->exportSTL();
    ASSERT_TRUE(done.wait(30000));
    EXPECT_NE(done.at(1).at(0).toInt(), 0);
    EXPECT_EQ(f.prompts->questions.last().kind, "error");
    EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled());
}

// Models in the scene, none selected: there is nothing to export, so the page says so before it
// asks for a name, and a file already under the name it would have been given stays as it was.
TEST(KivoLayoutSave, StlExportWithNothingSelectedSaysSoAndWritesNothing)
{
    QTemporaryDir dir;
    PageFixture f;
    loadOne(f, dir);
    f.page->getModelInstanceManager()->deselectAllInstances();
    const QString target = dir.filePath("out.stl");
    {
        // The inner block closes the file and flushes its text to disk before the export is tried.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier export");
    }
    f.prompts->questions.clear();
    // A name is scripted although no dialog should open. If the page did go on, it would have a
    // target to write to and the old content would be lost.
    f.prompts->saveAnswers = QStringList{target};
    QSignalSpy done(f.page.get(), &KivoLayout::stlExportFinished);
    f.page->exportSTL();
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].kind, "warning") << "no save dialog";
    EXPECT_EQ(f.prompts->questions[0].title, "Export STL");
    EXPECT_EQ(f.prompts->questions[0].text, "Select the models to export.");
    EXPECT_TRUE(done.isEmpty()) << "no export ran";
    EXPECT_TRUE(f.page->button("ExportSTL")->isEnabled());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier export"));
}

TEST(KivoLayoutSave, AFailedWriteKeepsTheSceneUnsavedAndGivesTheControlsBack)
{
    QTemporaryDir dir;
    PageFixture f;
    loadOne(f, dir);
    // Sets the flag outright, so the check after the failed write starts from a known state and
    // does not depend on what the load did to it.
    KivoSceneInfoManager::getInstance()->setSceneChanged(true);

    // The folder does not exist, so the archive cannot be created.
    f.prompts->saveAnswers = QStringList{dir.filePath("missing/scene.kivo")};
    f.page->sceneSave();
    ASSERT_TRUE(f.waitForJob());

    EXPECT_TRUE(f.page->button("MenuSave")->isEnabled());
    // Guards the last() calls below, which must not be made on an empty list.
    ASSERT_FALSE(f.prompts->questions.isEmpty());
    EXPECT_EQ(f.prompts->questions.last().kind, "error");
    EXPECT_EQ(f.prompts->questions.last().text, "The project could not be saved.");
    EXPECT_TRUE(KivoSceneInfoManager::getInstance()->isDirty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing/scene.kivo")));
}

TEST(KivoLayoutSave, SaveDialogsAddTheirFiltersExtension)
{
    struct Case
    {
        const char* name;
        const char* typed;
        const char* written;
        // The action that opens the dialog, so that saves and the export can share one loop.
        std::function<void(KivoLayout&)> ask;
    };
    // The extension is added unless the name already ends in it, whatever the case: "my.scene"
    // ends in something else and becomes "my.scene.kivo", while "CAPS.KIVO" is kept as typed.
    const Case cases[] = {
        {"Save with a bare name", "scene", "scene.kivo", [](KivoLayout& p) { p.sceneSave(); }},
        {"Save As with a dotted name", "my.scene", "my.scene.kivo", [](KivoLayout& p) { p.sceneSaveAs(); }},
        {"Save As with the extension in capitals", "CAPS.KIVO", "CAPS.KIVO", [](KivoLayout& p) { p.sceneSaveAs(); }},
        {"Export STL with a bare name", "parts", "parts.stl", [](KivoLayout& p) { p.exportSTL(); }},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so a scene.kivo left by one row cannot satisfy another.
        QTemporaryDir dir;
        PageFixture f;
        loadOne(f, dir);
        f.prompts->saveAnswers = QStringList{dir.filePath(QLatin1String(c.typed))};
        QSignalSpy exported(f.page.get(), &KivoLayout::stlExportFinished);
        c.ask(*f.page);
        ASSERT_TRUE(f.waitForJob()) << c.name;
        EXPECT_TRUE(QFileInfo(dir.filePath(QLatin1String(c.written))).isFile()) << c.name;
        // No export signal means that the row was a project save, and those are the rows that must
        // rename the scene.
        if (exported.isEmpty()) {
            EXPECT_EQ(f.page->getModelInstanceManager()->getSceneName(), dir.filePath(QLatin1String(c.written)))
                << c.name << ": later saves go to the file written";
        }
        // Where the extension was added, the bare name must not exist beside it. The capitals row
        // is left out because both names are the same file.
        if (QLatin1String(c.typed) != QLatin1String(c.written)) {
            EXPECT_FALSE(QFileInfo::exists(dir.filePath(QLatin1String(c.typed)))) << c.name;
        }
    }
}

TEST(KivoLayoutSave, FileDialogsStartInTheLastFolderUsedElseTheDocuments)
{
    // QSettings outlives the page and the test run, so a folder remembered from earlier would hide
    // the fallback to the documents folder.
    QSettings().remove(QStringLiteral("WorkingDir"));
    // Two separate folders, so that the folder a dialog starts in tells whether the last load or
    // the last save set it.
    QTemporaryDir models;
    QTemporaryDir projects;
    PageFixture f;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The dialog is opened by a keyboard shortcut, which needs a visible window.
    f.page->show();
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].folder, documents) << "nothing used yet: the user's documents";
    EXPECT_NE(f.prompts->questions[0].folder, QDir::currentPath());

    loadOne(f, models);
    // No name is scripted, so the dialog is cancelled and nothing is written; the test needs just
    // the folder it started in.
    f.page->sceneSaveAs();
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].folder, models.path()) << "the folder of the file opened";

    f.prompts->saveAnswers = QStringList{projects.filePath(QStringLiteral("p.kivo"))};
    f.page->sceneSaveAs();
    ASSERT_TRUE(f.waitForJob());
    f.prompts->questions.clear();
    // Both dialogs are cancelled too, so neither changes the remembered folder before the other
    // one reads it.
    f.page->exportSTL();
    f.page->onOpenButtonClicked();
    ASSERT_EQ(f.prompts->questions.size(), 2);
    EXPECT_EQ(f.prompts->questions[0].folder, projects.path()) << "the folder of the file saved";
    EXPECT_EQ(f.prompts->questions[1].folder, projects.path());
    // Keeps the temporary folder, which is deleted at the end of this test, from being remembered
    // by later ones.
    QSettings().remove(QStringLiteral("WorkingDir"));
}

// A save asked for before closing reports back through the scene info manager, as canceled or
// finished. The test first cancels such a save, then makes an ordinary one and checks that it is
// not taken for the answer to the first.
TEST(KivoLayoutSave, ACancelledSaveDialogEndsTheSaveAskedForBeforeClosing)
{
    QTemporaryDir dir;
    PageFixture f;
    loadOne(f, dir);
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    QSignalSpy canceled(sceneInfo, &KivoSceneInfoManager::saveSceneCanceled);
    QSignalSpy finished(sceneInfo, &KivoSceneInfoManager::saveSceneFinished);
    sceneInfo->setSceneChanged(true);

    // The close question's Yes: the page saves at once; its dialog is cancelled.
    sceneInfo->doSaveStuff();
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].kind, "save");
    EXPECT_EQ(canceled.count(), 1) << "the window hears that nothing was saved";
    // If the request stayed pending, the next successful save would count as its completion, and
    // the window would be told to close long after the user had cancelled.
    EXPECT_FALSE(sceneInfo->savePending());
    EXPECT_TRUE(sceneInfo->isDirty());

    // A later save that writes is an ordinary save: nobody is told to close.
    f.prompts->saveAnswers = QStringList{dir.filePath(QStringLiteral("later.kivo"))};
    f.page->show();
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(f.waitForJob());
    // The write succeeds and clears the unsaved flag, yet the finished signal stays silent because
    // no close is waiting for it.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(sceneInfo->isDirty());
    EXPECT_EQ(savedEntryCount(*f.page), 1);
}
