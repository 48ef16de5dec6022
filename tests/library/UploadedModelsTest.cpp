// The uploaded-model list of the library page, its detail dialog and badge, the picture tile, the
// model information form and the edit dialog, against the service stand-in on loopback.
#include "EditModelUI.h"
#include "ImgShowUI.h"
#include "KivoLongListCheck.h"
#include "KivoModelInfoRules.h"
#include "KivoStandinReplies.h"
#include "KivoStorePictureLoader.h"
#include "KivoStoreUploadModel.h"
#include "KivoUploadTestSupport.h"
#include "LibraryUI.h"
#include "ReviewDetailUI.h"
#include "Ui_KivoUploadModelWin.h"
#include "UploadModelItem.h"
#include "UploadModelStateUI.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using KivoUploadTest::StoreSession;

// Builds a list reply whose total is independent of the rows it carries, so a test can announce 25
// models and deliver 10. Row i gets id 100 + i, and the levels alternate: i = 1 gives id 101,
// "model1", "2026-01-02" and "in revise". Without a picture base the addresses stay empty, so such
// rows name no picture to fetch.
QByteArray uploadedIndexBody(int total, int rows, const QString& pictureBase = QString())
{
    QJsonArray data;
    for (int i = 0; i < rows; ++i) {
        data.append(QJsonObject{{"id", 100 + i},
                                {"model_name", QStringLiteral("model%1").arg(i)},
                                {"created_at", QStringLiteral("2026-01-%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
                                {"imgs_path", pictureBase.isEmpty() ? QString() : pictureBase + "/img/row.png"},
                                {"level", i % 2 ? "in revise" : "pass"}});
    }
    return QJsonDocument(QJsonObject{{"code", 1}, {"msg", ""}, {"total", total}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

// Gives each test a fresh session and a visible library page. Tests register replies with
// serveIndex, trigger a request with click, wait for the request to arrive and then for settle
// before they look at the table. Skipping settle would read the table before the reply has been
// turned into rows.
class UploadedListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.listening);
        // The sort order is static and outlives a page. Without the reset, the order left by the
        // header test would turn up in the request bodies of a later one.
        LibraryUI::m_UploadModelSortby.clear();
        page = std::make_unique<LibraryUI>();
        page->resize(900, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // Lets running requests finish while the page that receives their replies still exists.
        // The result is ignored on purpose, since a timeout here says nothing about the test
        // itself.
        StoreSession::idle();
        page.reset();
    }

    // Registers the list reply together with replies for other paths. The list body is inserted
    // last, so it replaces an entry for "/operate/index" in the extra map. Calling it again
    // between two requests changes what the next one gets.
    void serveIndex(const QByteArray& body, const QMap<QByteArray, QByteArray>& more = {})
    {
        QMap<QByteArray, QByteArray> bodies = more;
        bodies.insert("/operate/index", body);
        session.standin.serveUploadedModels(bodies, StoreSession::credential());
    }
    // Does what a click on the tree item does. It returns nothing, and the assertion leaves only
    // this helper: after an unknown key the test goes on, already marked as failed.
    void click(const char* key)
    {
        QTreeWidgetItem* item = page->treeItem(QString::fromLatin1(key));
        ASSERT_NE(item, nullptr);
        page->m_pTreeWidget->setCurrentItem(item);
        page->on_m_pTreeWidget_itemClicked(item, 0);
    }
    // Waits until the page has built rows for the last reply (or emptied itself).
    bool settle() { return StoreSession::idle(); }
    // Joins both page labels into one string: 11 models at ten per page read "1/2", an emptied
    // list reads "0/0".
    QString labels() const
    {
        return page->m_pLabelCurrentpage->text() + QLatin1Char('/') + page->m_pLabelTotalPage->text();
    }
    // Counts the rows that hold an item in the name column, not the rows of the table, so rows
    // that are present but were never filled do not count.
    int rows() const
    {
        int n = 0;
        for (int r = 0; r < page->m_pTableWidgetUploadModel->rowCount(); ++r)
            n += page->m_pTableWidgetUploadModel->item(r, 1) ? 1 : 0;
        return n;
    }

    StoreSession session;
    std::unique_ptr<LibraryUI> page;
};

TEST_F(UploadedListTest, ElevenModelsPageByPageWithTheCredential)
{
    serveIndex(uploadedIndexBody(11, 10, session.standin.baseUrl()));
    session.standin.servePicture("/img/row.png", KivoUploadTest::pngBytes(8, 6));
    click("Passed");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    const KivoServiceStandin::Request first = session.standin.requests().first();
    EXPECT_EQ(first.path, QByteArray("/operate/index"));
    // The account's address is percent-encoded, start counts rows from 1, and order is empty
    // because SetUp cleared the sort order.
    EXPECT_EQ(first.body, QByteArray("status=4&email=maker%40example.org&start=1&num=10&order="));
    EXPECT_EQ(first.headers.value("authorization"), StoreSession::credential()) << "the account's credential";
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(labels(), QStringLiteral("1/2"));
    // Rows count from 0 while the generated dates start at day 1, so row 2 is "model2" of
    // 2026-01-03.
    EXPECT_EQ(page->m_pTableWidgetUploadModel->item(2, 1)->text(), QStringLiteral("model2"));
    EXPECT_EQ(page->m_pTableWidgetUploadModel->item(2, 2)->text(), QStringLiteral("2026-01-03"));
    // Row 1 is the first odd row, which uploadedIndexBody gives the level "in revise"; the badge
    // words that as "Revision Needed".
    auto* badge = qobject_cast<UploadModelStateUI*>(page->m_pTableWidgetUploadModel->cellWidget(1, 3));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->m_pStateText->text(), QStringLiteral("Revision Needed"));

    // Waits for the nth list request rather than the nth request of any kind, because the row
    // pictures are requested too and would end a plain count early.
    auto indexRequests = [this](int n) {
        return QTest::qWaitFor([this, n] { return session.countOf("/operate/index") >= n; }, 5000);
    };
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    ASSERT_TRUE(indexRequests(2));
    // Page 2 begins after the ten rows of page 1, so its first row is number 11.
    EXPECT_TRUE(session.lastBodyOf("/operate/index").contains("start=11&"));
    EXPECT_EQ(page->m_pLabelCurrentpage->text(), QStringLiteral("2"));
    ASSERT_TRUE(settle());
    // Despite its name this button goes one page back: from page 2 it asks for start=1 again.
    QTest::mouseClick(page->m_pBtnLast, Qt::LeftButton);
    ASSERT_TRUE(indexRequests(3));
    EXPECT_TRUE(session.lastBodyOf("/operate/index").contains("start=1&"));
    EXPECT_EQ(page->m_pLabelCurrentpage->text(), QStringLiteral("1"));
    ASSERT_TRUE(settle());
}

TEST_F(UploadedListTest, HeaderClicksChangeTheOrderAndReRequest)
{
    serveIndex(uploadedIndexBody(3, 3));
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    QHeaderView* header = page->m_pTableWidgetUploadModel->horizontalHeader();
    // The expected order after each click, starting from an empty one. Column 2 sets "data1" when
    // the order is empty and clears any other order, so after "alpha1" it gives "" and only the
    // next click gives "data1". Column 1 goes to "alpha0" and then alternates with "alpha1".
    // Columns 0 and 3 keep the order but still send a request. The steps depend on each other, so
    // inserting or moving one changes those that follow.
    const struct
    {
        int column;
        const char* order;
    } steps[] = {{2, "data1"},  {2, ""}, {1, "alpha0"}, {1, "alpha1"}, {1, "alpha0"},
                 {1, "alpha1"}, {2, ""}, {2, "data1"},  {0, "data1"},  {3, "data1"}};
    // Counts requests of every kind. That works here because these rows carry no picture
    // addresses, so nothing but list requests is sent.
    int sent = 1;
    for (const auto& step : steps) {
        emit header->sectionClicked(step.column);
        EXPECT_EQ(LibraryUI::m_UploadModelSortby, QString::fromLatin1(step.order)) << "column " << step.column;
        ASSERT_TRUE(session.waitRequests(++sent)) << "every header click re-requests, column " << step.column;
        // The order is the last field of the body, so comparing the end also catches an order that
        // should be empty but is not.
        EXPECT_TRUE(session.lastBody().endsWith("order=" + QByteArray(step.order))) << session.lastBody().toStdString();
        // A new order starts again at the first row, since the old page position means nothing in
        // the new order.
        EXPECT_TRUE(session.lastBody().contains("start=1&"));
        ASSERT_TRUE(settle());
    }
    // Logged out, or nothing listed: nothing is sent.
    KivoStore::User::getInstance()->setCustomer_id(-1);
    // With customer id -1 the page counts as logged out, so this click must leave the request
    // count alone.
    emit header->sectionClicked(2);
    // The id is put back first, so that the empty list alone is the reason why the next header
    // click sends nothing.
    KivoStore::User::getInstance()->setCustomer_id(7);
    serveIndex(uploadedIndexBody(0, 0));
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(++sent));
    ASSERT_TRUE(settle());
    emit header->sectionClicked(2);
    ASSERT_TRUE(settle());
    // An exact count taken after settling: a request caused by either of the two silent clicks
    // would make it larger than sent.
    EXPECT_EQ(session.standin.requests().size(), sent);
}

TEST_F(UploadedListTest, AFailedPageEmptiesTheTable)
{
    // 25 models with ten delivered leave further pages, so the next button is usable before the
    // failure.
    serveIndex(uploadedIndexBody(25, 10));
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    ASSERT_EQ(rows(), 10);
    // Only the second page fails. The rows of the first page must go as well, as they would
    // otherwise stand under the wrong page number.
    serveIndex(R"({"code":0,"msg":"no","data":[]})");
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    ASSERT_TRUE(session.waitRequests(2));
    ASSERT_TRUE(settle());
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(page->uploadItems().isEmpty());
    EXPECT_EQ(labels(), QStringLiteral("0/0"));
    EXPECT_FALSE(page->m_pBtnNext->isEnabled());
    EXPECT_TRUE(session.prompts->boxes.isEmpty()) << "no message";
}

TEST_F(UploadedListTest, DeleteAsksThenReportsTheServiceCode)
{
    serveIndex(uploadedIndexBody(2, 2));
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    // The delete slot works on this static selection, which the row menu normally sets. Index 1 is
    // the record with id 101.
    LibraryUI::m_selectedUploadModel = KivoStore::User::getInstance()->getPUploadModlesList().at(1);

    // The scripted answers stand for the buttons of the question: 2 cancels, 1 confirms.
    session.prompts->choiseAnswers = {2};
    page->onDeleteUploadModel();
    ASSERT_TRUE(settle());
    EXPECT_EQ(session.standin.requests().size(), 1) << "Cancel sends nothing";
    ASSERT_EQ(session.prompts->boxes.size(), 1);
    EXPECT_EQ(session.prompts->boxes[0].text, QStringLiteral("Are you sure you want to delete this item?"));

    // Two codes decide the outcome. If "code" is not 1, the reply is an error whatever "msg0"
    // says, as the last case shows with "100000". If it is 1, "msg0" picks the message, and an
    // unknown value still opens a box, with empty text. Only the successful deletion loads the
    // list again.
    const struct
    {
        const char* reply;
        const char* message;
        bool reloads;
        const char* kind;
    } cases[] = {
        {R"({"code":1,"msg":"","msg0":"100000"})", "Model is deleted successfully!", true, "message"},
        {R"({"code":1,"msg":"","msg0":"011004"})", "Model is failed to delete, please try again!", false, "message"},
        {R"({"code":1,"msg":"","msg0":"011009"})", "Free models cannot be deleted within 90 days.", false, "message"},
        {R"({"code":1,"msg":"","msg0":"999999"})", "", false, "message"},
        {R"({"code":0,"msg":"","msg0":"100000"})", "Failed to delete this item. Please try again.", false, "error"},
    };
    for (const auto& c : cases) {
        serveIndex(uploadedIndexBody(2, 2), {{"/operate/delete", c.reply}});
        // Taken anew in each pass, because the first case reloads the list and a pointer from
        // before the reload may no longer belong to it.
        LibraryUI::m_selectedUploadModel = KivoStore::User::getInstance()->getPUploadModlesList().at(1);
        session.prompts->boxes.clear();
        session.prompts->choiseAnswers = {1};
        const int before = session.standin.requests().size();
        page->onDeleteUploadModel();
        ASSERT_TRUE(session.waitRequests(before + 1));
        ASSERT_TRUE(settle());
        // The count taken before the call is also the zero-based index of the first request sent
        // after it, which is the deletion.
        EXPECT_EQ(session.standin.requests()[before].path, QByteArray("/operate/delete"));
        EXPECT_EQ(session.standin.requests()[before].body, QByteArray("modelId=101"));
        ASSERT_TRUE(settle());
        // A successful deletion accounts for two requests, the deletion and the reload of the
        // list; the other cases send the deletion alone.
        EXPECT_EQ(session.standin.requests().size(), before + (c.reloads ? 2 : 1)) << c.reply;
        // The first box is the question, the second the result.
        ASSERT_EQ(session.prompts->boxes.size(), 2) << c.reply;
        EXPECT_EQ(session.prompts->boxes[1].kind, QString::fromLatin1(c.kind)) << c.reply;
        EXPECT_EQ(session.prompts->boxes[1].text, QString::fromLatin1(c.message)) << c.reply;
    }
}

TEST_F(UploadedListTest, DoubleClickViewsTheFirstRecordOfThatName)
{
    QJsonArray data;
    // Two records with the same name and different ids: the id tells which of them a double click
    // picked.
    for (int id : {1, 2})
        data.append(QJsonObject{{"id", id}, {"model_name", "twin"}, {"level", "pass"}});
    serveIndex(QJsonDocument(QJsonObject{{"code", 1}, {"total", 2}, {"data", data}}).toJson());
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    int viewedId = 0;
    // Runs while the dialog is open. The id has to be read here, because the selection does not
    // keep the viewed record once the dialog is gone.
    session.prompts->onDialog = [&viewedId](QDialog* dialog) {
        EXPECT_NE(qobject_cast<ReviewDetailUI*>(dialog), nullptr) << "a double click only views";
        viewedId = LibraryUI::m_selectedUploadModel->id();
    };
    // The click is on the second row, yet record 1 is shown: the record is looked up by the name
    // in the row, and the first match wins.
    page->on_m_pTableWidgetUploadModel_itemDoubleClicked(page->m_pTableWidgetUploadModel->item(1, 1));
    EXPECT_EQ(session.prompts->dialogs, 1);
    EXPECT_EQ(viewedId, 1);
    // A null item is ignored, so the dialog count stays at 1.
    page->on_m_pTableWidgetUploadModel_itemDoubleClicked(nullptr);
    EXPECT_EQ(session.prompts->dialogs, 1);
}

TEST_F(UploadedListTest, APageArrivingWhileADialogIsOpenWaitsForIt)
{
    serveIndex(uploadedIndexBody(2, 2));
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    LibraryUI::m_selectedUploadModel = KivoStore::User::getInstance()->getPUploadModlesList().at(0);
    // The list reply is handed to the page from inside the dialog, where it would arrive if the
    // service answered late. The dialog still uses its record at that moment, so the page has to
    // put off replacing the list; comparing the pointers shows that the old record is still in
    // place.
    session.prompts->onDialog = [this](QDialog*) {
        KivoStore::UploadModel* shown = LibraryUI::m_selectedUploadModel;
        page->onUploadedReply(KivoStore::HttpOper::eRequireUploadModelIndex, uploadedIndexBody(1, 1));
        EXPECT_EQ(KivoStore::User::getInstance()->getPUploadModlesList().value(0), shown)
            << "the shown record survives";
    };
    page->onViewUploadModel();
    // The postponed reply has been applied by the time the view slot returns: one row instead of
    // two.
    EXPECT_EQ(rows(), 1) << "the page is rebuilt after the dialog";
    // Afterwards the selection is a record with id -1 rather than a null pointer, so code may
    // still call id() on it.
    EXPECT_EQ(LibraryUI::m_selectedUploadModel->id(), -1);
}

// A service that ignores the page size: 15,000 rows and a 7.7 MiB reply build the ten rows of the
// page, read while the GUI thread goes on with its events.
TEST_F(UploadedListTest, ALongListBuildsOnlyThePageAndIsReadOffTheGuiThread)
{
    // Makes the text of one row for KivoLongList::cases. The tag is spliced into the model name
    // and both %1 marks stay in the text as places for a number, so a tag of "x" gives the name "x
    // %1".
    auto rowsOf = [](const char* tag) {
        return QByteArray(R"({"id":%1,"model_name":")") + tag
            + R"( %1","created_at":"2026-01-02","imgs_path":"","level":"pass","model_description":"d"})";
    };
    // Puts the page into the uploaded list before the long replies are handed to it directly; this
    // first request has to be finished so that its reply cannot mix with them.
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    for (const auto& c : KivoLongList::cases(rowsOf)) {
        ASSERT_TRUE(KivoLongList::readOffTheGuiThread(
            c,
            [this] {
                // The name in the first row shows whether a reply has been turned into rows. As
                // long as there is no item the text is empty, which differs from every generated
                // name.
                QTableWidgetItem* item = page->m_pTableWidgetUploadModel->item(0, 1);
                return item ? item->text() : QString();
            },
            [&] { page->onUploadedReply(KivoStore::HttpOper::eRequireUploadModelIndex, c.body); }));
        EXPECT_EQ(page->uploadItems().size(), 10) << c.name << ": the rows of the page";
        EXPECT_EQ(rows(), 10) << c.name;
        // Checked besides rows(), which leaves out unfilled rows: together they show that the
        // table has no empty rows below the ten.
        EXPECT_EQ(page->m_pTableWidgetUploadModel->rowCount(), 10) << c.name;
        // The records behind the table are bounded as well, so the size of a reply does not decide
        // how much memory the list keeps.
        EXPECT_LE(KivoStore::User::getInstance()->getPUploadModlesList().size(), 10) << c.name << ": records kept";
    }
}

