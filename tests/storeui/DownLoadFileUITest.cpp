// The file download dialog: the saved name stays inside the chosen folder, and a cancelled
// download leaves no partial file.
#include "DownLoadFileUI.h"
#include "KivoScopedPrompts.h"
#include "StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DownLoadFileUITest, FileNameStaysInsideTheChosenFolder)
{
    const struct
    {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://127.0.0.1/files/", "index.html"}, {"http://127.0.0.1/files/model.stl", "model.stl"},
        {"http://127.0.0.1/files/..%2Fx", "x"},    {"http://127.0.0.1/files/..%2F..%2F", "index.html"},
        {"http://127.0.0.1/a%5Cb.zip", "ab.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownLoadFileUI::fileNameFor(QUrl(QString::fromLatin1(c.url))), c.name) << c.url;
}

class DownLoadFileUIStandinTest : public KivoTest::StoreServiceFixture
{
protected:
    // The folder question is answered by scripted prompts.
    KivoTest::ScopedPrompts prompts;
    // The chosen folder sits inside a private parent, so the "stays in the folder" check does not
    // depend on what else lives in the system's temporary folder.
    QTemporaryDir parentFolder;
    QTemporaryDir folder{parentFolder.filePath("chosen-XXXXXX")};
};

TEST_F(DownLoadFileUIStandinTest, SavesIntoTheFolderAndCancelRemovesThePartialFile)
{
    ASSERT_TRUE(parentFolder.isValid());
    ASSERT_TRUE(folder.isValid());
    prompts->folderAnswers = QStringList{folder.path(), folder.path(), folder.path()};
    service.setReply("GET", "/", KivoTest::replyOf("text/html", "<html>hello</html>"));
    service.setReply("GET", "/files/..%2Fx", KivoTest::replyOf("application/octet-stream", "payload"));

    for (const char* path : {"/", "/files/..%2Fx"}) {
        DownLoadFileUI dialog;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.startRequest(service.baseUrl() + path);
        ASSERT_TRUE(finished.wait(5000)) << path;
    }
    EXPECT_TRUE(QFile::exists(folder.filePath("index.html")));
    EXPECT_TRUE(QFile::exists(folder.filePath("x"))) << "\"..%2Fx\" stays in the folder";
    QDir parent(folder.path());
    parent.cdUp();
    EXPECT_FALSE(QFile::exists(parent.filePath("x")));

    KivoServiceStandin::Reply held;
    held.neverAnswer = true;
    service.setReply("GET", "/big.bin", held);
    DownLoadFileUI dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.startRequest(service.baseUrl() + "/big.bin");
    ASSERT_TRUE(KivoTest::waitForRequests(service, 3));
    EXPECT_TRUE(QFile::exists(folder.filePath("big.bin"))) << "opened for writing";
    dialog.progressBar()->setValue(5);
    dialog.on_m_pBtnCancel_clicked();
    dialog.updateDataReadProgress(50, 100);
    EXPECT_EQ(dialog.progressBar()->value(), 5) << "progress after Cancel does not move the bar";
    if (dialog.isVisible()) {
        ASSERT_TRUE(finished.wait(5000));
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("big.bin"))) << "Cancel removes the partial file";
}
