// The publishing window: its checks, the archive and the exact multipart body it posts to the
// service stand-in, and every outcome. The work area is played by the test: it answers
// prepareSceneFile by writing the project file (or by failing) as the page does.
#include "KivoClipboard.h"
#include "KivoCrossOS.h"
#include "KivoMessageCollection.h"
#include "KivoStoreImpl.h"
#include "KivoUpLoadWin.h"
#include "KivoUploadBodyDevice.h"
#include "KivoUploadTestSupport.h"
#include "Ui_KivoUploadModelWin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include <quazip.h>

#include <gtest/gtest.h>

namespace {

using KivoUploadTest::StoreSession;

// WriteOnly empties a file that already exists, so a test can rewrite a path without removing it
// first. False means the open failed or fewer bytes were accepted. The folder has to exist, and
// the file is closed when the function returns.
bool publishWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class PublishingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp and the test body is skipped, but TearDown still runs,
        // so it has to cope with a window that was never made.
        ASSERT_TRUE(session.listening);
        temp = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR"));
        ASSERT_TRUE(QDir().mkpath(temp));
        ASSERT_TRUE(publishWrite(temp + "/B.kstl", QByteArray(5000, 'j')));
        KivoMessageCollection* facts = KivoMessageCollection::getInstance();
        facts->setTopview(QImage(8, 8, QImage::Format_RGB32));
        facts->setFrontview(QImage(8, 8, QImage::Format_RGB32));
        facts->setPerspectiveView(QImage(8, 8, QImage::Format_RGB32));
        window = std::make_unique<KivoUpLoadWin>();
        // The unique_ptr owns the window and the tests show it again after a publication has
        // hidden it, so closing must not delete it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The work area: writes the project file and reports it, unless told to fail.
        QObject::connect(window.get(), &KivoUpLoadWin::prepareSceneFile, window.get(), [this](const QString& path) {
            // Recorded before the choice between success and failure, so an empty requestedProject
            // proves that the window never asked for a project.
            requestedProject = path;
            if (workAreaFails || !publishWrite(path, "project")) {
                // Queued, so the answer arrives from the event loop after the signal's emitter has
                // returned. publish() relies on this, since its wait sees only what happens after
                // the click.
                QMetaObject::invokeMethod(window.get(), &KivoUpLoadWin::onPrepareSceneFileFailed, Qt::QueuedConnection);
                return;
            }
            QMetaObject::invokeMethod(window.get(), &KivoUpLoadWin::compressFile, Qt::QueuedConnection);
        });
        // These facts come back in TheExactBodyAndASuccess as fields of model_info, for instance
        // printSeconds 3600 as print_time. A changed value here has to be changed there too.
        KivoSliceResult job;
        job.filePath = temp + "/B.kstl";
        job.format = KivoSliceResult::Format::LayerFile;
        job.printerType = QStringLiteral("MORVO PLUS");
        job.modelLength = 10.5f;
        job.modelWidth = 20;
        job.modelHeight = 30;
        job.resinType = QStringLiteral("kABS WHITE");
        job.volume = 4.5f;
        job.printSeconds = 3600;
        window->onSliceJobMade(job);
        window->show();
        form = window->form();
    }
    // The window goes first, so nothing of it is still at work on the files when they are removed.
    // QFile::remove just returns false for a file the test never made, and that is ignored.
    void TearDown() override
    {
        window.reset();
        QFile::remove(temp + "/B.kstl");
        QFile::remove(temp + "/B.zip");
        QFile::remove(temp + "/B.kivo");
    }
    // Puts the whole form into a state that passes the checks. Tests call it before spoiling one
    // field, so that the message can come from that field only, and again after a success, which
    // empties the fields.
    void fillValid()
    {
        form->modelname_lineedit->setText(QStringLiteral("Gear one"));
        form->category_combobox->setCurrentIndex(1);
        form->description_lineedit->setPlainText(QStringLiteral("A gear."));
        form->free_btn->setChecked(false);
        // Enabled directly, so the fee field is ready whatever unchecking Free did to it in the
        // window.
        form->dollar_lineedit->setEnabled(true);
        form->dollar_lineedit->setText(QStringLiteral("12.5"));
        form->agree_checkbox->setChecked(true);
        form->license_combobox->setCurrentIndex(2);
    }
    // True when the publication ended within 10 seconds, whatever its outcome; the caller then
    // checks the form, the boxes and the requests. QSignalSpy::wait runs the event loop and
    // notices only a signal emitted during the wait, so an end inside the click itself would not
    // count.
    bool publish()
    {
        QSignalSpy ended(window.get(), &KivoUpLoadWin::publicationEnded);
        form->upload_btn->click();
        return ended.wait(10000);
    }
    // The state to which every ended or refused publication must return: the form can be edited
    // and sent again, and there is nothing to cancel. The EXPECT checks let all four controls be
    // reported at once, each with the reason given.
    void expectEditing(const char* why)
    {
        EXPECT_TRUE(form->upload_btn->isEnabled()) << why;
        EXPECT_TRUE(form->modelname_lineedit->isEnabled()) << why;
        EXPECT_TRUE(form->close_btn->isEnabled()) << why;
        EXPECT_FALSE(form->cancel_btn->isEnabled()) << why;
    }

    // Declared before the window, so it is destroyed after it and outlives any request the window
    // still holds.
    StoreSession session;
    QString temp;
    std::unique_ptr<KivoUpLoadWin> window;
    // Taken from the window and not deleted here; it must not be used once the window is reset.
    Ui_KivoUploadModelWin* form = nullptr;
    QString requestedProject;
    bool workAreaFails = false;
};