TEST_F(UploadedListTest, TheRowMenuFollowsTheReviewLevel)
{
    QJsonArray data;
    const char* levels[] = {"pass", "not passed", "waiting to review", "in reviewing", "in revise"};
    // The ids equal the row numbers, so the selected record can later be compared with the row
    // directly.
    for (int i = 0; i < 5; ++i)
        data.append(QJsonObject{{"id", i}, {"model_name", QStringLiteral("m%1").arg(i)}, {"level", levels[i]}});
    serveIndex(QJsonDocument(QJsonObject{{"code", 1}, {"total", 5}, {"data", data}}).toJson());
    click("Uploaded Prints");
    ASSERT_TRUE(session.waitRequests(1));
    ASSERT_TRUE(settle());
    // Listed in the order of the levels above. Editing is offered for "waiting to review" and "in
    // revise", and a model "in reviewing" can be viewed but not deleted.
    const QStringList expected[] = {
        {"View", "Delete"}, {"View", "Delete"}, {"View", "Edit", "Delete"}, {"View"}, {"View", "Edit", "Delete"}};
    QTableWidget* table = page->m_pTableWidgetUploadModel;
    for (int row = 0; row < 5; ++row) {
        // The menu event below has the same position in every pass, so this current cell is what
        // selects the record.
        table->setCurrentCell(row, 1);
        QStringList shown;
        // The menu runs its own event loop inside sendEvent, so the check has to be queued before
        // the event is sent. The timer fires within that loop, reads the entries and closes the
        // menu; if it did not close it, sendEvent would not return.
        QTimer::singleShot(0, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    if (!action->isSeparator())
                        shown << action->text();
                }
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 60));
        QApplication::sendEvent(table, &event);
        EXPECT_EQ(shown, expected[row]) << "level of row " << row;
        EXPECT_EQ(LibraryUI::m_selectedUploadModel->id(), row) << "the row's own record";
    }
}

