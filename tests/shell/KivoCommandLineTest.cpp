// The command-line print and forwarded messages of the main window, against test doubles of the
// printer list bar and the work area page.
#include "ShellTestSupport.h"

#include "KivoDeviceInformationBar.h"
#include "KivoLayout.h"
#include "KivoLogCapture.h"
#include "KivoMainDisplayWidget.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrinterTypeUpdater.h"
#include "KivoSceneInfoManager.h"
#include "KivoTitleWidget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

using KivoTest::BoxSeen;
using KivoTest::answerBox;

namespace {

// Drives a real main window through its command-line print, its forwarded text messages and its
// delayed start step, then checks what reached the test doubles. A test builds its own fixture,
// usually fills the device bar, gives print parameters or a message, and reads back the loading
// requests, the scene clear count and the printer type. Message boxes open inside the calls under
// test, so whatever answers them is set up first. Scene state, printer type and settings live
// outside the window, which is why tests set a known start and compare snapshots.
struct Printer
{
    const char* serial;
    const char* type;
    int status;
};

// Not a gtest fixture: test bodies create it as a local variable, so TEST and TEST_P can share it.
// The window, device bar and work area come from the base class.
class CommandLineFixture : public KivoTest::MainWindowFixture
{
public:
    CommandLineFixture()
    {
        // notes.txt exists so that the suffix check refuses it rather than the existence check.
        // missing.stl and gone.obj, which the print cases name, must stay out of this list.
        for (const char* name : {"model.stl", "MODEL.STL", "part.OBJ", "ring.3mf", "cup.amf", "notes.txt"}) {
            // The QFile is local to one pass of the loop, so its destructor closes and flushes it
            // before the next name and before the window looks for it.
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("solid x\nendsolid x\n");
        }
        // Shown at once so that a later isVisible() of false means the window was closed, not that
        // it was never opened.
        window->show();
        // The scene info manager is a singleton that outlives the fixture. Without this reset, the
        // unsaved work set up by one test would make the next test's startPrint() ask or refuse.
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
        KivoSceneInfoManager::getInstance()->setModelCount(0);
    }

    KivoTest::ScriptedDeviceBar* bar() const { return deviceBar(); }

    // "a.stl;b.obj" with every name made absolute in the temporary folder; empty names stay empty.
    QString paths(const QString& names) const
    {
        // split() keeps empty parts, so "a.stl;;b.obj" gives three entries and the empty one
        // survives the join. filePath() on an empty name would turn it into the folder itself,
        // hence the check below.
        QStringList list = names.split(';');
        for (QString& name : list) {
            if (!name.isEmpty())
                name = dir.filePath(name);
        }
        return list.join(';');
    }

    // Printers enter the bar in the order given, and that order matters: the print takes the first
    // one of the wanted type.
    void addPrinters(const std::vector<Printer>& printers)
    {
        for (const Printer& printer : printers)
            bar()->addDevice(printer.serial, printer.type, printer.status);
    }

    // Deletes the folder with its files when the fixture goes. As a member of the derived class it
    // is ready before the constructor body runs and is destroyed before the base class members.
    QTemporaryDir dir;
};

// The printer type as the user sees and the application keeps it.
struct TypeState
{
    // The stored setting, the manager's live type and the title bar's choice are held separately,
    // so a type change that reaches one and misses another shows up in a comparison.
    QString setting;
    QString current;
    QString choice;

