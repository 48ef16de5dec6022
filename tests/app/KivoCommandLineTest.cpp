// The command-line print and forwarded messages of the main window, against test doubles of the
// printer list bar and the work area page.
#include "ShellTestSupport.h"

#include "KivoDeviceInformationBar.h"
#include "KivoLayout.h"
#include "KivoMainDisplayWidget.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSceneInfoManager.h"
#include "KivoTitleWidget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using KivoTest::BoxSeen;
using KivoTest::answerBox;

namespace {

// One printer to put into the bar. In the cases below, status 32 and 5 let a print go ahead, while
// 6, 10 and 31 count as busy.
struct Printer
{
    const char* serial;
    const char* type;
    int status;
};

// A shown main window with its test doubles, a folder of small files and a scene without unsaved
// work. Each test makes its own, so recorded requests and counts start anew.
class CommandLineFixture : public KivoTest::MainWindowFixture
{
public:
    CommandLineFixture()
    {
        // The names cover the accepted suffixes, capital letters and one refused suffix. The
        // content is the same for each, so it does not matter if a file system that ignores case
        // keeps model.stl and MODEL.STL as one file.
        for (const char* name : {"model.stl", "MODEL.STL", "part.OBJ", "ring.3mf", "cup.amf", "notes.txt"}) {
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("solid x\nendsolid x\n");
        }
        window->show();
        // The scene info is a singleton that outlives the window. Without this reset, unsaved work
        // left by an earlier test would bring up a question in startPrint().
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
        KivoSceneInfoManager::getInstance()->setModelCount(0);
    }

    KivoTest::ScriptedDeviceBar* bar() const { return deviceBar(); }

    // "a.stl;b.obj" with every name made absolute in the temporary folder; empty names stay empty.
    QString paths(const QString& names) const
    {
        // split() keeps empty parts, so "a.stl;;b.obj" comes back with its gap in the same place.
        // Without the check below, an empty name would turn into the path of the folder.
        QStringList list = names.split(';');
        for (QString& name : list) {
            if (!name.isEmpty())
                name = dir.filePath(name);
        }
        return list.join(';');
    }

    void addPrinters(const std::vector<Printer>& printers)
    {
        // The order of the list is the order in the bar, which the tests for the first printer of
        // a type depend on.
        for (const Printer& printer : printers)
            bar()->addDevice(printer.serial, printer.type, printer.status);
    }

    QTemporaryDir dir;
};

// ---- startPrint

struct PrintCase
{
    // Becomes part of the test's name, so it may hold only letters and digits and must differ from
    // row to row.
    const char* name;
    const char* files;       // names in the temporary folder, ";"-separated
    const char* printerType;
    // In bar order; an empty list stands for no printer connected.
    std::vector<Printer> printers;
    const char* title;       // empty: the print goes ahead
    const char* text;        // "%DIR%" stands for the temporary folder
};

// Holds no state of its own; the test body builds the window fixture.
class StartPrintTest : public testing::TestWithParam<PrintCase>
{
};

// Each row runs one of two paths. With a title, a box must appear, the window must close and the
// scene must stay untouched; without one, the scene is cleared once and a single loading request
// carries the given parameters.
TEST_P(StartPrintTest, ChecksEverythingBeforeLoading)
{
    const PrintCase& c = GetParam();
    CommandLineFixture f;
    f.addPrinters(c.printers);
    f.window->setPrintParameters(f.paths(c.files), c.printerType, "Standard Grey", "0.05", true);

    BoxSeen seen;
    const bool fails = QString(c.title).size() > 0;
    // The answer is set up before startPrint(), because the box has to be shown and closed by the
    // time that call returns.
    if (fails)
        answerBox(seen, "m_pMessageboxBtnYes");
    f.window->startPrint();

    if (fails) {
        EXPECT_TRUE(seen.shown) << "a failing check shows one box";
        EXPECT_EQ(seen.title, QString(c.title));
        // The folder's path is known only at run time, so the table holds a mark that is replaced
        // here.
        EXPECT_EQ(seen.text, QString(c.text).replace("%DIR%", f.dir.path()));
        EXPECT_FALSE(f.window->isVisible()) << "a failed command-line print closes the main window";
        EXPECT_TRUE(f.workArea()->loadingRequests().isEmpty()) << "nothing is loaded after a failed check";
        EXPECT_EQ(f.workArea()->sceneClearCount(), 0) << "the scene is cleared only once every check passed";
        return;
    }
    EXPECT_FALSE(seen.shown);
    EXPECT_TRUE(f.window->isVisible());
    // ASSERT and not EXPECT, since first() on an empty list below would be invalid.
    ASSERT_EQ(f.workArea()->loadingRequests().size(), 1);
    const KivoTest::RecordingWorkArea::LoadingRequest& request = f.workArea()->loadingRequests().first();
    // The files must arrive as absolute paths and in the order given.
    EXPECT_EQ(request.files, f.paths(c.files).split(';'));
    EXPECT_TRUE(request.printAfterLoad);
    EXPECT_EQ(request.resinType, QString("Standard Grey"));
    EXPECT_EQ(request.thickness, QString("0.05"));
    EXPECT_TRUE(request.rvm);
    EXPECT_TRUE(request.useparam);
    EXPECT_EQ(f.workArea()->sceneClearCount(), 1);
    // The print also switches the application's printer type, and the list in the title bar has to
    // follow it.
    EXPECT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), QString(c.printerType));
    EXPECT_EQ(f.window->getTitleWidget()->printerModelList()->currentText(), QString(c.printerType));
}