TEST(UploadedBadge, TextsAndPicturesPerLevel)
{
    // Indexed by the numeric value of the level, so the order of the texts has to match the order
    // of the enumeration.
    const char* texts[] = {"Passed", "Reject", "Waiting For Review", "Under Review", "Revision Needed"};
    for (int level = 0; level < 5; ++level) {
        UploadModelStateUI badge(static_cast<KivoStore::UploadModel::ModelLevel>(level));
        EXPECT_EQ(badge.m_pStateText->text(), QString::fromLatin1(texts[level])) << level;
        EXPECT_FALSE(badge.m_pLabelStatePic->pixmap(Qt::ReturnByValue).isNull()) << "picture of level " << level;
    }
    // A value outside the five levels leaves the text empty instead of borrowing that of another
    // level.
    UploadModelStateUI other(static_cast<KivoStore::UploadModel::ModelLevel>(9));
    EXPECT_TRUE(other.m_pStateText->text().isEmpty());
}

TEST(UploadedPictures, OnlyHttpsOrLoopbackHttp)
{
    const struct
    {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://img.example.org/a.png", true},
        {"http://127.0.0.1:8080/a.png", true},
        {"http://localhost/a.png", true},
        {"http://[::1]/a.png", true},
        {"http://img.example.org/a.png", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/a.png", false},
        {"", false},
        {"/img/a.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KivoStore::PictureLoader::isAllowed(QString::fromLatin1(c.address)), c.allowed) << c.address;
}

// --- Detail dialog --------------------------------------------------------------------------

class ReviewDetailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.listening);
        // The picture index is static and shared by all detail dialogs, so without the reset a
        // test would start at the picture where the previous one stopped.
        ReviewDetailUI::resetCurrentIndex();
        model.setId(42);
        // Set on the record because detailBody does not contain it; the field test reads it back
        // from the dialog.
        model.setPrinterType(QStringLiteral("MORVO PLUS"));
    }
    void TearDown() override
    {
        // The step interval is static too. It goes back to 3000 ms, the value the stepping test
        // expects of a new dialog.
        ReviewDetailUI::setStepIntervalMs(3000);
        StoreSession::idle();
    }
    // Builds a complete detail reply and then lays the extra fields over it. Inserting an existing
    // key replaces its value, so {"lic", 0} takes the place of the 7, while a new key such as
    // "imgs_path" is added.
    QByteArray detailBody(const QJsonObject& extra) const
    {
        QJsonObject data{{"id", 42},
                         {"model_name", "Gear"},
                         {"created_at", "2026-03-04"},
                         {"model_price", 0.99},
                         {"model_description", "A gear."},
                         {"resin_type", "kABS WHITE"},
                         {"resin_consumption", "12.3456"},
                         {"model_width", "10"},
                         {"model_length", "20"},
                         {"model_height", "30"},
                         {"print_time", "3725"},
                         {"lic", 7},
                         {"level", "pass"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            data.insert(it.key(), it.value());
        return QJsonDocument(QJsonObject{{"code", 1}, {"msg", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
    }
    // Opens the dialog (not modally) and waits for the details and their pictures.
    std::unique_ptr<ReviewDetailUI> open(const QByteArray& body, int pictures)
    {
        // The reply is registered before init, so it is in place whenever the dialog asks for the
        // details.
        session.standin.serveUploadedModels({{"/operate/detail", body}}, StoreSession::credential());
        auto dialog = std::make_unique<ReviewDetailUI>(QStringLiteral("Model Details"), nullptr);
        dialog->init(&model);
        dialog->show();
        // With zero expected pictures this is true at once, before any reply. The idle wait after
        // it is then what makes sure that the details have arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->thumbnails().size() == pictures; }, 5000));
        EXPECT_TRUE(StoreSession::idle());
        return dialog;
    }
    QSize bigSize(ReviewDetailUI& dialog) const { return dialog.m_pLabelBigPixmap->pixmap(Qt::ReturnByValue).size(); }

    StoreSession session;
    // The dialogs receive a pointer to this record and write the details into it. As a fixture
    // member it outlives each dialog created in a test body.
    KivoStore::UploadModel model;
};

// A reply may name any number of pictures: the details show a bounded number of them.
TEST_F(ReviewDetailTest, AReplyNamingThousandsOfPicturesShowsABoundedNumber)
{
    // Addresses without scheme and host are refused by the picture loader, so the test measures
    // the limit on thumbnails without thousands of downloads.
    QJsonArray pictures;
    for (int i = 0; i < 5000; ++i)
        pictures.append(QStringLiteral("/stored/%1.png").arg(i));
    auto dialog = open(detailBody({{"imgs_path", pictures}}), ReviewDetailUI::kMaxPictures);
    EXPECT_EQ(dialog->thumbnails().size(), ReviewDetailUI::kMaxPictures);
    EXPECT_EQ(dialog->pendingDownloads(), 0);
}

TEST_F(ReviewDetailTest, ThreePicturesStepAndWrap)
{
    const QString base = session.standin.baseUrl();
    // Three different proportions, so that the scaled size tells the pictures apart: in a 300 x
    // 300 label 30 x 10 becomes 300 x 100, 10 x 30 becomes 100 x 300 and 20 x 20 fills it.
    session.standin.servePicture("/img/wide.png", KivoUploadTest::pngBytes(30, 10));
    session.standin.servePicture("/img/tall.png", KivoUploadTest::pngBytes(10, 30));
    session.standin.servePicture("/img/square.png", KivoUploadTest::pngBytes(20, 20));
    const QJsonArray images{base + "/img/wide.png", base + "/img/tall.png", base + "/img/square.png"};
    // The cover is the second address in the list, so finding it in first place afterwards shows
    // that it was moved there.
    auto dialog = open(detailBody({{"imgs_path", images}, {"cover_img", base + "/img/tall.png"}}), 3);
    ASSERT_NE(dialog->pictureTimer(), nullptr);
    EXPECT_EQ(dialog->pictureTimer()->interval(), 3000);
    EXPECT_TRUE(dialog->pictureTimer()->isActive());
    EXPECT_EQ(model.imglist().first(), base + "/img/tall.png") << "the cover first";

    // Pictures are identified by the shape they take in the 300 x 300 label.
    dialog->on_m_pBtnLastPixmap_clicked();
    const QSize last = bigSize(*dialog);
    EXPECT_EQ(ReviewDetailUI::currentIndex(), 2) << "'<' before any step shows the last";
    // Forward from index 2 of three pictures leads back to 0; the two steps after that reach 2
    // again, where the picture must have the same size as before.
    dialog->onChangeImg();
    EXPECT_EQ(ReviewDetailUI::currentIndex(), 0) << "wraps to the first";
    dialog->onChangeImg();
    dialog->onChangeImg();
    EXPECT_EQ(ReviewDetailUI::currentIndex(), 2);
    EXPECT_EQ(bigSize(*dialog), last);

    // The timer steps forward.
    ReviewDetailUI::resetCurrentIndex();
    // One millisecond instead of 3000 lets the timer itself take the step without a long wait.
    dialog->pictureTimer()->setInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([] { return ReviewDetailUI::currentIndex() == 1; }, 2000));

    // A later dialog with fewer pictures continues from the shared index, brought into range.
    ReviewDetailUI::resetCurrentIndex();
    for (int i = 0; i < 3; ++i)
        dialog->onChangeImg();
    dialog.reset();
    // The new dialog has one picture, so 0 is the only valid index. Steps in both directions have
    // to end there, whatever the three-picture dialog left behind.
    auto single = open(detailBody({{"imgs_path", QJsonArray{base + "/img/wide.png"}}}), 1);
    single->onChangeImg(false);
    EXPECT_EQ(ReviewDetailUI::currentIndex(), 0);
    single->onChangeImg(true);
    EXPECT_EQ(ReviewDetailUI::currentIndex(), 0);
    // 30 x 10 scaled to fit 300 x 300 with its proportions kept.
    EXPECT_EQ(bigSize(*single), QSize(300, 100));
}

TEST_F(ReviewDetailTest, TheFieldsAsShown)
{
    // Consumption is rounded to two decimals, 12.3456 to 12.35, and text that is no number counts
    // as 0. The print time is in seconds: 3725 is 3600 + 120 + 5 and reads 01:02:05. Hours start
    // again after a day, so 90000 seconds, which are 25 hours, read 01:00:00. A whole price is
    // shown without decimals.
    const struct
    {
        QJsonObject extra;
        const char* price;
        const char* consumption;
        const char* time;
    } cases[] = {
        {{}, "$0.99", "12.35mL", "01:02:05"},
        {{{"model_price", 12}, {"resin_consumption", "12"}, {"print_time", "90000"}}, "$12", "12.00mL", "01:00:00"},
        {{{"resin_consumption", "abc"}}, "$0.99", "0.00mL", "01:02:05"},
    };
    for (const auto& c : cases) {
        auto dialog = open(detailBody(c.extra), 0);
        EXPECT_EQ(dialog->m_pLabelModelPrice->text(), QString::fromLatin1(c.price));
        EXPECT_EQ(dialog->m_pLabelResinConsumptionValue->text(), QString::fromLatin1(c.consumption));
        EXPECT_EQ(dialog->m_pLabelPrintTimeValue->text(), QString::fromLatin1(c.time));
        EXPECT_EQ(dialog->m_pLabelModelName->text(), QStringLiteral("Gear"));
        EXPECT_EQ(dialog->m_pLabelDimensionValue->text(), QStringLiteral("10*20*30mm"));
        EXPECT_EQ(dialog->m_pLabelPrinterTypeValue->text(), QStringLiteral("MORVO PLUS"));
    }
}

TEST_F(ReviewDetailTest, LicenceIconsAndLinks)
{
    // The host of the licence links is read from the settings, so it is set before the dialog
    // builds them. The entry is removed at the end because settings outlive the test.
    QSettings().setValue(QStringLiteral("Services/LicenseDeedHost"), QStringLiteral("https://deeds.example.org"));
    auto dialog = open(detailBody({{"lic", 0}}), 0);
    EXPECT_EQ(dialog->textBrowser_License->toPlainText(), QStringLiteral("Unknown"));
    // isHidden tells whether the icon itself was hidden, independent of the state of its parents.
    for (QPushButton* icon : dialog->pushButton_icon)
        EXPECT_TRUE(icon->isHidden());
    // The licence is changed on the record and drawn again directly, so no second detail request
    // is needed.
    model.setLicenstContents(7);
    dialog->displayLicenseInfo(&model);
    EXPECT_FALSE(dialog->pushButton_icon[0]->isHidden()) << "CC";
    EXPECT_FALSE(dialog->pushButton_icon[4]->isHidden()) << "zero";
    EXPECT_TRUE(dialog->pushButton_icon[1]->isHidden());
    EXPECT_TRUE(
        dialog->textBrowser_License->toHtml().contains("https://deeds.example.org/publicdomain/zero/1.0/deed.en"));
    EXPECT_TRUE(dialog->textBrowser_License->toPlainText().startsWith("This production is licensed under the "));
    EXPECT_EQ(ReviewDetailUI::deedAddress(6), QStringLiteral("https://deeds.example.org/licenses/by-nc-nd/4.0/"));
    // A number without a deed gives an empty address, not a link to the bare host.
    EXPECT_TRUE(ReviewDetailUI::deedAddress(9).isEmpty());
    QSettings().remove(QStringLiteral("Services/LicenseDeedHost"));
}

TEST_F(ReviewDetailTest, AFailedReplyKeepsThePlaceholders)
{
    // No picture will arrive, so open returns once the refused reply has been handled. The texts
    // checked below are those the form was built with, so a failed reply must not overwrite the
    // labels with empty values.
    auto dialog = open(R"({"code":0,"msg":"no"})", 0);
    EXPECT_EQ(dialog->m_pLabelModelName->text(), QStringLiteral("TextLabel"));
    EXPECT_EQ(dialog->m_pLabelPrintTimeValue->text(), QStringLiteral("TextLabel"));
    EXPECT_EQ(dialog->m_pLabelModelPrice->text(), QStringLiteral("Price"));
    EXPECT_FALSE(dialog->m_pLabelBigPixmap->pixmap(Qt::ReturnByValue).isNull()) << "the placeholder";
}

TEST_F(ReviewDetailTest, RefusedAddressesAndSuggestions)
{
    const QJsonArray suggestions{QJsonObject{{"comment", "Thicker base"}, {"date", "d1"}},
                                 QJsonObject{{"comment", "Fewer supports"}, {"date", "d2"}}};
    // One thumbnail is expected although its address is refused: the picture keeps its place in
    // the strip and stays empty.
    auto dialog =
        open(detailBody({{"imgs_path", QJsonArray{"http://img.example.org/a.png"}}, {"suggestion", suggestions}}), 1);
    // The single request is the one for the details.
    EXPECT_TRUE(session.standin.requests().size() == 1) << "no request to another host";
    EXPECT_TRUE(dialog->thumbnails().first()->pixmap(Qt::ReturnByValue).isNull()) << "an empty thumbnail";
    // findChildren returns the labels in the order in which they were added, so the comparison
    // also checks that the suggestions keep the order of the reply. The dates do not appear as
    // labels.
    const QList<QLabel*> labels = dialog->m_pScrollAreaWidgetReview->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{"Thicker base", "Fewer supports"}));
}

// --- Picture tile ---------------------------------------------------------------------------

TEST(PictureTile, MenuOnlyOnARightClickInsideThePicture)
{
    ImgShowUI tile;
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    tile.setImgUrlPath(QStringLiteral("/stored/a.png"), false);
    QStringList emitted;
    QObject::connect(&tile, &ImgShowUI::sig_setMainPic, [&emitted](const QString& path) { emitted << path; });
    int menus = 0;
    // Presses and releases a button at a point and counts the menu that opens. The menu blocks
    // inside the press, so the timer that inspects and closes it is queued first. If no menu
    // opens, processEvents lets the timer run out here; otherwise it would fire during the next
    // click and count that menu twice.
    auto clickAt = [&](Qt::MouseButton button, QPoint at, bool choose) {
        QTimer::singleShot(0, [&menus, choose] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++menus;
                // Triggers the first entry before closing, which makes the tile emit the path of
                // its picture.
                if (choose)
                    menu->actions().first()->trigger();
                menu->close();
            }
        });
        QTest::mousePress(&tile, button, Qt::NoModifier, at);
        QTest::mouseRelease(&tile, button, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    };
    clickAt(Qt::LeftButton, QPoint(20, 20), false);
    EXPECT_EQ(menus, 0) << "a left click opens none";
    // The progress bar is hidden until an upload reports progress, so it is shown by hand to put
    // something under the next click.
    tile.m_pProgressBarDownloadPro->show();
    clickAt(Qt::RightButton, QPoint(20, 42), false);
    EXPECT_EQ(menus, 0) << "a right click on the progress bar opens none";
    // The same button as before, but above the bar: now the menu opens, and its first entry
    // reports the stored path.
    clickAt(Qt::RightButton, QPoint(20, 20), true);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(emitted, QStringList{"/stored/a.png"});
    // The delete button over the picture leaves right clicks to the tile.
    QTimer::singleShot(0, [&menus] {
        // Accepts any popup, since this part checks only that one opens and not what it holds.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    // Sent to the delete button, which covers part of the tile. The count of 2 shows that the
    // press reached the tile's menu.
    QTest::mousePress(tile.deleteButton(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(menus, 2);
}

TEST(PictureTile, CoverMarkAndProgress)
{
    ImgShowUI tile;
    // The tile is never shown in this test, so isVisible would be false for all its parts;
    // isHidden reports what the tile itself decided.
    EXPECT_TRUE(tile.coverMark()->isHidden());
    tile.setIsMainPicture(true);
    EXPECT_FALSE(tile.coverMark()->isHidden());
    EXPECT_TRUE(tile.getIsMainPicture());
    tile.setIsMainPicture(false);
    EXPECT_TRUE(tile.coverMark()->isHidden());
    EXPECT_FALSE(tile.getIsMainPicture());

    EXPECT_TRUE(tile.m_pProgressBarDownloadPro->isHidden());
    // The bar takes the raw byte counts, 10 of 40, and not a percentage.
    tile.onUploadProgress(10, 40);
    EXPECT_FALSE(tile.m_pProgressBarDownloadPro->isHidden());
    EXPECT_EQ(tile.m_pProgressBarDownloadPro->value(), 10);
    EXPECT_EQ(tile.m_pProgressBarDownloadPro->maximum(), 40);
    // The bar disappears when the amount sent equals the total. 0 of 0 meets the same condition,
    // so an empty report does not leave an idle bar behind.
    tile.onUploadProgress(40, 40);
    EXPECT_TRUE(tile.m_pProgressBarDownloadPro->isHidden());
    tile.onUploadProgress(0, 0);
    EXPECT_TRUE(tile.m_pProgressBarDownloadPro->isHidden()) << "0 of 0 hides the bar at once";
    QSignalSpy deletes(&tile, &ImgShowUI::sig_deletePicture);
    tile.deleteButton()->click();
    EXPECT_EQ(deletes.size(), 1);
}

// --- Form -----------------------------------------------------------------------------------

TEST(ModelInformationForm, GuidelineAndLicenceReset)
{
    QWidget host;
    Ui_KivoUploadModelWin form;
    form.setupUi(&host);
    // The whole text including spaces and line breaks is compared, so a change to the guideline
    // has to be made here too.
    const QByteArray expected =
        "KivoHub is a digital model sharing platform created by KIVO. \n"
        "Users need to comply with the following rules when uploading models to KivoHub:\n"
        "    The digital files of the models must be valid, printing parameters must be reliable.\n"
        "    The model must be originally created by the uploader or partially participated.\n"
        "    You can upload open source or licensed models if you provide the source of the model.\n"
        "    Pornographic or violent models are prohibited.\n"
        "    Please do not upload weapon models.\n"
        "    Free models will be available online for at least 90 days after the review is approved.\n";
    const QByteArray shown = form.plainTextEdit->toPlainText().toUtf8();
    // The text box may or may not give back the final line break, so both forms are accepted. The
    // function checked next has to match exactly.
    EXPECT_TRUE(shown == expected || shown + "\n" == expected) << shown.toStdString();
    EXPECT_EQ(Ui_KivoUploadModelWin::guidelineText().toUtf8(), expected);
    EXPECT_EQ(host.objectName(), QStringLiteral("KivoUploadModelWin"));
    EXPECT_EQ(form.license_combobox->count(), 7);
    // An entry other than the first is chosen, so that the reset can be seen. The count of 7
    // afterwards shows that translating the form again replaces the entries instead of adding them
    // a second time.
    form.license_combobox->setCurrentIndex(4);
    form.retranslateUi(&host);
    EXPECT_EQ(form.license_combobox->currentIndex(), 0);
    EXPECT_EQ(form.license_combobox->count(), 7);
    EXPECT_TRUE(form.error_label->text().isEmpty());
    EXPECT_TRUE(form.error_label->styleSheet().contains("255, 0, 0"));
}

TEST(ModelInformationForm, FeeRule)
{
    // Valid are whole amounts and amounts with one or two decimals. The longest one here has 21
    // digits; the same kind of number with 22 is in the refused list below.
    for (const char* good : {"0.99", "1", "12.5", "12.50", "123456789012345678901"})
        EXPECT_TRUE(KivoModelInfoRules::isValidFee(QString::fromLatin1(good))) << good;
    // A well-formed amount below 0.99 gets its own message, while the amounts in the loop below, 0
    // among them, are reported as invalid.
    EXPECT_EQ(KivoModelInfoRules::feeError(QStringLiteral("0.5")),
              QStringLiteral("The price of model is 0.99 dollars at least!"));
    // Each entry breaks the format in its own way: three decimals, a point without digits, a
    // leading zero, a comma, letters, too many digits, nothing at all, or a leading space.
    for (const char* bad : {"0", "-3", "0.990", "1.", "01", "1,5", "abc", "1234567890123456789012", "", " 1"}) {
        EXPECT_FALSE(KivoModelInfoRules::isValidFee(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(KivoModelInfoRules::feeError(QString::fromLatin1(bad)), QStringLiteral("Price is invalid!")) << bad;
    }
}

// --- Edit dialog ----------------------------------------------------------------------------

class EditModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.listening);
        // makeFile writes into this folder, so without it the upload tests would fail for an
        // unrelated reason.
        ASSERT_TRUE(files.isValid());
        model.setId(42);
        // The form is filled from the record, so it needs a name and a description to pass the
        // submit checks.
        model.setModelName(QStringLiteral("Gear"));
        model.setModelDesc(QStringLiteral("A gear."));
    }
    void TearDown() override { StoreSession::idle(); }

    QByteArray detailBody(const QStringList& images, double price = 0.99) const
    {
        QJsonArray list;
        for (const QString& image : images)
            list.append(image);
        // The first picture is also the cover. value(0) gives an empty string for an empty list,
        // where first() would not be allowed.
        const QJsonObject data{{"id", 42},          {"model_name", "Gear"},         {"model_price", price},
                               {"imgs_path", list}, {"cover_img", images.value(0)}, {"model_description", "A gear."}};
        return QJsonDocument(QJsonObject{{"code", 1}, {"data", data}}).toJson(QJsonDocument::Compact);
    }
    void serve(const QMap<QByteArray, QByteArray>& bodies)
    {
        session.standin.serveUploadedModels(bodies, StoreSession::credential());
    }
    // Opens the dialog without blocking and waits for its tiles. For zero tiles the first wait
    // ends at once, and the idle wait is what makes sure that the detail reply has been handled.
    std::unique_ptr<EditModelUI> open(int tiles)
    {
        auto dialog = std::make_unique<EditModelUI>(QStringLiteral("Edit"), nullptr);
        dialog->init(&model);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->tiles().size() == tiles; }, 5000));
        EXPECT_TRUE(StoreSession::idle());
        return dialog;
    }
    QStringList images(int n) const
    {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list << QStringLiteral("/stored/%1.png").arg(i);
        return list;
    }
    // Creates a file that begins with a real PNG and is stretched to the wanted size, so it can
    // pass as a picture while testing the size limit. A size below that of the PNG is raised to
    // it, because cutting the file would spoil the picture: asking for 100 bytes gives at least
    // the whole PNG.
    QString makeFile(const QString& name, qint64 size)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray png = KivoUploadTest::pngBytes(4, 4);
        file.write(png);
        file.resize(qMax<qint64>(size, png.size()));
        return path;
    }

    StoreSession session;
    KivoStore::UploadModel model;
    QTemporaryDir files;
};

