// Renders the uploaded-model table, the detail and edit dialogs and the publishing window under
// the application style sheet into PNG files for a person to look at (same folder as the library
// page's screenshots). Checked here: the style sheets parse and every picture they name loads.
#include "EditModelUI.h"
#include "KivoUpLoadWin.h"
#include "KivoUploadTestSupport.h"
#include "LibraryUI.h"
#include "ReviewDetailUI.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Global because a Qt message handler is a plain function and cannot carry captured state. The
// test clears it before installing the handler and reads it after the old handler is back.
QStringList g_uploadShotWarnings;

// Keeps warnings and everything more severe, and drops debug and info output. Nothing is passed on
// to the previous handler, so while this one is installed its messages show up only in the test's
// last assertion.
void uploadShotCollect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_uploadShotWarnings.append(message);
}

TEST(UploadScreenshots, TableDialogsAndWindow)
{
    KivoUploadTest::StoreSession session;
    ASSERT_TRUE(session.listening);
    // KIVO_SCREENSHOT_DIR chooses the output folder; without it the pictures go to "screenshots"
    // below the working directory.
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString base = session.standin.baseUrl();
    session.standin.servePicture("/img/a.png", KivoUploadTest::pngBytes(60, 40, Qt::darkCyan));
    QJsonArray rows;
    // One row for each of the five review levels, so that a single table picture shows every
    // badge.
    const char* levels[] = {"pass", "not passed", "waiting to review", "in reviewing", "in revise"};
    for (int i = 0; i < 5; ++i)
        rows.append(QJsonObject{{"id", i},
                                {"model_name", QStringLiteral("Model %1").arg(i)},
                                {"created_at", "2026-05-01 10:00:00"},
                                {"imgs_path", base + "/img/a.png"},
                                {"level", levels[i]}});
    const QJsonObject detail{{"model_name", "Gear"},
                             {"created_at", "2026-05-01"},
                             {"model_price", 2.5},
                             {"model_description", "A gear."},
                             {"resin_type", "kABS WHITE"},
                             {"resin_consumption", "12.5"},
                             {"print_time", "3725"},
                             {"lic", 5},
                             {"imgs_path", QJsonArray{base + "/img/a.png"}},
                             {"suggestion", QJsonArray{QJsonObject{{"comment", "Thicker base"}}}}};
    // Both replies are registered before any widget exists, because the click on the tree item
    // below already asks for the list.
    session.standin.serveUploadedModels(
        {{"/operate/index", QJsonDocument(QJsonObject{{"code", 1}, {"total", 5}, {"data", rows}}).toJson()},
         {"/operate/detail", QJsonDocument(QJsonObject{{"code", 1}, {"data", detail}}).toJson()}},
        KivoUploadTest::StoreSession::credential());

    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    const QString previousStyle = qApp->styleSheet();
    g_uploadShotWarnings.clear();
    // Installed before the style sheet is set: Qt reports a sheet it cannot parse, or a picture it
    // cannot load, as a warning while applying or painting it, and an earlier message would be
    // missed.
    const QtMessageHandler previous = qInstallMessageHandler(uploadShotCollect);
    qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    {
        // The block destroys the page and both dialogs while the collecting handler is still
        // installed, so warnings from tearing them down count too.
        LibraryUI page;
        page.resize(1000, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QTreeWidgetItem* item = page.treeItem(QStringLiteral("Uploaded Prints"));
        // Selecting the item and calling the slot directly takes the place of a mouse click, so
        // the result does not depend on where the tree draws the item.
        page.m_pTreeWidget->setCurrentItem(item);
        page.on_m_pTreeWidget_itemClicked(item, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.uploadItems().size() == 5; }, 5000));
        ASSERT_TRUE(KivoUploadTest::StoreSession::idle());
        page.onUpdateUploadModelTable();
        EXPECT_TRUE(page.grab().save(dir + QStringLiteral("/library_uploaded_models.png")));

        // first() needs a list that is not empty, which is why the five rows are awaited above.
        KivoStore::UploadModel* model = KivoStore::User::getInstance()->getPUploadModlesList().first();
        ReviewDetailUI details(QStringLiteral("Model Details"), &page);
        details.init(model);
        details.show();
        // The thumbnail appears only after the detail reply has been handled, so the dialog is
        // stepped and grabbed after this wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return details.thumbnails().size() == 1; }, 5000));
        details.onChangeImg();
        EXPECT_TRUE(details.grab().save(dir + QStringLiteral("/library_model_details.png")));
        details.hide();

        EditModelUI edit(QStringLiteral("Edit"), &page);
        edit.init(model);
        edit.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit.tiles().size() == 1; }, 5000));
        ASSERT_TRUE(KivoUploadTest::StoreSession::idle());
        EXPECT_TRUE(edit.grab().save(dir + QStringLiteral("/library_edit_model.png")));
        edit.hide();
    }
    {
        KivoUpLoadWin window;
        // The window lives on the stack. With delete-on-close set, Qt would call delete on it when
        // it closes.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.onSliceNameChanged(QStringLiteral("/tmp/Gear.kstl"), QString());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/publishing_window.png")));
    }
    // The handler goes back before the style sheet does, so warnings caused by applying the
    // previous sheet again are not counted.
    qInstallMessageHandler(previous);
    qApp->setStyleSheet(previousStyle);
    EXPECT_TRUE(g_uploadShotWarnings.isEmpty()) << g_uploadShotWarnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