    // Reads the three sources afresh on each call. Take it once before the action and again after
    // it; a kept value does not follow later changes.
    static TypeState now(const CommandLineFixture& f)
    {
        return {QSettings().value("Device/Model").toString(), KivoPrinterTypeMgr::getInstance()->getPrinterType(),
                f.window->getTitleWidget()->printerModelList()->currentText()};
    }
    bool operator==(const TypeState& other) const
    {
        return setting == other.setting && current == other.current && choice == other.choice;
    }
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TypeState.
// Without it a failed comparison would print raw bytes instead of the three strings.
void PrintTo(const TypeState& state, std::ostream* os)
{
    *os << "{setting " << state.setting.toStdString() << ", current " << state.current.toStdString()
        << ", choice " << state.choice.toStdString() << "}";
}

// Records the printer types announced to the listeners while it lives.
class TypeListener : public KivoPrinterTypeUpdater
{
public:
    TypeListener() { KivoPrinterTypeMgr::getInstance()->registerUpdater(this); }
    // The manager is given a raw pointer to this object and outlives it, so leaving without
    // unregistering would let a later type change call a destroyed listener.
    ~TypeListener() override { KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this); }
    // Repeats are kept and order is preserved, so comparing with a one-element list also proves
    // that the type was announced exactly once.
    void updateType(const QString& type) override { types.append(type); }
    QStringList types;
};

// ---- startPrint

struct PrintCase
{
    // Becomes part of the gtest test name, so it must be unique in its table and hold only letters
    // and digits.
    const char* name;
    const char* files;       // names in the temporary folder, ";"-separated
    const char* printerType;
    // Listed in bar order. An empty list stands for no connected printer.
    std::vector<Printer> printers;
    const char* title;       // empty: the print goes ahead
    const char* text;        // "%DIR%" stands for the temporary folder
};

// Carries the parameter type for gtest and nothing else; the window is created in the test body.
class StartPrintTest : public testing::TestWithParam<PrintCase>
{
};

// The title decides which half runs: a row with a title expects one box and no effect, a row
// without one expects a single load with the given values.
TEST_P(StartPrintTest, ChecksEverythingBeforeLoading)
{
    const PrintCase& c = GetParam();
    CommandLineFixture f;
    f.addPrinters(c.printers);
    // Resin, thickness and the final true are passed in failing and passing rows alike, so the
    // passing rows can show that non-default values arrive in the request.
    f.window->setPrintParameters(f.paths(c.files), c.printerType, "Standard Grey", "0.05", true);

    // No row asks for this type, so a type applied by the print differs from the snapshot taken
    // next.
    f.window->getTitleWidget()->setPrinterModel("kRUVA 23");
    const TypeState before = TypeState::now(f);
    // Registered after the type above is set, otherwise that change would be recorded as if the
    // print had caused it.
    TypeListener listener;

    BoxSeen seen;
    const bool fails = QString(c.title).size() > 0;
    // The box opens inside startPrint(), so the answer has to be armed before that call.
    if (fails)
        answerBox(seen, "m_pMessageboxBtnYes");
    f.window->startPrint();

    if (fails) {
        EXPECT_TRUE(seen.shown) << "a failing check shows one box";
        EXPECT_EQ(seen.title, QString(c.title));
        // The folder name is different on every run, so the expected text gets it here. Texts
        // without the marker pass through unchanged.
        EXPECT_EQ(seen.text, QString(c.text).replace("%DIR%", f.dir.path()));
        EXPECT_FALSE(f.window->isVisible()) << "a failed command-line print closes the main window";
        EXPECT_TRUE(f.workArea()->loadingRequests().isEmpty()) << "nothing is loaded after a failed check";
        EXPECT_EQ(f.workArea()->sceneClearCount(), 0) << "the scene is cleared only once every check passed";
        EXPECT_EQ(TypeState::now(f), before) << "a failed print leaves the printer type as it was";
        EXPECT_TRUE(listener.types.isEmpty()) << "no printer-type listener is told";
        return;
    }
    EXPECT_FALSE(seen.shown);
    EXPECT_TRUE(f.window->isVisible());
    // An assertion rather than an expectation, because first() below needs a non-empty list.
    ASSERT_EQ(f.workArea()->loadingRequests().size(), 1);
    const KivoTest::RecordingWorkArea::LoadingRequest& request = f.workArea()->loadingRequests().first();
    // The ";"-joined string must arrive as separate absolute paths: "model.stl;ring.3mf;cup.amf"
    // becomes three entries in the same order.
    EXPECT_EQ(request.files, f.paths(c.files).split(';'));
    EXPECT_TRUE(request.printAfterLoad);
    EXPECT_EQ(request.resinType, QString("Standard Grey"));
    EXPECT_EQ(request.thickness, QString("0.05"));
    EXPECT_TRUE(request.rvm);
    // Set for a print, which brings its own resin and thickness; a file that is merely opened has
    // it false, as FileMessageTest checks.
    EXPECT_TRUE(request.useparam);
    EXPECT_EQ(f.workArea()->sceneClearCount(), 1);
    EXPECT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), QString(c.printerType));
    EXPECT_EQ(f.window->getTitleWidget()->printerModelList()->currentText(), QString(c.printerType));
    EXPECT_EQ(QSettings().value("Device/Model").toString(), QString(c.printerType));
    EXPECT_EQ(listener.types, QStringList{c.printerType}) << "the print applies its type once";
}