TEST_F(PublishingTest, ChecksBeforeAnythingIsSent)
{
    EXPECT_EQ(form->modelname_lineedit->text(), QStringLiteral("B")) << "the job's base name";
    EXPECT_EQ(form->category_combobox->count(), 10);
    // The item data do not follow the index: row 7 carries 14 and row 8 carries 12. Reordering the
    // list must move each number with its text.
    EXPECT_EQ(form->category_combobox->itemData(7).toInt(), 14);
    EXPECT_EQ(form->category_combobox->itemText(8), QStringLiteral("Tools"));
    EXPECT_EQ(form->category_combobox->itemData(8).toInt(), 12);
    form->modelname_lineedit->clear();
    // With several fields still unfilled the message names all the required ones; the cases below
    // spoil one field each and get a message of their own.
    form->upload_btn->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Model Name/Category/Description/License Fee are required"));
    fillValid();
    form->category_combobox->setCurrentIndex(0);
    form->upload_btn->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Category is required"));
    fillValid();
    // A name of spaces alone counts as missing, although spaces in front of a real name are kept
    // when it is sent.
    form->modelname_lineedit->setText(QStringLiteral("   "));
    form->upload_btn->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Model Name is required"));
    fillValid();
    form->dollar_lineedit->setText(QStringLiteral("0.5"));
    form->upload_btn->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("The price of model is 0.99 dollars at least!"));
    // As a number 01 would pass the 0.99 minimum, so this refusal is about the leading zero and
    // not the amount.
    form->dollar_lineedit->setText(QStringLiteral("01"));
    form->upload_btn->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Price is invalid!"));
    fillValid();
    form->agree_checkbox->setChecked(false);
    form->upload_btn->click();
    EXPECT_EQ(form->error_label->text(),
              QStringLiteral("Make sure to read the guideline of the community before uploading"));
    EXPECT_TRUE(requestedProject.isEmpty()) << "nothing started";

    // The name validator: 48 characters, none of the sixteen.
    const QValidator* validator = form->modelname_lineedit->validator();
    ASSERT_NE(validator, nullptr);
    int at = 0;
    QString text(48, QLatin1Char('n'));
    EXPECT_EQ(validator->validate(text, at), QValidator::Acceptable);
    text = QString(49, QLatin1Char('n'));
    EXPECT_EQ(validator->validate(text, at), QValidator::Invalid);
    for (const QChar c : QStringLiteral("%&',;=?$*/\\<>|:\"")) {
        // Only three characters long, so a refusal can come from the last character and not from
        // the length limit.
        QString one = QStringLiteral("ab") + c;
        EXPECT_EQ(validator->validate(one, at), QValidator::Invalid) << QString(c).toStdString();
    }

    // A paste of 300 characters keeps 254.
    ASSERT_TRUE(KivoTest::pasteFromClipboard(QString(300, QLatin1Char('x')), [this] {
        // Emptied first, so the 254 characters counted below come from the paste alone.
        form->description_lineedit->clear();
        form->description_lineedit->paste();
    }));
    EXPECT_EQ(form->description_lineedit->toPlainText().size(), 254);
}

