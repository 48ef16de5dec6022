#pragma once
// A work area page whose questions are answered by the test, small mesh files to open, and a page
// with lifted boxes that its jobs (generation, slicing, arrangement) work on.
#include "KivoAdvancedSettingDlg.h"
#include "KivoEventHub.h"
#include "KivoGroup.h"
#include "KivoLayout.h"
#include "KivoMeshFixtures.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrompts.h"
#include "KivoSlice3DViewer.h"
#include "KivoSliceView.h"
#include "KivoSupportManager.h"
#include "KivoSupportUIContainer.h"
#include "MoveCommand.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QRect>
#include <QSignalSpy>
#include <QSize>
#include <QSlider>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QVector>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace KivoTest {

// Records every question and answers from scripts: choise answers are taken in order (2, the
// second button, once the script is used up); file dialogs answer the next scripted name.
class ScriptedPrompts : public KivoPrompts
{
public:
    struct Question
    {
        QString kind;
        QString title;
        QString text;
        QWidget* parent = nullptr;
        // The start folder of a file dialog.
        QString folder;
    };

    QStringList openFileNames(QWidget*, const QString& title, const QString& folder, const QString&) override
    {
        questions.append({QStringLiteral("open"), title, QString(), nullptr, folder});
        return openAnswer;
    }
    QString saveFileName(const QString& title, const QString& folder, const QString&) override
    {
        questions.append({QStringLiteral("save"), title, QString(), nullptr, folder});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    int error(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&, QWidget*) override
    {
        questions.append({QStringLiteral("error"), title, text, parent, QString()});
        return 1;
    }
    int warning(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&, QWidget*) override
    {
        questions.append({QStringLiteral("warning"), title, text, parent, QString()});
        return 1;
    }
    int choise(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&, const QString&,
               const QString&, QWidget*) override
    {
        questions.append({QStringLiteral("choise"), title, text, parent, QString()});
        return choiseAnswers.isEmpty() ? 2 : choiseAnswers.takeFirst();
    }

    // Modal dialogs are recorded, not run: the advanced settings with where they stand; the
    // layer preview of Show Slices with its layer count, size and support nodes.
    int runDialog(QDialog* dialog) override
    {
        if (qobject_cast<KivoAdvancedSettingDlg*>(dialog)) {
            questions.append({QStringLiteral("settings"), QString(), QString(), nullptr, QString()});
            settingsGeometries.append(QRect(dialog->pos(), dialog->size()));
            return 0;
        }
        auto* preview = qobject_cast<KivoSliceView*>(dialog);
        sliceViewLayers.append(preview ? preview->slider()->maximum() : -1);
        sliceViewSizes.append(dialog->size());
        sliceViewSupports.append(preview ? int(preview->slice3DViewer()->supportGroup()->getNumChildren()) : -1);
        return 0;
    }

    // The Upload flow's account: logged in or not, and the login's answer; the upload window
    // is recorded with the widget it is centred over, not shown.
    bool isLoggedIn() override { return loggedIn; }
    bool login(const std::function<void(QDialog*)>&) override
    {
        questions.append({QStringLiteral("login"), QString(), QString(), nullptr, QString()});
        loggedIn = loginAnswer;
        return loginAnswer;
    }
    void showWindow(QWidget* window, QWidget* over) override
    {
        questions.append(
            {QStringLiteral("window"), window ? window->objectName() : QString(), QString(), over, QString()});
    }

    QVector<Question> questions;
    bool loggedIn = false;
    bool loginAnswer = false;
    // Where each advanced settings dialog stood.
    QVector<QRect> settingsGeometries;
    QVector<int> sliceViewLayers;
    QVector<QSize> sliceViewSizes;
    QVector<int> sliceViewSupports;
    QList<int> choiseAnswers;
    QStringList openAnswer;
    QStringList saveAnswers;
};

struct PageFixture
{
    PageFixture()
        : page(std::make_unique<KivoLayout>())
    {
        auto owned = std::make_unique<ScriptedPrompts>();
        prompts = owned.get();
        page->setPrompts(std::move(owned));
    }