// Compared character by character with the box text, so a change of wording in the window has to
// be repeated in this constant.
const char* const kNoPrinter = "Please connect your printer with a USB cable and try again.";
const char* const kBusy = "Printer is busy. Please try again later.";

// Later rows pass the earlier checks on purpose: MODEL.STL with type "morvo" ends at the type
// message, which shows that the capital suffixes were accepted. "MORVO DJ" has a matching printer
// connected, so its refusal can come only from the type check. In these rows statuses 5 and 32 let
// the print go ahead, while 6, 10 and 31 count as busy.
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

TEST(CommandLine, StartPrintSelectsTheFirstPrinterOfTheType)
{
    CommandLineFixture f;
    // A1 comes first but has the wrong type, and C3 has the right type but comes later, so
    // checking B2 rules out both "first in the bar" and "last of the type".
    f.addPrinters({{"A1", "MORVO PRO", 32}, {"B2", "MORVO", 32}, {"C3", "MORVO", 32}});
    f.window->setPrintParameters(f.paths("model.stl"), "MORVO", "", "", false);
    f.window->startPrint();
    EXPECT_TRUE(f.bar()->getPrinterButtons().value("B2")->isChecked());
    EXPECT_TRUE(f.bar()->getDevicePanel("B2")->isVisible()) << "the selected printer's page is shown";
    EXPECT_FALSE(f.bar()->getPrinterButtons().value("C3")->isChecked());
    EXPECT_FALSE(f.bar()->getPrinterButtons().value("A1")->isChecked());
}

// One window goes through three attempts in a row: a refused forwarded print, an own print
// answered with No, and the same print answered with Yes. The first two must leave the snapshot
// intact.
TEST(CommandLine, RefusedOrDeclinedPrintChangesNothing)
{
    CommandLineFixture f;
    f.addPrinters({{"S1", "MORVO", 32}});
    // Differs from the MORVO that is requested below, so an early type change cannot go unnoticed.
    f.window->getTitleWidget()->setPrinterModel("MORVO PRO");
    KivoSceneInfoManager::getInstance()->setSceneChanged(true);
    KivoSceneInfoManager::getInstance()->setModelCount(2);
    const TypeState before = TypeState::now(f);
    // Confirms that choosing a model in the title bar also writes the setting; otherwise the later
    // comparisons would start from a wrong baseline.
    ASSERT_EQ(before.setting, QString("MORVO PRO"));
    TypeListener listener;
    const auto unchanged = [&](const char* when) {
        EXPECT_EQ(TypeState::now(f), before) << when;
        EXPECT_TRUE(listener.types.isEmpty()) << when << ": no printer-type listener is told";
        EXPECT_FALSE(f.bar()->getPrinterButtons().value("S1")->isChecked()) << when << ": no printer page is switched";
        EXPECT_EQ(f.workArea()->sceneClearCount(), 0) << when;
        EXPECT_TRUE(f.workArea()->loadingRequests().isEmpty()) << when;
        EXPECT_TRUE(f.window->isVisible()) << when;
    };

    // A print command from another start is refused and the window stays with the work.
    f.window->setPrintDelay(0);
    BoxSeen refused;
    answerBox(refused, "m_pMessageboxBtnYes");
    // The message reads files?type?resin?thickness. The print it asks for runs from the event loop
    // even with a delay of 0, so the test has to wait for the box.
    f.window->handleMessage(f.paths("model.stl") + "?MORVO?Grey?0.05");
    ASSERT_TRUE(KivoTest::waitUntil([&] { return refused.shown; }));
    EXPECT_EQ(refused.title, QString("Warning"));
    unchanged("after a refused forwarded print");

    // The print of the own command line asks; "No" keeps the work and the type.
    f.window->setPrintParameters(f.paths("model.stl"), "MORVO", "Grey", "0.05", false);
    BoxSeen asked;
    answerBox(asked, "m_pMessageboxBtnNo");
    f.window->startPrint();
    EXPECT_TRUE(asked.shown);
    unchanged("after No");

    // "Yes" discards and prints, and only now is the type applied.
    BoxSeen confirmed;
    answerBox(confirmed, "m_pMessageboxBtnYes");
    // The parameters set before the No are still in place, so the same print is started again
    // without giving them anew.
    f.window->startPrint();
    EXPECT_TRUE(confirmed.shown);
    // The counters and the listener run from the start of the test, so a value of 1 here also
    // proves that the two earlier attempts added nothing.
    EXPECT_EQ(f.workArea()->sceneClearCount(), 1);
    EXPECT_EQ(f.workArea()->loadingRequests().size(), 1);
    EXPECT_EQ(listener.types, QStringList{"MORVO"});
    EXPECT_EQ(TypeState::now(f).setting, QString("MORVO"));
    EXPECT_TRUE(f.bar()->getPrinterButtons().value("S1")->isChecked());
}