TEST_F(PublishingTest, TheExactBodyAndASuccess)
{
    session.standin.serveFileUpload(R"({"code":1,"msg":"","data":{"file_name":"stored.zip"}})",
                                    StoreSession::credential());
    fillValid();
    // Set after fillValid, which would overwrite it. The two leading spaces show that the name is
    // not trimmed on its way to the service.
    form->modelname_lineedit->setText(QStringLiteral("  Gear one"));
    ASSERT_TRUE(publish());
    EXPECT_EQ(requestedProject, temp + "/B.kivo");
    ASSERT_EQ(session.standin.requests().size(), 1);
    const KivoServiceStandin::Request request = session.standin.requests().first();
    EXPECT_EQ(request.path, QByteArray("/file/upload"));
    // The boundary itself starts with four dashes, and a delimiter line in the body puts two more
    // in front, so six dashes are expected there.
    EXPECT_EQ(request.headers.value("content-type"),
              QByteArray("multipart/form-data; boundary=----Djnc8rZTZvdeZcewtphm"));
    EXPECT_EQ(request.headers.value("authorization"), StoreSession::credential());

    // The archive's bytes are not known beforehand, so the file kept on disk supplies both the
    // expected file part and its MD5.
    QFile archive(temp + "/B.zip");
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly)) << "the archive is kept";
    const QByteArray zip = archive.readAll();
    const QByteArray md5 = QCryptographicHash::hash(zip, QCryptographicHash::Md5).toHex();
    // The searched text is 21 characters long: 17 for name="model_info" and 4 for the two line
    // breaks. The JSON runs from there to the next carriage return, which cannot occur raw inside
    // compact JSON.
    const QJsonObject info =
        QJsonDocument::fromJson(
            request.body.mid(request.body.indexOf("name=\"model_info\"\r\n\r\n") + 21).split('\r').first())
            .object();
    // Written again from the parsed object, so the comparison also demands the compact form with
    // Qt's key order. As it is taken from the request, it proves nothing about the values; those
    // are checked one by one below.
    const QByteArray json = QJsonDocument(info).toJson(QJsonDocument::Compact);
    const QByteArray b = "----Djnc8rZTZvdeZcewtphm";
    const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"file_md5\"\r\n\r\n" + md5
        + "\r\n" + "--" + b + "\r\nContent-Disposition: form-data; name=\"filename\"; filename=\"B.zip\"\r\n"
        + "Content-Type: application/octet-stream\r\n\r\n" + zip + "\r\n" + "--" + b
        + "\r\nContent-Disposition: form-data; name=\"model_info\"\r\n\r\n" + json + "\r\n" + "--" + b
        + "\r\nContent-Disposition: form-data; name=\"init\"\r\n\r\n0\r\n" + "--" + b + "--\r\n";
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(info.value("model_name").toString(), QStringLiteral("  Gear one")) << "sent as typed";
    EXPECT_EQ(info.value("model_category").toString(), QStringLiteral("7"));
    EXPECT_EQ(info.value("model_price").toString(), QStringLiteral("12.5"));
    EXPECT_EQ(info.value("lic").toInt(), 3);
    EXPECT_EQ(info.value("author_name").toString(), QStringLiteral("maker@example.org"));
    // The default of -1 tells a missing or non-numeric slice_time from a real 0.
    EXPECT_EQ(info.value("slice_time").toInt(-1), 0);
    EXPECT_EQ(info.value("printer_type").toString(), QStringLiteral("MORVO PLUS"));
    EXPECT_EQ(info.value("resin_type").toString(), QStringLiteral("kABS WHITE")) << "the sliced job's facts";
    EXPECT_DOUBLE_EQ(info.value("model_length").toDouble(), 10.5);
    EXPECT_EQ(info.value("print_time").toInt(), 3600);

    QuaZip reader(temp + "/B.zip");
    ASSERT_TRUE(reader.open(QuaZip::mdUnzip));
    QStringList entries = reader.getFileNameList();
    // Sorted because the order inside the archive does not matter. The comparison is by character
    // code, so B.kStl, with its capital S, comes before B.kivo.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"B.kStl", "B.kivo", "scene_all.png", "scene_front.png", "scene_top.png"}));

    EXPECT_EQ(session.prompts->texts(), QStringList{"Slice uploaded successfully."});
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFile::exists(temp + "/B.kivo")) << "the project file is removed";
    EXPECT_TRUE(form->modelname_lineedit->text().isEmpty());
    EXPECT_TRUE(form->description_lineedit->toPlainText().isEmpty());
    EXPECT_TRUE(form->dollar_lineedit->text().isEmpty());
    expectEditing("after a success");

    // Free: the fee is not checked and the price is "0"; the same B overwrites the archive.
    fillValid();
    // fillValid left Free off and the fee at 12.5, so this click switches it on; click() also runs
    // whatever the window ties to a user's click.
    form->free_btn->click();
    ASSERT_TRUE(publish());
    const KivoServiceStandin::Request second = session.standin.requests().last();
    EXPECT_TRUE(second.body.contains("\"model_price\":\"0\"")) << "Free sends 0";
}

