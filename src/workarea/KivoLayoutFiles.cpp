// The work area's files: opening models and projects (by dialog, example or drop), placing them on
// the plate, and saving the scene as a project or exporting it as STL.
#include "KivoLayout.h"

#include "KivoColorSlider.h"
#include "KivoGroup.h"
#include "KivoLogCategories.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrompts.h"
#include "KivoSceneInfoManager.h"
#include "KivoSliceModelWidget.h"
#include "KivoSupportManager.h"
#include "KivoSupportStore.h"
#include "KivoWorkPipeline.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {

const QString kWorkingDirKey = QStringLiteral("WorkingDir");
const QString kProjectSuffix = QStringLiteral("kivo");

// The project writer's input: every placed model with its supports, and the slider's segments.
bool buildWriteInfo(const KivoLayout& page, const QString& name, KivoDB::KivoSceneWriteInfo& info)
{
    if (name.isEmpty()) {
        qCDebug(kivoWorkArea) << "not have valid name!";
        return false;
    }
    KivoModelInstanceManager* instances = page.getModelInstanceManager();
    if (!instances->hasInstance()) {
        qCDebug(kivoWorkArea) << "not have information to save!";
        return false;
    }
    info.fileName = name;
    for (const KivoModelInstanceManager::EntryPtr& entry : instances->getAllInstanceEntryList()) {
        KivoDB::KivoModelInstanceWithSupports model;
        model.instance = entry->instance;
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        page.getSupportManager()->onGetInstanceSupportInfo(entry->instance.data(), group, list);
        model.supports = list;
        model.supportContainer = group;
        model.sourcePath = entry->filePath;
        info.instances.append(model);
    }
    // The settings in use, which the slider shows; which handle is selected is the slider's own.
    info.segments = page.pipeline()->sliceSettings().segments;
    info.selectedSegment = page.colorSlider()->getSelected();
    // Supports standing on the plate for no model belong to the project as well.
    const KivoSupportListPtr detached = page.getSupportManager()->parts().store().detached();
    if (detached && !detached->isEmpty())
        info.detachedSupports = KivoSupportListPtr::create(*detached);
    return true;
}

} // namespace

// ---- Opening -----------------------------------------------------------------------------------