TEST(CommandLine, EachPendingPrintKeepsItsOwnOrigin)
{
    CommandLineFixture f;
    f.addPrinters({{"S1", "MORVO", 32}});
    KivoSceneInfoManager::getInstance()->setSceneChanged(true);
    KivoSceneInfoManager::getInstance()->setModelCount(1);
    f.window->setPrintDelay(0);

    // Two forwarded prints are pending when the own command line's print runs: the command line
    // still asks (it may discard the work after asking), each forwarded one is still refused.
    // The boxes may nest in any order, so one poller answers them all: No to a question, OK to
    // a refusal.
    struct Box
    {
        QString text;
        bool question;
    };
    // Declared before the timer so that it is destroyed after it; the timer's lambda writes to
    // this list by reference.
    QList<Box> boxes;
    QTimer answerer;
    // An interval of 0 fires whenever the event loop is idle, including the nested loop of an open
    // box, which is how boxes inside boxes get answered.
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [&boxes] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        auto* no = box->findChild<QPushButton*>("m_pMessageboxBtnNo");
        // A refusal still contains the No button but hides it, so its hidden state tells the two
        // kinds of box apart.
        const bool question = !no->isHidden();
        // Noted before the click, since the click may close the box and take its label with it.
        boxes.append({box->findChild<QLabel*>("m_pMessageboxLabelText")->text(), question});
        QTest::mouseClick(question ? no : box->findChild<QPushButton*>("m_pMessageboxBtnYes"), Qt::LeftButton);
    });
    answerer.start();

    f.window->setPrintParameters(f.paths("model.stl"), "MORVO", "Grey", "0.05", false);
    // Both messages are sent before startPrint(), so their prints are still waiting when the own
    // print opens its question.
    f.window->handleMessage(f.paths("model.stl") + "?MORVO?Grey?0.05");
    f.window->handleMessage(f.paths("ring.3mf") + "?MORVO?Grey?0.05");
    f.window->startPrint();
    // Three prints give three boxes: one question and two refusals, in whatever order they nest.
    ASSERT_TRUE(KivoTest::waitUntil([&] { return boxes.size() >= 3; })) << boxes.size();
    int questions = 0;
    for (const Box& box : qAsConst(boxes)) {
        questions += box.question ? 1 : 0;
        EXPECT_TRUE(box.text.contains(box.question ? "Discard" : "Save it before")) << box.text.toStdString();
    }
    EXPECT_EQ(questions, 1) << "only the command line's own print asks; both forwarded prints are refused";
    EXPECT_EQ(f.workArea()->sceneClearCount(), 0);
    EXPECT_TRUE(f.workArea()->loadingRequests().isEmpty());
}