TEST_F(PublishingTest, FailedOutcomes)
{
    // Each row is a reply and the text of the error box it must lead to. A code of 0 shows the
    // service's own msg, an unusable code the general text, and an HTTP error the connection text.
    const struct
    {
        const char* name;
        QByteArray reply;
        int status;
        const char* box;
    } cases[] = {
        {"code 0", R"({"code":0,"msg":"Archive refused."})", 200, "Archive refused."},
        // The same reading of "code" as every other service reply: a text "0" is a refusal too.
        {"code \"0\" as text", R"({"code":"0","msg":"Archive refused as text."})", 200, "Archive refused as text."},
        // Only a number is a code: whatever else is there, nothing says the file was stored.
        {"code \"1\" as text", R"({"code":"1","msg":""})", 200, "Upload Failed"},
        {"no code", R"({"msg":"","data":{"file_name":"stored.zip"}})", 200, "Upload Failed"},
        {"boolean code", R"({"code":true})", 200, "Upload Failed"},
        {"null code", R"({"code":null})", 200, "Upload Failed"},
        {"fraction code", R"({"code":1.5})", 200, "Upload Failed"},
        {"HTTP error", R"({"error":"x"})", 500,
         "Failed to connect to the server. Please check your network connection and try again."},
    };
    for (const auto& c : cases) {
        KivoServiceStandin::Reply reply;
        reply.status = c.status;
        reply.body = c.reply;
        session.standin.setHandler("POST", "/file/upload",
                                   [reply](const KivoServiceStandin::Request&) { return reply; });
        // The boxes of the previous case would spoil the count, and the window was hidden by that
        // failure, so each case clears the one and shows the other.
        session.prompts->boxes.clear();
        window->show();
        fillValid();
        ASSERT_TRUE(publish()) << c.name;
        ASSERT_EQ(session.prompts->boxes.size(), 1) << c.name;
        EXPECT_EQ(session.prompts->boxes[0].kind, QStringLiteral("error")) << c.name;
        EXPECT_EQ(session.prompts->boxes[0].title, QStringLiteral("Upload Error")) << c.name;
        EXPECT_EQ(session.prompts->boxes[0].text, QString::fromLatin1(c.box)) << c.name;
        EXPECT_FALSE(window->isVisible()) << c.name;
        EXPECT_FALSE(QFile::exists(temp + "/B.kivo")) << c.name;
    }
}

