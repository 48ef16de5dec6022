#pragma once
// A work area page whose questions are answered by the test, and small mesh files to open.
#include "KivoGroup.h"
#include "KivoLayout.h"
#include "KivoLayoutPrompts.h"
#include "KivoMeshFixtures.h"
#include "KivoSlice3DViewer.h"
#include "KivoSliceView.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSize>
#include <QSlider>
#include <QString>
#include <QTextStream>
#include <QVector>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace KivoTest {

// Records every question and answers from scripts: choise answers are taken in order (2, the
// second button, once the script is used up); file dialogs answer the next scripted name.
class ScriptedPrompts : public KivoLayoutPrompts
{
public:
    struct Question
    {
        QString kind;
        QString title;
        QString text;
        QWidget* parent = nullptr;
    };

    QStringList openFileNames(QWidget*, const QString& title, const QString&, const QString&) override
    {
        questions.append({QStringLiteral("open"), title, QString(), nullptr});
        return openAnswer;
    }
    QString saveFileName(const QString& title, const QString&) override
    {
        questions.append({QStringLiteral("save"), title, QString(), nullptr});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    int error(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&) override
    {
        questions.append({QStringLiteral("error"), title, text, parent});
        return 1;
    }
    int warning(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&) override
    {
        questions.append({QStringLiteral("warning"), title, text, parent});
        return 1;
    }
    int choise(QWidget* parent, QPoint, const QString& title, const QString& text, const QString&, const QString&,
               const QString&) override
    {
        questions.append({QStringLiteral("choise"), title, text, parent});
        return choiseAnswers.isEmpty() ? 2 : choiseAnswers.takeFirst();
    }

    // The advanced settings dialog: recorded with the page it is centred on, not run.
    void advancedSettings(QWidget* page) override
    {
        questions.append({QStringLiteral("settings"), QString(), QString(), page});
    }

    // The layer preview of Show Slices: its layer count, size and support nodes recorded, not run.
    void runSliceView(QDialog* view) override
    {
        auto* preview = qobject_cast<KivoSliceView*>(view);
        sliceViewLayers.append(preview ? preview->slider()->maximum() : -1);
        sliceViewSizes.append(view->size());
        sliceViewSupports.append(preview ? int(preview->slice3DViewer()->supportGroup()->getNumChildren()) : -1);
    }

    QVector<Question> questions;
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

} // namespace KivoTest