TEST(CommandLine, PrintsArrivingWhileTheFirstLoadsChangeNothing)
{
    CommandLineFixture f;
    f.addPrinters({{"S1", "MORVO", 32}, {"S2", "MORVO PRO", 32}});
    f.window->setPrintDelay(0);
    TypeListener listener;
    // The stand-in files are no meshes: the boxes are noted and closed as they come.
    QStringList boxes;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        if (auto* text = box->findChild<QLabel*>("m_pMessageboxLabelText"))
            boxes.append(text->text());
        // Any modal widget is closed, even one without the expected label, so an unexpected box
        // cannot hold up the wait below.
        box->close();
    });
    closer.start();

    // Three prints are forwarded before the first runs. The first loads with the values its own
    // message gave, not the later ones; the page is busy loading it when the others run, and
    // they leave its printer type, its printer and its scene alone.
    f.window->handleMessage(f.paths("model.stl") + "?MORVO?Standard Grey?0.05");
    // Type, resin, thickness and the fifth part all differ from the first message, so a value
    // leaking into the first load would be seen.
    f.window->handleMessage(f.paths("ring.3mf;cup.amf") + "?MORVO PRO?Tough?0.10?1");
    f.window->handleMessage(f.paths("part.OBJ") + "?MORVO??0.02?0");
    // The first print loads without a box and keeps the page busy; the second and third add one
    // busy box each, which makes two.
    ASSERT_TRUE(KivoTest::waitUntil([&] { return boxes.size() >= 2; })) << boxes.join('|').toStdString();
    for (const QString& text : qAsConst(boxes))
        EXPECT_EQ(text, QString("Kivo desktop is busy, try again later."));
    EXPECT_TRUE(f.workArea()->isBusy());

    const QVector<KivoTest::RecordingWorkArea::LoadingRequest>& requests = f.workArea()->loadingRequests();
    ASSERT_EQ(requests.size(), 1) << "the refused prints ask for no load";
    EXPECT_EQ(requests[0].files.join(';'), f.paths("model.stl"));
    EXPECT_EQ(requests[0].resinType, QString("Standard Grey"));
    EXPECT_EQ(requests[0].thickness, QString("0.05"));
    // The first message has no fifth part, so this stays false although the second message, which
    // arrived before the load, ended in 1.
    EXPECT_FALSE(requests[0].rvm);
    EXPECT_TRUE(requests[0].printAfterLoad);
    EXPECT_EQ(f.workArea()->sceneClearCount(), 1);
    EXPECT_EQ(listener.types, QStringList{"MORVO"}) << "only the first print applies its type";
    EXPECT_EQ(TypeState::now(f).choice, QString("MORVO"));
    EXPECT_EQ(TypeState::now(f).setting, QString("MORVO"));
    EXPECT_TRUE(f.bar()->getPrinterButtons().value("S1")->isChecked()) << "the first print's printer stays selected";
    EXPECT_FALSE(f.bar()->getPrinterButtons().value("S2")->isChecked());
    EXPECT_TRUE(f.window->isVisible());
    // What a later command leaves empty comes from here: the last values given.
    EXPECT_EQ(f.window->printFiles(), f.paths("part.OBJ"));
    // The third message has nothing between its second and third "?", so the resin stays at the
    // "Tough" of the second message, even though that print was refused.
    EXPECT_EQ(f.window->resinType(), QString("Tough"));
}

// ---- handleMessage and the print parameters