// A reply may name any number of pictures: the edit dialog shows the most a model may hold.
TEST_F(EditModelTest, AReplyNamingThousandsOfPicturesGetsNineTiles)
{
    serve({{"/operate/detail", detailBody(images(5000))}});
    auto dialog = open(EditModelUI::kMaxPictures);
    EXPECT_EQ(dialog->tiles().size(), EditModelUI::kMaxPictures);
}

TEST_F(EditModelTest, FeeAndLicenceFromTheRecord)
{
    // The fee is written with six significant digits. That hides the rounding of the float 9.99,
    // and turns 1234567 into "1.23457e+06". A price of 0 checks the free box, and the fee field is
    // then empty and disabled.
    const struct
    {
        float price;
        bool free;
        const char* fee;
    } cases[] = {{0.0f, true, ""}, {9.99f, false, "9.99"}, {1234567.0f, false, "1.23457e+06"}};
    for (const auto& c : cases) {
        EditModelUI dialog(QStringLiteral("Edit"), nullptr);
        // Chosen in advance, so that the test can tell a licence that was left alone from one that
        // was set to the first entry.
        dialog.form()->license_combobox->setCurrentIndex(4);
        model.setModelPrice(c.price);
        model.setLicenstContents(0);
        dialog.init(&model);
        EXPECT_EQ(dialog.form()->free_btn->isChecked(), c.free) << c.price;
        EXPECT_EQ(dialog.form()->dollar_lineedit->isEnabled(), !c.free) << c.price;
        EXPECT_EQ(dialog.form()->dollar_lineedit->text(), QString::fromLatin1(c.fee)) << c.price;
        EXPECT_EQ(dialog.form()->license_combobox->currentIndex(), 4) << "licence 0 keeps the choice";
        model.setLicenstContents(3);
        dialog.init(&model);
        EXPECT_EQ(dialog.form()->license_combobox->currentText(),
                  QStringLiteral("Creative Commons - Attribution - No Derivatives"));
    }
    EditModelUI dialog(QStringLiteral("Edit"), nullptr);
    // The dialog reuses the form of the upload window and hides the parts that have no use when
    // editing.
    EXPECT_TRUE(dialog.form()->category_combobox->isHidden());
    EXPECT_TRUE(dialog.form()->upload_btn->isHidden());
}