// Compared letter by letter with the text of the box, so a new wording in the window has to be
// repeated here.
const char* const kNoPrinter = "Please connect your printer with a USB cable and try again.";
const char* const kBusy = "Printer is busy. Please try again later.";

// Each failing row breaks one condition and keeps the others in order. A file is checked wherever
// it stands in the list, and suffixes pass in any case while the type must match exactly. "MORVO
// DJ" is refused although a printer of that type is in the bar. In "FirstOfTypeCounts" S2 with
// status 10 blocks the print although S3 of the same type has status 32.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartPrintTest,
    testing::Values(
        PrintCase{"MissingFile", "missing.stl", "MORVO", {{"S1", "MORVO", 32}}, "Error", "The file: %DIR%/missing.stl is not exit"},
        PrintCase{"LaterFileMissing", "model.stl;gone.obj", "MORVO", {{"S1", "MORVO", 32}}, "Error", "The file: %DIR%/gone.obj is not exit"},
        PrintCase{"WrongSuffix", "model.stl;notes.txt", "MORVO", {{"S1", "MORVO", 32}}, "Error", "Attempted to open an invalid file type: txt ."},
        PrintCase{"CapitalSuffixesPassTypeCaseMatters", "MODEL.STL;part.OBJ", "morvo", {{"S1", "MORVO", 32}}, "Error", "Unknown Printer Type: morvo ."},
        PrintCase{"UnlistedPrinterType", "model.stl", "MORVO DJ", {{"S1", "MORVO DJ", 32}}, "Error", "Unknown Printer Type: MORVO DJ ."},
        PrintCase{"NoPrinterAtAll", "model.stl", "MORVO", {}, "Error", kNoPrinter},
        PrintCase{"NoPrinterOfType", "model.stl", "MORVO", {{"S1", "MORVO PRO", 32}}, "Error", kNoPrinter},
        PrintCase{"SelectedPrinterPrinting", "model.stl", "MORVO", {{"S1", "MORVO", 31}}, "Warning", kBusy},
        PrintCase{"SelectedPrinterWaiting", "model.stl", "MORVO", {{"S1", "MORVO", 6}}, "Warning", kBusy},
        PrintCase{"FirstOfTypeCounts", "model.stl", "MORVO", {{"S2", "MORVO", 10}, {"S3", "MORVO", 32}}, "Warning", kBusy},
        PrintCase{"NotReportedYetIsReady", "model.stl;ring.3mf;cup.amf", "MORVO", {{"S1", "MORVO", 5}}, "", ""},
        PrintCase{"IdleIsReady", "MODEL.STL", "MORVO PRO", {{"S1", "MORVO PRO", 32}}, "", ""},
        // A busy printer of another type, first in the bar, does not block the chosen type's.
        PrintCase{"BusyPrinterOfOtherTypeFirst", "model.stl", "MORVO", {{"A1", "MORVO PRO", 31}, {"B2", "MORVO", 32}}, "", ""}),
    [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

// A1 comes first but has another type, and C3 has the right type but comes after B2, so only B2
// fits both conditions.
TEST(CommandLine, StartPrintSelectsTheFirstPrinterOfTheType)
{
    CommandLineFixture f;
    f.addPrinters({{"A1", "MORVO PRO", 32}, {"B2", "MORVO", 32}, {"C3", "MORVO", 32}});
    // Resin and thickness are left empty here; the choice of the printer does not depend on them.
    f.window->setPrintParameters(f.paths("model.stl"), "MORVO", "", "", false);
    f.window->startPrint();
    EXPECT_TRUE(f.bar()->getPrinterButtons().value("B2")->isChecked());
    EXPECT_TRUE(f.bar()->getDevicePanel("B2")->isVisible()) << "the selected printer's page is shown";
    EXPECT_FALSE(f.bar()->getPrinterButtons().value("C3")->isChecked());
    EXPECT_FALSE(f.bar()->getPrinterButtons().value("A1")->isChecked());
}

// The three steps share one window and build on each other: the refusal and the "No" must leave
// the unsaved work as it was, or the later questions would not appear.
TEST(CommandLine, UnsavedWorkIsNeverDiscardedSilently)
{
    CommandLineFixture f;
    f.addPrinters({{"S1", "MORVO", 32}});
    KivoSceneInfoManager::getInstance()->setSceneChanged(true);
    KivoSceneInfoManager::getInstance()->setModelCount(2);

    // A print command from another start is refused and the window stays with the work.
    f.window->setPrintDelay(0);
    BoxSeen refused;
    answerBox(refused, "m_pMessageboxBtnYes");
    f.window->handleMessage(f.paths("model.stl") + "?MORVO?Grey?0.05");
    // The forwarded print starts from the event loop even with a delay of 0, so the box is not
    // there yet when handleMessage() returns.
    ASSERT_TRUE(KivoTest::waitUntil([&] { return refused.shown; }));
    EXPECT_EQ(refused.title, QString("Warning"));
    // The Yes button only closes this box; it must not be taken as leave to discard the scene.
    EXPECT_EQ(f.workArea()->sceneClearCount(), 0);
    EXPECT_TRUE(f.workArea()->loadingRequests().isEmpty());
    EXPECT_TRUE(f.window->isVisible());

    // The print of the own command line asks; "No" keeps the work.
    BoxSeen asked;
    answerBox(asked, "m_pMessageboxBtnNo");
    // No parameters are set directly in this test, so this print uses those that the refused
    // message left in the window.
    f.window->startPrint();
    EXPECT_TRUE(asked.shown);
    EXPECT_EQ(f.workArea()->sceneClearCount(), 0);
    EXPECT_TRUE(f.window->isVisible());

    // "Yes" discards and prints.
    BoxSeen confirmed;
    answerBox(confirmed, "m_pMessageboxBtnYes");
    f.window->startPrint();
    EXPECT_TRUE(confirmed.shown);
    EXPECT_EQ(f.workArea()->sceneClearCount(), 1);
    // The count covers the whole test, so 1 also shows that the first two steps loaded nothing.
    EXPECT_EQ(f.workArea()->loadingRequests().size(), 1);
}

// ---- handleMessage and the print parameters

struct MessageCase
{
    const char* name;
    // Parts separated by "?": files, printer type, resin, thickness and an optional fifth for rvm.
    // The fields below are the values expected in the window afterwards.
    const char* message;
    const char* files;
    const char* type;
    const char* resin;
    const char* thickness;
    bool rvm;
};

class PrintMessageTest : public testing::TestWithParam<MessageCase>
{
};

TEST_P(PrintMessageTest, StoresTheParameters)
{
    const MessageCase& c = GetParam();
    CommandLineFixture f;
    f.window->setPrintDelay(60000); // the print itself is not under test here
    // Earlier values that differ from those in the messages show which parts were replaced and
    // which were kept. With rvm set to true first, an expected false proves that the message reset
    // it.
    f.window->setPrintParameters("old.stl", "MORVO", "Old Resin", "0.10", true);
    f.window->handleMessage(c.message);
    EXPECT_EQ(f.window->printFiles(), QString(c.files));
    EXPECT_EQ(f.window->printerType(), QString(c.type));
    EXPECT_EQ(f.window->resinType(), QString(c.resin));
    EXPECT_EQ(f.window->layerThickness(), QString(c.thickness));
    EXPECT_EQ(f.window->rvmMode(), c.rvm);
    EXPECT_TRUE(f.workArea()->loadingRequests().isEmpty()) << "a print command is not a file to open";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, PrintMessageTest,
    testing::Values(
        MessageCase{"FourParts", "a.stl;b.obj?MORVO PRO?Grey?0.05", "a.stl;b.obj", "MORVO PRO", "Grey", "0.05", false},
        MessageCase{"FifthZero", "a.stl?MORVO?Grey?0.05?0", "a.stl", "MORVO", "Grey", "0.05", false},
        MessageCase{"FifthDoubleZero", "a.stl?MORVO?Grey?0.05?00", "a.stl", "MORVO", "Grey", "0.05", true},
        MessageCase{"FifthFalse", "a.stl?MORVO?Grey?0.05?false", "a.stl", "MORVO", "Grey", "0.05", true},
        MessageCase{"FifthEmpty", "a.stl?MORVO?Grey?0.05?", "a.stl", "MORVO", "Grey", "0.05", true},
        MessageCase{"EmptyPartsKeepEarlierValues", "?MORVO C??", "old.stl", "MORVO C", "Old Resin", "0.10", false},
        // Three "?" make a print command even when they were meant as a file name.
        MessageCase{"FileNameWithThreeMarks", "what?is?this?.stl", "what", "is", "this", ".stl", false}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

// Follows a message through to the loading request. The type "MORVO 2" contains a space, which
// must not split it, and the fifth part "1" has to arrive as rvm.
TEST(CommandLine, ForwardedPrintRunsAfterTheDelay)
{
    CommandLineFixture f;
    f.addPrinters({{"S1", "MORVO 2", 32}});
    f.window->setPrintDelay(0);
    f.window->handleMessage(f.paths("model.stl") + "?MORVO 2?Grey?0.05?1");
    // The request is made from the event loop, so the test has to wait for it before reading the
    // first entry.
    ASSERT_TRUE(KivoTest::waitUntil([&] { return !f.workArea()->loadingRequests().isEmpty(); }));
    const KivoTest::RecordingWorkArea::LoadingRequest& request = f.workArea()->loadingRequests().first();
    EXPECT_EQ(request.files, QStringList{f.paths("model.stl")});
    EXPECT_TRUE(request.printAfterLoad);
    EXPECT_TRUE(request.rvm);
}

struct FileMessageCase
{
    const char* name;
    // How the application was started; the rows show 1, 2 and 3 opening a forwarded file and -1
    // ignoring it.
    int executeFlag;
    const char* message;
    bool opened;
};

class FileMessageTest : public testing::TestWithParam<FileMessageCase>
{
};

// A message with fewer than three "?" is a path and not a print command. Whether it is opened
// depends on the start flag, and opening also asks for the window to be shown.
TEST_P(FileMessageTest, OpensOnlyWhenStartedForIt)
{
    const FileMessageCase& c = GetParam();
    CommandLineFixture f;
    f.window->setPrintDelay(60000);
    f.window->setExecuteFlag(c.executeFlag);
    // The printer type lives in a singleton, so it is set here to keep the result independent of
    // the tests run before.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType("MORVO");

    // The spy has to exist before the message is handled, or the signal would be missed.
    QSignalSpy shown(f.window.get(), &KivoMainWindow::needToShow);
    f.window->handleMessage(c.message);
    ASSERT_EQ(f.workArea()->loadingRequests().size(), c.opened ? 1 : 0);
    EXPECT_EQ(shown.count(), c.opened ? 1 : 0);
    if (!c.opened)
        return;
    const KivoTest::RecordingWorkArea::LoadingRequest& request = f.workArea()->loadingRequests().first();
    // The message is taken whole as one path: "a?b?c.stl" is not cut at its two marks.
    EXPECT_EQ(request.files, QStringList{c.message});
    // Opening a file must not carry print settings along, so the remaining fields are empty or
    // false.
    EXPECT_FALSE(request.printAfterLoad);
    EXPECT_TRUE(request.resinType.isEmpty());
    EXPECT_TRUE(request.thickness.isEmpty());
    EXPECT_FALSE(request.rvm);
    EXPECT_FALSE(request.useparam);
}

// The test makes none of these files; only the recorded request is compared.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, FileMessageTest,
    testing::Values(FileMessageCase{"PlainStart", 1, "/models/part.stl", true},
                    FileMessageCase{"OpenedFileStart", 2, "/models/part.kivo", true},
                    FileMessageCase{"PrintStart", 3, "/models/part.stl", true},
                    FileMessageCase{"TwoMarksIsAFile", 1, "a?b?c.stl", true},
                    FileMessageCase{"StartWithTwoArguments", -1, "/models/part.stl", false}),
    [](const testing::TestParamInfo<FileMessageCase>& info) { return std::string(info.param.name); });

// Calls the delayed start step directly instead of waiting for it. One call has to restore the
// printer type, list the connected printers and open the file.
TEST(CommandLine, DelayedStepOpensTheOneArgumentAndSetsThePrinterType)
{
    CommandLineFixture f;
    // The saved type has to be in the settings before the step runs, since the type manager and
    // the title list are expected to show it afterwards.
    QSettings().setValue("Device/Model", "MORVO PRO");
    f.bar()->setConnectedPrinters({{"S9", "MORVO PRO", 32}});
    f.window->setExecuteFlag(2);
    // With flag 2 the single argument travels in the files field of the print parameters, though
    // nothing is to be printed.
    f.window->setPrintParameters("/models/one.stl", "", "", "", false);
    f.window->onAppStartDelayExec();
    EXPECT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), QString("MORVO PRO"));
    EXPECT_EQ(f.window->getTitleWidget()->printerModelList()->currentText(), QString("MORVO PRO"));
    EXPECT_NE(f.bar()->getDevicePanel("S9"), nullptr) << "the connected printers are listed";
    ASSERT_EQ(f.workArea()->loadingRequests().size(), 1);
    EXPECT_EQ(f.workArea()->loadingRequests().first().files, QStringList{"/models/one.stl"});
}

} // namespace