struct MessageCase
{
    const char* name;
    // Raw text as forwarded; the fields after it are the values expected in the window once the
    // message has been handled.
    const char* message;
    const char* files;
    const char* type;
    const char* resin;
    const char* thickness;
    // False when the fifth part is absent or exactly "0". Any other text gives true in these
    // cases, even "00", "false" or an empty part after a final "?".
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
    // Starts from values that the messages replace. The true matters: the four-part rows expect
    // false, so a missing fifth part resets the mode instead of keeping it.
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

TEST(CommandLine, ForwardedFilesAreNotLogged)
{
    CommandLineFixture f;
    f.window->setPrintDelay(60000);
    // With this flag a plain file message is not opened, as FileMessageTest shows, so the test
    // stays with the handling of the message itself.
    f.window->setExecuteFlag(-1);
    // Must exist before the messages are sent, so that lines logged while they are handled are
    // captured.
    KivoTest::LogCapture log;
    // Covers both paths through handleMessage(): this one is a print command, the next a plain
    // file.
    f.window->handleMessage("/home/someone/private plans.stl?MORVO?Grey?0.05");
    f.window->handleMessage("/home/someone/private plans.3mf");
    for (const QString& line : KivoTest::LogCapture::lines())
        EXPECT_FALSE(line.contains("private plans")) << line.toStdString();
}

TEST(CommandLine, ForwardedPrintRunsAfterTheDelay)
{
    CommandLineFixture f;
    f.addPrinters({{"S1", "MORVO 2", 32}});
    // Set before the message, because handling the message is what schedules the print.
    f.window->setPrintDelay(0);
    f.window->handleMessage(f.paths("model.stl") + "?MORVO 2?Grey?0.05?1");
    ASSERT_TRUE(KivoTest::waitUntil([&] { return !f.workArea()->loadingRequests().isEmpty(); }));
    const KivoTest::RecordingWorkArea::LoadingRequest& request = f.workArea()->loadingRequests().first();
    EXPECT_EQ(request.files, QStringList{f.paths("model.stl")});
    EXPECT_TRUE(request.printAfterLoad);
    EXPECT_TRUE(request.rvm);
}

struct FileMessageCase
{
    const char* name;
    // How the application was started; here 1, 2 and 3 let a forwarded file open, while -1 makes
    // the window ignore it.
    int executeFlag;
    const char* message;
    bool opened;
};

class FileMessageTest : public testing::TestWithParam<FileMessageCase>
{
};

TEST_P(FileMessageTest, OpensOnlyWhenStartedForIt)
{
    const FileMessageCase& c = GetParam();
    CommandLineFixture f;
    f.window->setPrintDelay(60000);
    f.window->setExecuteFlag(c.executeFlag);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType("MORVO");

    // Created before the message so that the signal is counted. The window should ask to be shown
    // exactly when it opens the file.
    QSignalSpy shown(f.window.get(), &KivoMainWindow::needToShow);
    f.window->handleMessage(c.message);
    ASSERT_EQ(f.workArea()->loadingRequests().size(), c.opened ? 1 : 0);
    EXPECT_EQ(shown.count(), c.opened ? 1 : 0);
    if (!c.opened)
        return;
    const KivoTest::RecordingWorkArea::LoadingRequest& request = f.workArea()->loadingRequests().first();
    // The whole message is taken as one path. "a?b?c.stl" has two marks, one short of a print
    // command, so it is not split.
    EXPECT_EQ(request.files, QStringList{c.message});
    EXPECT_FALSE(request.printAfterLoad);
    EXPECT_TRUE(request.resinType.isEmpty());
    EXPECT_TRUE(request.thickness.isEmpty());
    EXPECT_FALSE(request.rvm);
    EXPECT_FALSE(request.useparam);
}

// The paths need not exist, because the work area double records the request and the test looks no
// further than that.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, FileMessageTest,
    testing::Values(FileMessageCase{"PlainStart", 1, "/models/part.stl", true},
                    FileMessageCase{"OpenedFileStart", 2, "/models/part.kivo", true},
                    FileMessageCase{"PrintStart", 3, "/models/part.stl", true},
                    FileMessageCase{"TwoMarksIsAFile", 1, "a?b?c.stl", true},
                    FileMessageCase{"StartWithTwoArguments", -1, "/models/part.stl", false}),
    [](const testing::TestParamInfo<FileMessageCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, DelayedStepOpensTheOneArgumentAndSetsThePrinterType)
{
    CommandLineFixture f;
    // Written straight to the settings, so the manager and the title bar can learn the type only
    // when the delayed step reads it.
    QSettings().setValue("Device/Model", "MORVO PRO");
    // Prepared but not yet listed; the panel for S9 checked below appears through the delayed
    // step.
    f.bar()->setConnectedPrinters({{"S9", "MORVO PRO", 32}});
    f.window->setExecuteFlag(2);
    // Only the file is given. The empty type leaves the stored setting to decide the printer type.
    f.window->setPrintParameters("/models/one.stl", "", "", "", false);
    // Called directly instead of waiting for its timer, so the results can be checked on the next
    // line.
    f.window->onAppStartDelayExec();
    EXPECT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), QString("MORVO PRO"));
    EXPECT_EQ(f.window->getTitleWidget()->printerModelList()->currentText(), QString("MORVO PRO"));
    EXPECT_NE(f.bar()->getDevicePanel("S9"), nullptr) << "the connected printers are listed";
    ASSERT_EQ(f.workArea()->loadingRequests().size(), 1);
    EXPECT_EQ(f.workArea()->loadingRequests().first().files, QStringList{"/models/one.stl"});
}

} // namespace