TEST_F(EditModelTest, CoverDeletionAndSetAsCover)
{
    serve({{"/operate/detail", detailBody(images(3))}});
    auto dialog = open(3);
    ASSERT_TRUE(dialog->tiles().first()->getIsMainPicture());
    EXPECT_EQ(session.standin.requests().first().body, QByteArray("modelId=42"));

    // The refusal is decided in the dialog: a message appears and the request count stays at 1.
    dialog->tiles().first()->deleteButton()->click();
    ASSERT_EQ(session.prompts->texts(), QStringList{"The cover could not be deleted."});
    EXPECT_TRUE(StoreSession::idle());
    EXPECT_EQ(session.standin.requests().size(), 1) << "nothing sent for the cover";

    // One deletion at a time: the other delete buttons wait for its reply.
    session.standin.setHandler("POST", "/operate/deleteImg", [](const KivoServiceStandin::Request&) {
        KivoServiceStandin::Reply reply;
        reply.body = R"({"code":1,"msg":"ok"})";
        // Keeps the first deletion open for 200 ms, long enough to try a second one before the
        // reply arrives.
        reply.delayMs = 200;
        return reply;
    });
    ImgShowUI* second = dialog->tiles().at(1);
    second->deleteButton()->click();
    EXPECT_FALSE(dialog->tiles().at(2)->deleteButton()->isEnabled());
    // click() on a disabled button does nothing, so this attempt must not add a request; the count
    // of 2 further down confirms it.
    dialog->tiles().at(2)->deleteButton()->click();
    ASSERT_TRUE(session.waitRequests(2));
    // The slashes of the path are percent-encoded, so they cannot be confused with the structure
    // of the form body.
    EXPECT_EQ(session.standin.requests()[1].body, QByteArray("modelId=42&imgPath=%2Fstored%2F1.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->tiles().size() == 2; }, 5000));
    // With the middle picture gone, "/stored/2.png" has moved from index 2 to 1, and its delete
    // button works again.
    EXPECT_EQ(dialog->tiles().at(1)->getImgFileURL(), QStringLiteral("/stored/2.png"));
    EXPECT_TRUE(dialog->tiles().at(1)->deleteButton()->isEnabled());
    ASSERT_TRUE(StoreSession::idle());
    EXPECT_EQ(session.standin.requests().size(), 2) << "the second click while waiting sent nothing";

    // Set as Cover: the details are asked again and the strip rebuilt with that picture first.
    serve({{"/operate/detail", detailBody({"/stored/2.png", "/stored/0.png"})}});
    // The signal is emitted directly, in place of choosing the entry in the tile's menu.
    emit dialog->tiles().at(1)->sig_setMainPic(QStringLiteral("/stored/2.png"));
    // The strip is taken down and built again, so it may be empty while this waits; value(0) then
    // gives a null pointer where first() would fail.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dialog->tiles().value(0) && dialog->tiles().first()->getImgFileURL() == "/stored/2.png"; }, 5000));
    EXPECT_TRUE(dialog->tiles().first()->getIsMainPicture());
    EXPECT_FALSE(dialog->tiles().at(1)->getIsMainPicture());
    ASSERT_TRUE(StoreSession::idle());
    // Index 2 because the details and the one deletion came before it.
    EXPECT_EQ(session.standin.requests()[2].path, QByteArray("/operate/setCover"));
    EXPECT_EQ(session.standin.requests()[2].body, QByteArray("modelId=42&imgPath=%2Fstored%2F2.png"));
}

TEST_F(EditModelTest, AddingPicturesSizeAndCount)
{
    serve({{"/operate/detail", detailBody(images(7))},
           {"/operate/uploadImg", R"({"code":1,"msg":"","data":{"path":"/stored/new.png"}})"}});
    auto dialog = open(7);
    // Just under the limit: 5.9 MiB is accepted, while the 6 MiB file below is refused.
    const QString small = makeFile(QStringLiteral("small.png"), qint64(5.9 * 1048576));
    const QString big = makeFile(QStringLiteral("big.png"), 6 * 1048576);
    // Five files for two free places, 7 + 2 = 9: the first two are taken and one message covers
    // the others.
    session.prompts->fileAnswers = {{small, small, small, small, small}};
    dialog->on_m_pBtnEditPicUIAddPic_clicked();
    EXPECT_EQ(session.prompts->texts(), QStringList{"The number of images has exceeded the maximum(9)."});
    EXPECT_EQ(dialog->tiles().size(), 9) << "the first 2 of 5 added";
    // A long limit, because two files of almost 6 MiB each have to be sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->pendingUploads() == 0; }, 60000));
    // The tile started out with a local file and takes the stored path from the reply, which later
    // requests about this picture need.
    EXPECT_EQ(dialog->tiles().at(8)->getImgFileURL(), QStringLiteral("/stored/new.png"));
    const KivoServiceStandin::Request upload = session.standin.requests().last();
    EXPECT_EQ(upload.path, QByteArray("/operate/uploadImg"));
    EXPECT_EQ(upload.headers.value("authorization"), StoreSession::credential());
    session.prompts->boxes.clear();
    // With nine tiles the button reports the limit again and adds nothing.
    dialog->on_m_pBtnEditPicUIAddPic_clicked();
    EXPECT_EQ(session.prompts->texts(), QStringList{"The number of images has exceeded the maximum(9)."});

    auto fresh = open(7);
    session.prompts->boxes.clear();
    // The oversized file comes first, so the small one after it shows that the whole choice is
    // given up and not just the one file.
    session.prompts->fileAnswers = {{big, small}};
    fresh->on_m_pBtnEditPicUIAddPic_clicked();
    EXPECT_EQ(session.prompts->texts(),
              QStringList{"big.png exceeds the maximum allowed size of 5MB.Please try again. "});
    EXPECT_EQ(fresh->tiles().size(), 7) << "the rest of the choice is skipped";
}

TEST_F(EditModelTest, ARefusedUploadRemovesItsTile)
{
    serve({{"/operate/detail", detailBody(images(1))}, {"/operate/uploadImg", R"({"code":0,"msg":"no"})"}});
    auto dialog = open(1);
    session.prompts->fileAnswers = {{makeFile(QStringLiteral("a.png"), 100)}};
    dialog->on_m_pBtnEditPicUIAddPic_clicked();
    // Checked before any event is processed: the tile is there as soon as the upload starts, and
    // is taken away again only when the refusal arrives.
    EXPECT_EQ(dialog->tiles().size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->tiles().size() == 1; }, 5000));
    EXPECT_EQ(session.prompts->texts(), QStringList{"Image Upload Failed! "});
}