// A reply without end is given up at the reply size bound and a silent service after the
// time-out: either is a failed upload, never a hang or a success.
TEST_F(PublishingTest, AnUnboundedOrSilentReplyIsGivenUp)
{
    // Twice the 128 MiB allowed below, so a client that read on to the end would reach 256 MiB and
    // fail the check instead of passing by chance.
    session.standin.setUnboundedCap(256 * 1024 * 1024);
    for (const auto fault : {KivoServiceStandin::Fault::Unbounded, KivoServiceStandin::Fault::Silent}) {
        // Built on a body that reports success, so a window that accepted it in spite of the fault
        // would not show the expected error box.
        const KivoServiceStandin::Reply reply =
            KivoServiceStandin::faultReply(fault, R"({"code":1,"msg":"","data":{"file_name":"stored.zip"}})");
        session.standin.setHandler("POST", "/file/upload",
                                   [reply](const KivoServiceStandin::Request&) { return reply; });
        const char* name = fault == KivoServiceStandin::Fault::Silent ? "silent" : "unbounded";
        session.prompts->boxes.clear();
        window->show();
        fillValid();
        // publish() waits 10 seconds, so the window's own time-out for a silent service has to end
        // sooner.
        ASSERT_TRUE(publish()) << name << ": the publication ends";
        ASSERT_EQ(session.prompts->boxes.size(), 1) << name;
        EXPECT_EQ(session.prompts->boxes[0].title, QStringLiteral("Upload Error")) << name;
        // Far less than the stand-in would send: the reply was given up near the bound.
        EXPECT_LT(session.standin.unboundedBytesSent(), 128 * 1024 * 1024) << name;
    }
}

TEST_F(PublishingTest, CancelKeepsTheWindowOpen)
{
    session.standin.setHandler("POST", "/file/upload", [](const KivoServiceStandin::Request&) {
        KivoServiceStandin::Reply reply;
        reply.neverAnswer = true;
        return reply;
    });
    fillValid();
    // publish() is not used because the test has to act between the click and the end.
    QSignalSpy ended(window.get(), &KivoUpLoadWin::publicationEnded);
    form->upload_btn->click();
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_NE(window->uploadInProgress(), nullptr);
    // A small archive is sent whole at once, and a finished send disables Cancel: the button's
    // slot is called directly, as Cancel does while bytes still go out.
    window->onCancelBtnClicked();
    // The cancel may end the publication at once, before any wait begins, and wait() would miss
    // that; so the signals already recorded are looked at first.
    ASSERT_TRUE(ended.size() > 0 || ended.wait(5000));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(session.prompts->boxes.isEmpty());
    EXPECT_EQ(window->uploadInProgress(), nullptr);
    EXPECT_FALSE(QFile::exists(temp + "/B.kivo"));
    expectEditing("after a cancel");
}

