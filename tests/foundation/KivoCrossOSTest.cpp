/*
 * Exercises the platform helpers for folder lookup, save-file names, quoted text and the wait
 * cursor. A folder lookup turns a text tag into an absolute path and creates the standard folders
 * as a side effect, so the tests look at the disk as well as at the returned string. The history
 * folder also depends on the process-wide printer type, which is why those tests share a fixture
 * that sets and restores it. The remaining tests need no such state, apart from the cursor test,
 * which works on the application's stack of override cursors.
 */
#include "KivoCrossOS.h"
#include "KivoPrinterTypeMgr.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

QString documentsKivo()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kivo");
}

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Restores the process-wide printer type after each test.
class LocationTags : public testing::Test
{
protected:
    void SetUp() override { m_savedType = KivoPrinterTypeMgr::getInstance()->getPrinterType(); }
    void TearDown() override { KivoPrinterTypeMgr::getInstance()->updatePrinterType(m_savedType); }

    void setType(const QString& type) { KivoPrinterTypeMgr::getInstance()->updatePrinterType(type); }

private:
    QString m_savedType;
};

TEST_F(LocationTags, EachTagNamesItsFolder)
{
    // TEMP_DIR ends in the current printer type, so the type has to be fixed before the expected
    // paths below can hold.
    setType(QStringLiteral("MORVO PLUS"));
    const struct
    {
        const char* tag;
        QString folder;
    } cases[] = {
        {"DOCUMENTS_DIR", documentsKivo() + QStringLiteral("/Models")},
        {"REPORTS_DIR", documentsKivo() + QStringLiteral("/Reports")},
        {"LOG_DIR", appData() + QStringLiteral("/Logs")},
        {"SETTINGS_DIR", appData() + QStringLiteral("/Settings")},
        {"PurchasedModelPath_DIR", appData() + QStringLiteral("/Models/Purchased")},
        {"TEMP_DIR", appData() + QStringLiteral("/Models/History/MORVO PLUS")},
        {"EXECUTABLE_DIR", QCoreApplication::applicationDirPath()},
    };
    for (const auto& c : cases) {
        const QString path = CROSS_OS_GetDirectoryFromLocationTag(QString::fromLatin1(c.tag));
        // Paths come back in cleaned form, so the expected side is cleaned too; otherwise a
        // doubled or trailing separator would fail the comparison.
        EXPECT_EQ(path, QDir::cleanPath(c.folder)) << c.tag;
        EXPECT_TRUE(QFileInfo(path).isAbsolute()) << c.tag;
        EXPECT_FALSE(path.endsWith(QLatin1Char('/'))) << c.tag;
        EXPECT_TRUE(QFileInfo(path).isDir()) << c.tag << " exists after the call";
    }
}

TEST_F(LocationTags, AnyTagCreatesAllStandardFolders)
{
    setType(QStringLiteral("kRUVA 15"));
    // Both trees are deleted with everything in them, so that any folder found afterwards must
    // have been created by the call under test.
    QDir(documentsKivo()).removeRecursively();
    QDir(appData()).removeRecursively();

    // The returned path is ignored here: asking for the log folder alone must also create the
    // model, report, settings, history and purchased folders.
    CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR"));
    for (const QString& folder : {documentsKivo() + QStringLiteral("/Models"), documentsKivo() + QStringLiteral("/Reports"),
                                  appData() + QStringLiteral("/Logs"), appData() + QStringLiteral("/Settings"),
                                  appData() + QStringLiteral("/Models/History/kRUVA 15"),
                                  appData() + QStringLiteral("/Models/Purchased")})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << qPrintable(folder);
}

TEST_F(LocationTags, UnknownOrMiscasedTagGivesTheWorkingDirectory)
{
    // Tags are compared exactly: a change of case, a trailing space or an empty tag finds no match
    // and falls back to the current directory.
    for (const char* tag : {"temp_dir", "TEMP_DIR ", "", "Log_Dir"})
        EXPECT_EQ(CROSS_OS_GetDirectoryFromLocationTag(QString::fromLatin1(tag)), QDir::currentPath()) << '"' << tag << '"';
}

// A catalogue name becomes its own subfolder, and an empty type gives the history folder itself.
// Any other text in the table, including path steps, unlisted names and a miscased "morvo plus",
// ends up in the MORVO folder, so the raw type string does not reach the path.
TEST_F(LocationTags, HistoryFolderOnlyTakesCatalogueNames)
{
    const QString history = appData() + QStringLiteral("/Models/History");
    const struct
    {
        const char* type;
        QString folder;
    } cases[] = {
        {"MORVO C", history + QStringLiteral("/MORVO C")},
        {"", history},
        {"../../../escape", history + QStringLiteral("/MORVO")},
        {"R120-varel", history + QStringLiteral("/MORVO")},
        {"morvo plus", history + QStringLiteral("/MORVO")},
    };
    for (const auto& c : cases) {
        setType(QString::fromLatin1(c.type));
        EXPECT_EQ(CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR")), c.folder) << '"' << c.type << '"';
    }
    EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/escape")));
}

// Only the first suffix in the list counts, and it is appended rather than swapped in. With kivo
// first, "scene.stl" becomes "scene.stl.kivo" although stl is also listed, while "scene.kivo"
// stays as it is. An empty list or an empty name leaves the name unchanged.
TEST(SaveFileName, FirstSuffixRule)
{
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
        {"", kivoFirst, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CROSS_OS_WithFirstSuffix(QString::fromLatin1(c.chosen), c.suffixes), QString::fromLatin1(c.result))
            << '"' << c.chosen << '"';
    }
}

// A quote opens a run only at the start of a word, so a"b"c" comes back whole with its quotes.
// Inside a run, words are joined by single spaces, which turns four spaces into one, and a run
// that is never closed takes the rest of the text.
TEST(StreamInTextQuotes, QuotedRunsAndWords)
{
    struct Case
    {
        const char* input;
        QStringList words;
    };
    const Case cases[] = {
        {"\"a b c\" next", {QStringLiteral("a b c"), QStringLiteral("next")}},
        {"\"a    b\"", {QStringLiteral("a b")}},
        {"\"ab\" x", {QStringLiteral("ab"), QStringLiteral("x")}},
        {"a\"b\"c\"", {QStringLiteral("a\"b\"c\"")}},
        {"plain words", {QStringLiteral("plain"), QStringLiteral("words")}},
        {"\"never closed", {QStringLiteral("never closed")}},
    };
    for (const Case& c : cases) {
        // The stream reads through a pointer to this string, so the string must be a named
        // variable that outlives it.
        QString text = QString::fromLatin1(c.input);
        QTextStream stream(&text);
        for (const QString& expected : c.words)
            EXPECT_EQ(StreamInTextQuotes(stream), expected) << c.input;
        EXPECT_EQ(StreamInTextQuotes(stream), QString()) << c.input << ": the stream is exhausted";
    }
}

TEST(WaitCursor, PushesOverrides)
{
    Enable_User_Waiting_Cursor();
    // The pointer is null when no override is active, so the test has to stop here rather than
    // dereference it below.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Disable_User_Waiting_Cursor();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    // Two overrides are on the stack by now. The first restore removes the arrow and uncovers the
    // wait cursor, and the second removes that, so nothing leaks into later tests.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the arrow is pushed, not a restore";
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