TEST_F(EditModelTest, ClosingDuringAnUploadIsClean)
{
    serve({{"/operate/detail", detailBody(images(1))}});
    session.standin.setHandler("POST", "/operate/uploadImg", [](const KivoServiceStandin::Request&) {
        KivoServiceStandin::Reply reply;
        // The upload stays open until the client gives it up, so the dialog is certain to be
        // closed in the middle of it.
        reply.neverAnswer = true;
        return reply;
    });
    auto dialog = open(1);
    session.prompts->fileAnswers = {{makeFile(QStringLiteral("a.png"), 300000)}};
    dialog->on_m_pBtnEditPicUIAddPic_clicked();
    ASSERT_EQ(dialog->pendingUploads(), 1);
    // The details and the upload: waiting for both makes sure that the upload has reached the
    // service before the dialog is destroyed.
    ASSERT_TRUE(session.waitRequests(2));
    // Destroying the dialog has to end its upload. A request left running would keep the session
    // from becoming idle, and its failure must not open a message for a dialog that is gone.
    dialog.reset();
    EXPECT_TRUE(StoreSession::idle()) << "the upload was aborted";
    EXPECT_TRUE(session.prompts->boxes.isEmpty());
}

TEST_F(EditModelTest, SubmitChecksAndTheUpdateTable)
{
    serve({{"/operate/detail", detailBody({}, 2.5)}});
    auto dialog = open(0);
    Ui_KivoUploadModelWin* form = dialog->form();
    // A name made of spaces counts as missing. With all fields missing the general message
    // appears; once the name and description are filled in, the fee gets its own message.
    form->modelname_lineedit->setText(QStringLiteral("  "));
    form->description_lineedit->clear();
    form->free_btn->setChecked(false);
    // setChecked does not emit clicked, so the field is enabled by hand instead of relying on the
    // handler of the free box.
    form->dollar_lineedit->setEnabled(true);
    form->dollar_lineedit->clear();
    form->m_pBtnEditPicUISubmit->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Model Name/Description/License Fee are required"));
    form->modelname_lineedit->setText(QStringLiteral("Gear"));
    form->description_lineedit->setPlainText(QStringLiteral("A gear."));
    form->m_pBtnEditPicUISubmit->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("License Fee is required"));
    form->dollar_lineedit->setText(QStringLiteral("0.5"));
    form->m_pBtnEditPicUISubmit->click();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("The price of model is 0.99 dollars at least!"));
    // A valid fee leads on to the last check, the consent to the guideline. Each step mends one
    // problem, so the messages also show the order in which the checks run.
    form->dollar_lineedit->setText(QStringLiteral("12.50"));
    form->agree_checkbox->setChecked(false);
    form->m_pBtnEditPicUISubmit->click();
    EXPECT_EQ(form->error_label->text(),
              QStringLiteral("Make sure to read the guideline of the community before uploading"));
    form->agree_checkbox->setChecked(true);
    // The service counts licences from 1, so entry 2 is sent as newLic=3.
    form->license_combobox->setCurrentIndex(2);

    // "code" decides whether the dialog closes. With 1 it closes for every "msg0", also for
    // refusals and for the unknown value with its empty message; with 0 it stays open and reports
    // an error, so the input is not lost.
    const struct
    {
        const char* reply;
        const char* kind;
        const char* message;
        bool closes;
    } cases[] = {
        {R"({"code":1,"msg0":"100000"})", "message", "Model’s information is updated successfully!", true},
        {R"({"code":1,"msg0":"011003"})", "message",
         "Model information update is failed: unable to get model’s information from server. Please try again!", true},
        {R"({"code":1,"msg0":"011010"})", "message",
         "Model information update is failed: please try again after confirming the model price.", true},
        {R"({"code":1,"msg0":"011011"})", "message", "The model has been reviewed and cannot be updated.", true},
        {R"({"code":1,"msg0":"123456"})", "message", "", true},
        {R"({"code":0,"msg0":"100000"})", "error", "Failed to update model's information.", false},
    };
    for (const auto& c : cases) {
        serve({{"/operate/detail", detailBody({}, 2.5)}, {"/operate/update", c.reply}});
        // The previous case may have closed the dialog. Showing it again can bring a new detail
        // reply, so the fee is typed only after the session is idle.
        dialog->show();
        ASSERT_TRUE(StoreSession::idle());
        session.prompts->boxes.clear();
        form->dollar_lineedit->setText(QStringLiteral("12.50")); // the details reply showed 2.5
        const int before = session.standin.requests().size();
        form->m_pBtnEditPicUISubmit->click();
        ASSERT_TRUE(session.waitRequests(before + 1));
        ASSERT_TRUE(StoreSession::idle());
        // The fee is sent as a number, so "12.50" becomes 12.5, and the space in the description
        // is encoded as %20.
        EXPECT_EQ(session.standin.requests()[before].body.toStdString(),
                  "modelId=42&newName=Gear&newPrice=12.5&newDesc=A%20gear.&newLic=3");
        ASSERT_EQ(session.prompts->boxes.size(), 1) << c.reply;
        EXPECT_EQ(session.prompts->boxes[0].kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(session.prompts->boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialog->isVisible(), !c.closes) << c.reply;
    }
    // Free skips the fee and sends 0.
    form->free_btn->click();
    EXPECT_FALSE(form->dollar_lineedit->isEnabled());
    // Text that would fail the fee check is put into the disabled field: the submit still goes
    // through and sends 0, so the field is not read at all.
    form->dollar_lineedit->setText(QStringLiteral("abc"));
    const int before = session.standin.requests().size();
    form->m_pBtnEditPicUISubmit->click();
    ASSERT_TRUE(session.waitRequests(before + 1));
    EXPECT_TRUE(session.standin.requests()[before].body.contains("newPrice=0&"))
        << session.standin.requests()[before].body.toStdString();
}

TEST_F(EditModelTest, SummaryKeepsAtMost254Characters)
{
    EditModelUI dialog(QStringLiteral("Edit"), nullptr);
    QTextEdit* summary = dialog.form()->description_lineedit;
    summary->clear();
    // 301 characters inserted in one go, with a different last one. Keeping 254 without the "z"
    // shows that the end is cut off, and that the limit holds for inserted text as well as for
    // single keystrokes.
    summary->insertPlainText(QString(300, QLatin1Char('a')) + QStringLiteral("z"));
    EXPECT_EQ(summary->toPlainText().size(), 254);
    EXPECT_FALSE(summary->toPlainText().contains(QLatin1Char('z')));
}

} // namespace