TEST_F(PublishingTest, EveryPreparationFailureReEnablesTheControls)
{
    fillValid();
    workAreaFails = true;
    ASSERT_TRUE(publish());
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Failed to prepare the model files."));
    expectEditing("project file not written");

    workAreaFails = false;
    // The file was there when the job was handed over in SetUp, so its absence has to be noticed
    // at publishing time.
    ASSERT_TRUE(QFile::remove(temp + "/B.kstl"));
    ASSERT_TRUE(publish());
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Slice not found, please slice a model first"));
    expectEditing("job file missing");

    // The archive cannot be written: its path is a folder.
    ASSERT_TRUE(publishWrite(temp + "/B.kstl", "job"));
    ASSERT_TRUE(QDir().mkpath(temp + "/B.zip"));
    ASSERT_TRUE(publish());
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Failed to prepare the model files."));
    expectEditing("archive not written");
    // TearDown removes files only; a folder left under this name would make the archive fail in
    // the tests that follow.
    QDir(temp + "/B.zip").removeRecursively();
    EXPECT_TRUE(session.standin.requests().isEmpty());
}

// The slice panel names its job file before it hands over the whole job: the held job named
// again keeps its facts; a file known only by its path and type is shown but never sent.
TEST_F(PublishingTest, AFileNamedWithoutItsFactsIsNotSent)
{
    window->onSliceNameChanged(temp + "/B.kstl", QStringLiteral("MORVO PLUS"));
    EXPECT_FLOAT_EQ(window->sliceJob().volume, 4.5f) << "the held job, named again";
    ASSERT_TRUE(publishWrite(temp + "/C.kstl", "an older job"));
    window->onSliceNameChanged(temp + "/C.kstl", QStringLiteral("MORVO PLUS"));
    EXPECT_EQ(window->sliceBaseName(), QStringLiteral("C"));
    fillValid();
    // Clicked directly instead of through publish(), because the refusal must be there as soon as
    // the click returns.
    form->upload_btn->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Slice not found, please slice a model first"));
    EXPECT_TRUE(requestedProject.isEmpty()) << "no project is written for it";
    expectEditing("refused before anything is prepared");
    EXPECT_TRUE(session.standin.requests().isEmpty());
    // TearDown knows only the files named B, so this one is removed here.
    QFile::remove(temp + "/C.kstl");
}

TEST(PublishingBody, FileNameQuotesAndLineBreaks)
{
    // The quote becomes %22 and the line break is dropped; left as they are, they would end the
    // filename value or start a new header line.
    const QByteArray head = KivoUploadBodyDevice::multipartHead("BB", "0123", QStringLiteral("a\"b\r\nc.zip"));
    EXPECT_TRUE(head.contains("filename=\"a%22bc.zip\"\r\n")) << head.toStdString();
}

TEST(PublishingBody, TheDeviceReadsHeadFileAndTail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes.append(char(i * 7));
    ASSERT_TRUE(publishWrite(dir.filePath("a.zip"), bytes));
    KivoUploadBodyDevice device("HEAD", dir.filePath("a.zip"), "TAIL");
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // 4 bytes of head, 100000 of file and 4 of tail.
    EXPECT_EQ(device.size(), 100008);
    QByteArray all;
    // A size that fits none of the borders: the first read takes 4 bytes of head and 773 of the
    // file, and the last one is a short read that ends with the tail.
    char chunk[777];
    for (qint64 n; (n = device.read(chunk, sizeof chunk)) > 0;)
        all.append(chunk, int(n));
    EXPECT_EQ(all, "HEAD" + bytes + "TAIL");
    // Position 3 is the last letter of HEAD, so the three bytes read next cross into the file: D
    // and then the file's first two bytes.
    ASSERT_TRUE(device.seek(3));
    EXPECT_EQ(device.read(3), QByteArray("D") + bytes.left(2));
    EXPECT_EQ(KivoUploadBodyDevice::fileMd5Hex(dir.filePath("a.zip")),
              QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    // A missing file must show when the device is opened, before any of the head could be read.
    KivoUploadBodyDevice missing("H", dir.filePath("none.zip"), "T");
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
}

} // namespace