QString KivoLayout::dialogFolder() const
{
    // Start-up makes the application's folder the current one: an empty start folder would open
    // the dialogs there.
    const QString folder = QSettings().value(kWorkingDirKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void KivoLayout::onOpenButtonClicked()
{
    if (isBusy())
        return;
    const QStringList files = prompts()->openFileNames(
        window(), tr("Open"), dialogFolder(),
        tr("All (*.stl *.obj *.3mf *.amf *.kivo);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF "
           "Files (*.amf);;Kivo Project (*.kivo)"));
    loadingFiles(files);
}

void KivoLayout::loadingFiles(const QStringList& files, bool startPrint, QString resinType, QString thickness, bool rvm,
                              bool useparam)
{
    // Part of the command line's request; the load itself does not use it.
    Q_UNUSED(rvm)
    if (files.isEmpty())
        return;
    qCInfo(kivoWorkArea).noquote() << "loadingFiles:" << files.join(QLatin1Char(';'));
    if (isBusy()) {
        warnBusy();
        return;
    }
    QStringList projects;
    QStringList meshes;
    for (const QString& given : files) {
        const QFileInfo info(given);
        // A link counts as what it points to.
        const QString path = info.isSymLink() ? info.symLinkTarget() : given;
        if (QFileInfo(path).suffix().toLower() == kProjectSuffix)
            projects.append(path);
        else
            meshes.append(path);
    }
    setFocus(Qt::OtherFocusReason);

    if ((!projects.isEmpty() && !meshes.isEmpty()) || projects.size() > 1) {
        prompts()->warning(this, mapToGlobal(pos()), tr("Error"),
                           tr("Cannot open multiple Project files at the same time."), tr("OK"));
        return;
    }

    if (projects.isEmpty()) {
        QSettings().setValue(kWorkingDirKey, QFileInfo(meshes.first()).absolutePath());
        m_pipeline->setCommandLinePrint(startPrint, resinType, thickness);
        if (!useparam) {
            m_pipeline->loadModels(meshes);
            return;
        }
        m_pipeline->reserve(KivoWorkPipeline::Job::Load);
        colorSlider()->resetSegments();
        m_delayedFiles = meshes;
        // The delay lets the main window finish showing before the load starts.
        QTimer::singleShot(3000, this, &KivoLayout::startPendingModelLoad);
        return;
    }

    const QString project = projects.first();
    QSettings().setValue(kWorkingDirKey, QFileInfo(project).absolutePath());
    switch (replaceScene(true)) {
    case SceneReplace::Cleared:
        m_pipeline->loadProject(project);
        return;
    case SceneReplace::Saving:
        // A write is under way only when the save question was answered with a file; the project
        // opens once it has been written.
        if (m_pipeline->afterSave() == KivoWorkPipeline::AfterSaveClearAndOpen)
            m_pipeline->setProjectToOpen(project);
        return;
    case SceneReplace::Kept:
        return;
    }
}

void KivoLayout::openExample(const QString& path)
{
    m_placeExampleOnPlate = true;
    loadingFiles({path});
    // A refused or kept open starts no load, and the next project is no example.
    if (!isBusy())
        m_placeExampleOnPlate = false;
}

void KivoLayout::placeOnPlate()
{
    KivoModelInstanceManager* registry = getModelInstanceManager();
    KivoSupportManager* supports = getSupportManager();
    for (KivoModelInstance* instance : registry->getAllInstances()) {
        KivoBoundingBoxf box = instance->getBoundingBox();
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supports->onGetInstanceSupportInfo(instance, group, list);
        if (group)
            box.expandBy(group->getBoundingBox());
        if (!box.isValid() || box.min.z() == 0.0f)
            continue;
        QVector3D offset(0, 0, -box.min.z());
        instance->setPosition(instance->getPosition() + offset);
        registry->internalMoveSupportByInstance(instance, offset);
    }
    registry->updateAllBoundingBox();
    registry->updateUIForMove();
}

void KivoLayout::startPendingModelLoad()
{
    const QStringList files = m_delayedFiles;
    m_delayedFiles.clear();
    slicePanel()->setAutoPrint(true);
    m_pipeline->loadModels(files);
}

void KivoLayout::dragEnterEvent(QDragEnterEvent* event)
{
    static const QStringList accepted{QStringLiteral("stl"), QStringLiteral("kivo"), QStringLiteral("obj"),
                                      QStringLiteral("amf"), QStringLiteral("3mf")};
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")) || data->urls().isEmpty())
        return;
    for (const QUrl& url : data->urls())
        if (!accepted.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
            return;
    event->acceptProposedAction();
}

void KivoLayout::dropEvent(QDropEvent* event)
{
    if (isBusy() || !button(QStringLiteral("ToolOpen"))->isEnabled()) {
        warnBusy();
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.toLocalFile());
    loadingFiles(paths);
}

// ---- Saving and export -------------------------------------------------------------------------

bool KivoLayout::sceneCreate(bool isReadNew)
{
    return replaceScene(isReadNew) == SceneReplace::Saving;
}

KivoLayout::SceneReplace KivoLayout::replaceScene(bool isReadNew)
{
    if (isBusy())
        return SceneReplace::Kept;
    // A scene just saved or opened, and not changed since, has nothing to lose.
    if (!getModelInstanceManager()->hasInstance() || !KivoSceneInfoManager::getInstance()->isDirty()) {
        sceneClear();
        return SceneReplace::Cleared;
    }
    const int answer = prompts()->choise(this, mapToGlobal(pos()), tr("New Project"),
                                         tr("Would you like to save current project?"), tr("Yes"), tr("No"), QString());
    if (answer == 2) {
        sceneClear();
        return SceneReplace::Cleared;
    }
    // A closed question is no answer: nothing is replaced.
    if (answer != 1)
        return SceneReplace::Kept;
    m_pipeline->setAfterSave(isReadNew ? KivoWorkPipeline::AfterSaveClearAndOpen : KivoWorkPipeline::AfterSaveClear);
    m_writeStarted = false;
    sceneSave();
    // A save that wrote nothing (its dialog was cancelled) ends the request: nothing is cleared,
    // and no later unrelated save may clear or open anything.
    if (!m_writeStarted)
        m_pipeline->setAfterSave(KivoWorkPipeline::AfterSaveNothing);
    return SceneReplace::Saving;
}

QString KivoLayout::askSaveName(const QString& title, const QString& filter)
{
    QString name = prompts()->saveFileName(title, dialogFolder(), filter);
    if (name.isEmpty())
        return name;
    // A name typed without the extension would be written without it, and the Open filter would
    // hide the file.
    const QString suffix = KivoPrompts::filterSuffix(filter);
    if (!suffix.isEmpty() && QFileInfo(name).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        name += QLatin1Char('.') + suffix;
    QSettings().setValue(kWorkingDirKey, QFileInfo(name).absolutePath());
    return name;
}

void KivoLayout::sceneSave()
{
    KivoModelInstanceManager* instances = getModelInstanceManager();
    if (isBusy() || !instances->hasInstance())
        return;
    const QString sceneName = instances->getSceneName();
    if (!sceneName.isEmpty() && QFileInfo::exists(sceneName)) {
        QFile file(sceneName);
        if (file.open(QIODevice::ReadWrite | QIODevice::Text)) {
            file.close();
            onSceneSave(sceneName);
            return;
        }
    }
    const QString name = askSaveName(tr("Save"), tr("Kivo Project (*.kivo)"));
    if (name.isEmpty()) {
        // Whoever asked for the save (the main window's close question too) hears it ended.
        KivoSceneInfoManager::getInstance()->doSaveStuffCanceled();
        return;
    }
    instances->setSceneName(name);
    onSceneSave(instances->getSceneName());
}

void KivoLayout::sceneSaveAs()
{
    KivoModelInstanceManager* instances = getModelInstanceManager();
    if (isBusy() || !instances->hasInstance())
        return;
    const QString name = askSaveName(tr("Save as"), tr("Kivo Project (*.kivo)"));
    if (name.isEmpty()) {
        KivoSceneInfoManager::getInstance()->doSaveStuffCanceled();
        return;
    }
    instances->setSceneName(name);
    onSceneSave(instances->getSceneName());
}

void KivoLayout::onSceneSave(const QString& name)
{
    KivoDB::KivoSceneWriteInfo info;
    if (!buildWriteInfo(*this, name, info))
        return;
    m_writeStarted = m_pipeline->writeProject(info);
}

void KivoLayout::onSaveScene()
{
    if (isBusy()) {
        // The running job reads the scene; the window stays and asks again next time.
        warnBusy();
        KivoSceneInfoManager::getInstance()->doSaveStuffCanceled();
        return;
    }
    m_writeStarted = false;
    sceneSave();
    // With nothing placed there is nothing to write: the requested save is done, reported from
    // the event loop like a write's end so the window asking is past its close handling.
    if (!m_writeStarted && !getModelInstanceManager()->hasInstance()) {
        KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
        sceneInfo->setSceneChanged(false);
        QTimer::singleShot(0, sceneInfo, &KivoSceneInfoManager::onSaveFinished);
    }
}

void KivoLayout::onPrepareSceneFile(QString name)
{
    KivoDB::KivoSceneWriteInfo info;
    if (isBusy() || !buildWriteInfo(*this, name, info)) {
        emit prepareSceneFileFailed();
        return;
    }
    m_pipeline->prepareProjectFile(info);
}

void KivoLayout::exportSTL()
{
    if (isBusy() || !getModelInstanceManager()->hasInstance())
        return;
    // The export writes the selected models only: with none selected it would replace the file
    // chosen with one of no triangles.
    if (getModelInstanceManager()->getSelectedInstance().isEmpty()) {
        prompts()->warning(this, mapToGlobal(pos()), tr("Export STL"), tr("Select the models to export."), tr("OK"));
        return;
    }
    const QString name = askSaveName(tr("Export STL"), QStringLiteral("STL Files(*.stl)"));
    if (name.isEmpty())
        return;
    m_pipeline->exportStl(name);
}

void KivoLayout::sceneClear()
{
    if (isBusy()) {
        qWarning() << "scene not cleared: a job is running";
        return;
    }
    m_pipeline->clearScene();
}
