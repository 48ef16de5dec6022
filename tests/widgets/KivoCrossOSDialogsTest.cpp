// The save dialog of the cross-platform helpers: the platform's dialogs as the base prompts open
// them, and the same questions answered by scripted prompts without any window.
#include "KivoCrossOSDialogs.h"
#include "KivoModalAnswerer.h"
#include "KivoScopedPrompts.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the save dialog: picks `chosen` (or cancels when it is empty) and, when asked whether to
// replace an existing file, answers with `replace`.
QString saveAs(const QString& chosen, const QStringList& suffixes,
               QMessageBox::StandardButton replace = QMessageBox::NoButton)
{
    // The answer has to be set up before the call below, which blocks in the modal dialog until
    // something closes it. The ASSERT lines in these handlers leave only the handler, not the
    // test.
    KivoTest::answerNextModal([chosen, replace](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << "the save dialog comes first";
        // An empty name stands for the user cancelling, in which case no replace question can
        // follow.
        if (chosen.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept(); // public in the base, runs the file dialog's own accept
        // Set up only after accept() has returned, so it answers a question opened once the file
        // dialog is done, not one raised inside accept(). With NoButton no question is expected
        // and none is prepared for.
        if (replace != QMessageBox::NoButton) {
            KivoTest::answerNextModal([replace](QWidget* next) {
                auto* box = qobject_cast<QMessageBox*>(next);
                ASSERT_NE(box, nullptr) << "the replace question follows";
                // No is the default, so pressing Enter without reading does not agree to replace
                // the file.
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
                box->button(replace)->click();
            });
        }
    });
    // An empty result means that there is no file to save to, whether the dialog was cancelled or
    // replacing was declined.
    return CROSS_OS_GetSaveFileName(nullptr, QStringLiteral("Save"), QString(), QStringLiteral("Project (*.kivo)"),
                                    suffixes);
}

// Only the first suffix counts. "scene.stl" still becomes "scene.stl.kivo" although stl is in the
// list, and with an empty list the name stays as chosen, whatever the filter text says.
TEST(SaveFileName, FirstSuffixIsAppendedWhenTheNameLacksIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList kivoFirst{QStringLiteral("kivo"), QStringLiteral("stl")};
    const struct
    {
        const char* chosen;
        QStringList suffixes;
        const char* result;
    } cases[] = {
        {"scene.STL", kivoFirst, "scene.STL.kivo"},
        {"scene.kivo", kivoFirst, "scene.kivo"},
        {"scene.stl", kivoFirst, "scene.stl.kivo"},
        {"scene", kivoFirst, "scene.kivo"},
        {"scene.stl", {}, "scene.stl"},
    };
    // The directory is new and choosing a name creates no file, so no case meets an existing one
    // and saveAs() can keep its default of no replace question.
    for (const auto& c : cases) {
        const QString chosen = dir.filePath(QString::fromLatin1(c.chosen));
        EXPECT_EQ(saveAs(chosen, c.suffixes), dir.filePath(QString::fromLatin1(c.result))) << c.chosen;
    }
    EXPECT_EQ(saveAs(QString(), kivoFirst), QString()) << "cancelled";
}

// Existence is tested on the final name: "old" turns into "old.kivo" first, and that file triggers
// the question.
TEST(SaveFileName, ReplacingAnExistingFileIsAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("old.kivo"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, since only its existence matters here.
    file.close();
    const QStringList suffixes{QStringLiteral("kivo")};

    EXPECT_EQ(saveAs(existing, suffixes, QMessageBox::No), QString()) << "declined";
    EXPECT_EQ(saveAs(dir.filePath(QStringLiteral("old")), suffixes, QMessageBox::Yes), existing)
        << "the suffixed name is the one that exists";
    EXPECT_TRUE(QFileInfo::exists(existing)) << "the question only answers; nothing is deleted";
}

// Runs the same function with its answers taken from lists, so the whole exchange can be checked
// in a table. `questions` is the expected number of replace prompts: none for a new name or a
// cancelled dialog, one for an existing file.
TEST(SaveFileName, ScriptedPromptsAnswerBothQuestions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("old.kivo"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList suffixes{QStringLiteral("kivo")};
    const struct
    {
        const char* name;
        QString chosen;
        QVector<bool> replace;
        QString result;
        int questions;
    } cases[] = {
        {"new name", dir.filePath(QStringLiteral("new")), {}, dir.filePath(QStringLiteral("new.kivo")), 0},
        {"existing, declined", dir.filePath(QStringLiteral("old")), {false}, QString(), 1},
        {"existing, replaced", existing, {true}, existing, 1},
        {"cancelled", QString(), {}, QString(), 0},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so answers left over and recorded prompts from one case cannot
        // affect the next.
        KivoTest::ScopedPrompts prompts;
        KivoTest::ModalWatch watch;
        prompts->saveAnswers = QStringList{c.chosen};
        // The list holds an answer only where a question is expected, so it is empty for the new
        // name and the cancelled case.
        prompts->questionAnswers = c.replace;
        EXPECT_EQ(CROSS_OS_GetSaveFileName(nullptr, QStringLiteral("Save"), QString(),
                                           QStringLiteral("Project (*.kivo)"), suffixes),
                  c.result)
            << c.name;
        EXPECT_EQ(prompts->count(QStringLiteral("question")), c.questions) << c.name;
        if (c.questions > 0) {
            // The text must name the file with its suffix, also in the case where only "old" was
            // chosen.
            EXPECT_EQ(prompts->boxes.last().text, QStringLiteral("The file '%1' already exists").arg(existing))
                << c.name;
        }
        // Proves that the scripted prompts replaced the real dialogs: the watch must not have seen
        // a single modal window.
        EXPECT_TRUE(watch.seen.isEmpty()) << c.name << ": " << watch.seen.join(", ").toStdString();
    }
}

} // namespace