    // Runs the event loop until the page has handled the end of the job it started.
    bool waitForJob(int timeoutMs = 30000)
    {
        QSignalSpy finished(page.get(), &KivoLayout::jobFinished);
        return finished.wait(timeoutMs);
    }

    std::unique_ptr<KivoLayout> page;
    ScriptedPrompts* prompts = nullptr;
};

// Writes the mesh as an ASCII STL file, each vertex scaled per axis.
inline QString writeStl(const QString& path, const Meshes::IndexedMesh& mesh,
                        const QVector3D& scale = QVector3D(1, 1, 1))
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&file);
    out << "solid test\n";
    for (int i = 0; i + 2 < mesh.indices.size(); i += 3) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (int k = 0; k < 3; ++k) {
            const QVector3D v = mesh.vertices[int(mesh.indices[i + k])] * scale;
            out << "   vertex " << v.x() << ' ' << v.y() << ' ' << v.z() << '\n';
        }
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid test\n";
    return path;
}

// A closed box of the given size, with one corner at the origin.
inline QString writeBox(const QString& path, const QVector3D& size)
{
    return writeStl(path, Meshes::cube(1.0f), size);
}

// Straight to the page: the application's drag-and-drop routing wants a drag in progress.
inline void deliver(KivoLayout& page, QEvent* event)
{
    static_cast<QObject&>(page).event(event);
}

inline QMimeData* urlData(const QStringList& paths)
{
    auto* data = new QMimeData();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// A key pressed in the main window: the window hands it to the event hub, which the page hears.
inline void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    KivoEventHub::getInstance()->dispatchKeyEvent(&press);
}

struct JobsFixture : PageFixture
{
    // Loads boxes and lifts them all 5 mm, so their bottoms need supports.
    void load(int count, const QVector3D& size = QVector3D(8, 8, 8)) { loadLifted(boxes(count, size)); }
    // Boxes standing on the plate: a slicing run finds no empty layer under them.
    void loadFlat(int count, const QVector3D& size = QVector3D(8, 8, 8))
    {
        page->loadingFiles(boxes(count, size));
        ASSERT_TRUE(waitForJob());
    }
    QStringList boxes(int count, const QVector3D& size)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << writeBox(dir.filePath(QStringLiteral("m%1.stl").arg(i)), size);
        return files;
    }
    void loadLifted(const QStringList& files)
    {
        page->loadingFiles(files);
        ASSERT_TRUE(waitForJob());
        registry()->selectAllInstances();
        for (KivoModelInstance* m : registry()->getAllInstances()) {
            registry()->selectInstances(QVector<KivoModelInstance*>{m});
            MoveCommand lift;
            const KivoBoundingBoxf box = m->getBoundingBox();
            lift.position = QVector3D((box.min.x() + box.max.x()) / 2, (box.min.y() + box.max.y()) / 2, 5);
            registry()->updateMove(lift);
        }
    }
    KivoModelInstanceManager* registry() const { return page->getModelInstanceManager(); }
    KivoSupportListPtr supports(KivoModelInstance* m) const
    {
        return page->getSupportManager()->getSupportsByInstance(m);
    }
    // Clicks the support panel's Generate button: a run for the current selection.
    bool clickGenerate()
    {
        auto* button = page->supportPanel()->findChild<QAbstractButton*>(QStringLiteral("m_pBtnGenerateSupport"));
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    // Starts a generation run for the current selection and waits for the page to take it back.
    bool generate(bool* canceled = nullptr, const std::function<void()>& afterStart = {})
    {
        QSignalSpy ended(page.get(), &KivoLayout::supportGenerationEnded);
        // Through the real panel's own Generate button, so the container's wiring is on the path.
        if (!clickGenerate())
            return false;
        if (afterStart)
            afterStart();
        if (!ended.wait(120000))
            return false;
        if (canceled)
            *canceled = ended[0][0].toBool();
        return true;
    }

    QTemporaryDir dir;
};

} // namespace KivoTest
