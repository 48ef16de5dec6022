// The edit support panel and the panel container, driven through their widgets; the managers
// are stood in for by a recording observer.
#include "KivoEditSupportUI.h"
#include "KivoGeneralSupportUI.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "KivoReadableCheck.h"
#include "KivoSupportSettings.h"
#include "KivoSupportUIContainer.h"
#include "NotifySelectModelArgs.h"
#include "NotifySelectedSupportArgs.h"
#include "SupportManagerFixtures.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace SupportManagerTest;

namespace {

// Turns every call into one line of text in a shared list, so a test can compare which calls came,
// in which order and with which number, in a single check. One object stands for the model side
// and another for the support side where a test must tell them apart.
class RecordingObserver : public ISupportModifyObserver
{
public:
    void startEditSupport() override { calls << "startEditSupport"; }
    void applyEditSupport() override { calls << "applyEditSupport"; }
    void changeEditMode(QString mode) override { calls << "changeEditMode " + mode; }
    void updateModelHeight(const float& height) override { calls << QString("updateModelHeight %1").arg(height); }
    void editSupportBodyRadiusChanging(float radius) override
    {
        // Written with arg's default format of six significant digits, so a float 0.8 reads "0.8"
        // and not its full binary value.
        calls << QString("editSupportBodyRadiusChanging %1").arg(radius);
    }
    void endEditSupportBodyRadius() override { calls << "endEditSupportBodyRadius"; }
    void onRemoveAllSupports() override { calls << "onRemoveAllSupports"; }
    void onRemoveAllSupportsOnSelectedModel() override { calls << "onRemoveAllSupportsOnSelectedModel"; }
    QStringList calls;
};

// Takes links in place of a browser and keeps them for the test. QDesktopServices calls the slot
// by its name, so the class needs Q_OBJECT and the moc file included at the end of the source.
class HelpHandler : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

class SupportPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings settings;
        settings.remove(QStringLiteral("Supports"));
    }

    // Takes the panel as an argument because the container's tests search two panels, whose object
    // names partly coincide: both have an m_HeadLength and an m_TouchPointSize. A widget not found
    // is reported, and null is returned.
    template <class T> static T* child(QWidget& panel, const char* name)
    {
        T* widget = panel.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    ParamGuard params;
};

} // namespace

// In each language the modes read in that language and choosing one switches by the mode, not by
// its name.
TEST_F(SupportPanelsTest, EditPanelModesAndSecondarySupports)
{
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        // Translated inside the loop, after the language is set; the same words serve to find the
        // items and to check the signal's argument.
        const QString normal = QCoreApplication::translate("QObject", "Normal");
        const QString advanced = QCoreApplication::translate("QObject", "Advanced");
        KivoEditSupportUI panel;
        auto* mode = child<QComboBox>(panel, "m_mode");
        auto* little = child<QCheckBox>(panel, "m_pCBLittleSupport");
        // Every language has to start in the normal mode, although the pass before switched the
        // shared parameters to advanced and back.
        EXPECT_EQ(mode->currentText(), normal);
        EXPECT_EQ(params.p->editModeStyle(), KivoSupportParam::EDIT_MODE_NORMAL);
        EXPECT_FALSE(little->isEnabled());

        // Created after the panel, so nothing sent while the panel is built is counted.
        QSignalSpy modes(&panel, &KivoEditSupportUI::sig_ChangeEditMode);
        mode->setCurrentIndex(mode->findText(advanced));
        EXPECT_EQ(params.p->editModeStyle(), KivoSupportParam::EDIT_MODE_ADVANCED);
        EXPECT_TRUE(little->isEnabled());
        // Switching secondary supports on locks the diameter field as long as the box is checked.
        little->click();
        EXPECT_TRUE(params.p->generateLittleSupport());
        EXPECT_FALSE(child<QDoubleSpinBox>(panel, "m_Diameter")->isEnabled());
        // Going back to normal has to undo all of it: the box is unchecked and locked, the
        // parameter is cleared and the diameter can be edited again. Otherwise an option that
        // can't be reached in this mode would stay in force.
        mode->setCurrentIndex(mode->findText(normal));
        EXPECT_EQ(params.p->editModeStyle(), KivoSupportParam::EDIT_MODE_NORMAL);
        EXPECT_FALSE(little->isChecked());
        EXPECT_FALSE(little->isEnabled());
        EXPECT_FALSE(params.p->generateLittleSupport());
        EXPECT_TRUE(child<QDoubleSpinBox>(panel, "m_Diameter")->isEnabled());
        // Asserted, not expected, since the two lines below index into the list.
        ASSERT_EQ(modes.count(), 2);
        EXPECT_EQ(modes.at(0).at(0).toString(), advanced);
        EXPECT_EQ(modes.at(1).at(0).toString(), normal);
    }
}

TEST_F(SupportPanelsTest, EditPanelSizesAndHelp)
{
    // In the panel's terms: diameter 2, head length 1.8 and touch point 1.5. The head length is
    // below the diameter on purpose.
    params.p->setSupportBodyRadius(1.0f, false);
    params.p->setSupportHeadLength(1.8f, false);
    params.p->setSupportTouchPointRadius(0.75f, false);
    KivoEditSupportUI panel;
    auto* head = child<QDoubleSpinBox>(panel, "m_HeadLength");
    auto* touch = child<QDoubleSpinBox>(panel, "m_TouchPointSize");
    // The field's minimum is the diameter, so it shows 2.00 for a stored 1.8. Showing a clamped
    // value must not write it back, or merely opening the panel would change the parameter.
    EXPECT_EQ(head->cleanText(), QStringLiteral("2.00")) << "clamped by the diameter";
    EXPECT_FLOAT_EQ(params.p->supportHeadLength(), 1.8f) << "the store keeps its own value";

    QSignalSpy touchChanging(&panel, &KivoEditSupportUI::sig_touchPointSupportChanging);
    QSignalSpy bodyChanging(&panel, &KivoEditSupportUI::sig_supportBodyRadiusChanging);
    touch->setValue(1.5);
    // Drops whatever the line above may have sent, so the count below belongs to the diameter
    // alone.
    touchChanging.clear();
    // 1.2 is below the touch point of 1.5, so the touch point follows. The body signal carries the
    // radius, 0.6.
    child<QDoubleSpinBox>(panel, "m_Diameter")->setValue(1.2);
    EXPECT_DOUBLE_EQ(touch->value(), 1.2) << "the touch-point size is lowered to the diameter";
    EXPECT_EQ(touchChanging.count(), 1) << "and sends its own change";
    ASSERT_EQ(bodyChanging.count(), 1);
    EXPECT_FLOAT_EQ(bodyChanging.first().first().toFloat(), 0.6f);

    HelpHandler handler;
    // Both schemes are redirected, so no browser opens whichever of the two the link uses.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &handler, "open");
    QTest::mouseClick(child<QPushButton>(panel, "settingInfo"), Qt::LeftButton);
    // Handlers apply to the whole process, so they are taken off again as soon as the click is
    // done, while the handler object still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(handler.opened.size(), 1);
    EXPECT_TRUE(handler.opened.first().toString().contains(QStringLiteral("manual_edit")));
}

TEST_F(SupportPanelsTest, EditPanelReadableWithTheValuesInUseInThreeLanguages)
{
    // The radii give a diameter of 1.5 and a touch point of 0.7. The head length of 1.8 is above
    // that diameter, so the field shows it unclamped.
    params.p->setSupportBodyRadius(0.75f, false);
    params.p->setSupportHeadLength(1.8f, false);
    params.p->setSupportTouchPointRadius(0.35f, false);
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        const KivoTest::TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        {
            KivoEditSupportUI panel;
            panel.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
            const QStringList cut = KivoTest::unreadableOnceSettled(&panel);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            KivoTest::expectShownWhole(child<QDoubleSpinBox>(panel, "m_Diameter"), QLocale().toString(1.5, 'f', 2));
            KivoTest::expectShownWhole(child<QDoubleSpinBox>(panel, "m_HeadLength"), QLocale().toString(1.8, 'f', 2));
            KivoTest::expectShownWhole(child<QDoubleSpinBox>(panel, "m_TouchPointSize"),
                                       QLocale().toString(0.7, 'f', 2));
        }
    }
}

TEST_F(SupportPanelsTest, ContainerSlidesAndForwards)
{
    // Two recorders, so the test can see not only that a request was forwarded but to which side.
    RecordingObserver models;
    RecordingObserver supports;
    KivoSupportUIContainer container;
    container.setModelInstanceObserver(&models);
    container.setSupportInstanceObserver(&supports);
    EXPECT_EQ(container.getType(), 4);
    EXPECT_EQ(container.size(), QSize(224, 255));
    // The panel to the right of the container's visible width can't be seen until the container
    // slides it in.
    EXPECT_GE(container.editPanel()->x(), container.width()) << "the edit panel waits outside";

    // The container takes over the height of the general panel: 400 with the advanced rows open,
    // 255 again when they are closed.
    QTest::mouseClick(child<QPushButton>(*container.generalPanel(), "pushButton_advanced"), Qt::LeftButton);
    EXPECT_EQ(container.size(), QSize(224, 400));
    QTest::mouseClick(child<QPushButton>(*container.generalPanel(), "pushButton_advanced"), Qt::LeftButton);
    EXPECT_EQ(container.size(), QSize(224, 255));

    QSignalSpy modes(&container, &KivoSupportUIContainer::changeOperationMode);
    // Starting and applying an edit each do two things: they announce an operation mode, 6 and
    // then 5, and they tell the support observer.
    QTest::mouseClick(child<QPushButton>(*container.generalPanel(), "m_pBtnEditSupport"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*container.editPanel(), "m_pBtnApplyEditSupport"), Qt::LeftButton);
    ASSERT_EQ(modes.count(), 2);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 6);
    EXPECT_EQ(modes.at(1).at(0).toInt(), 5);
    EXPECT_EQ(supports.calls, (QStringList{"startEditSupport", "applyEditSupport"}));
    EXPECT_EQ(container.size(), QSize(224, 255));

    supports.calls.clear();
    auto* diameter = child<QDoubleSpinBox>(*container.editPanel(), "m_Diameter");
    diameter->setValue(1.6);
    // Setting a value in code does not send editingFinished, as the end of a typed entry would, so
    // the test sends it. The end of the edit is a call of its own after the changing radius, 0.8
    // for a diameter of 1.6.
    emit diameter->editingFinished();
    EXPECT_EQ(supports.calls, (QStringList{"editSupportBodyRadiusChanging 0.8", "endEditSupportBodyRadius"}));
    EXPECT_EQ(child<QDoubleSpinBox>(*container.generalPanel(), "m_Diamete")->cleanText(), QStringLiteral("1.60"))
        << "the general panel shows the edited value";

    // The two delete buttons differ in reach: the one on the general panel asks for the selected
    // model only, the one on the edit panel for all. Both requests go to the model observer, not
    // to the support observer.
    QTest::mouseClick(child<QPushButton>(*container.generalPanel(), "m_pBtnDeleteAllSupport"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*container.editPanel(), "m_pBtnDeleteAllSupports"), Qt::LeftButton);
    EXPECT_EQ(models.calls, (QStringList{"onRemoveAllSupportsOnSelectedModel", "onRemoveAllSupports"}));

    container.onNotHaveModel();
    EXPECT_FALSE(container.isEnabled());
    // The container is enabled again before the buttons are checked, because a child of a disabled
    // widget counts as disabled itself.
    container.onHaveModel();
    // With no model selected only generating is locked; editing stays possible.
    container.onDeselectedModel();
    EXPECT_FALSE(child<QPushButton>(*container.generalPanel(), "m_pBtnGenerateSupport")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*container.generalPanel(), "m_pBtnEditSupport")->isEnabled());
    NotifySelectModelArgs selected;
    // The three coordinates differ, so the field shows 5.00 only if the height is taken from z.
    selected.position = QVector3D(1, 2, 5);
    container.onSelectedModel(selected);
    EXPECT_EQ(child<QDoubleSpinBox>(*container.generalPanel(), "m_ModelHeight")->cleanText(), QStringLiteral("5.00"));
}

TEST_F(SupportPanelsTest, SelectedSupportSizesReachBothPanels)
{
    KivoSupportUIContainer container;
    NotifySelectedSupportArgs args;
    args.touchPointRadius = 0.4f;
    args.headLength = 2.0f;
    args.bodyRadius = 0.9f;
    args.touchHeadRate = 0.7f;
    container.onSelectedOneWholeSupports(args);
    KivoGeneralSupportUI& general = *container.generalPanel();
    EXPECT_EQ(child<QDoubleSpinBox>(general, "m_TouchPointSize")->cleanText(), QStringLiteral("0.80"));
    EXPECT_EQ(child<QDoubleSpinBox>(general, "m_HeadLength")->cleanText(), QStringLiteral("2.00"));
    EXPECT_EQ(child<QDoubleSpinBox>(general, "m_Diamete")->cleanText(), QStringLiteral("1.80"));
    EXPECT_EQ(child<QComboBox>(general, "m_HeadType")->currentText(), QStringLiteral("70%"));
}

// Every edit of a generation parameter, on either panel or by a selected support, is proposed to
// the value's owner once; a refused one is taken back in the store and the fields with its reason;
// the owner's value is shown without being proposed back.
TEST_F(SupportPanelsTest, ContainerProposesEachEditAndTakesARefusalBack)
{
    // Remembered because one of the edits switches it off; the last line of the test puts it back.
    const bool internal = params.p->internalSupport();
    KivoSupportUIContainer container;
    QVector<KivoSupportSettings> proposed;
    container.setSettingsProposal([&proposed](const KivoSupportSettings& settings) {
        // An empty answer accepts the settings, and any text refuses them and is the reason given.
        // The limit of 0.55 is a radius: the sizes used in the edits below stay under it, and a
        // touch point of 1.2, radius 0.6, goes over it.
        proposed << settings;
        return settings.touchPointRadius > 0.55f ? QStringLiteral("too big a touch point") : QString();
    });
    QSignalSpy refused(&container, &KivoSupportUIContainer::supportSettingsRefused);
    KivoGeneralSupportUI& general = *container.generalPanel();
    KivoEditSupportUI& edit = *container.editPanel();
    // The container was built before the proposal function was set, so what it loaded has not been
    // proposed yet. This call sends it.
    container.proposeStoreSettings();
    ASSERT_EQ(proposed.size(), 1) << "what the panel read from the settings";

    // One edit as a user or the program makes it, and a check of the fields that edit was meant to
    // change.
    struct Edit
    {
        const char* name;
        std::function<void()> make;
        std::function<bool(const KivoSupportSettings&)> holds;
    };
    // The rows run in order on the same panels, and each starts from what the one before left in
    // use. The values are chosen to fit the coupled ranges: a spacing of 3.3 and a head length of
    // 2.6 both stay above the diameter of 2.
    const Edit edits[] = {
        {"spacing typed", [&] { child<QDoubleSpinBox>(general, "m_Space")->setValue(3.3); },
         [](const KivoSupportSettings& s) { return qFuzzyCompare(s.pointSpace, 3.3f); }},
        {"internal switched off", [&] { child<QCheckBox>(general, "m_pCBInternalSupport")->click(); },
         [](const KivoSupportSettings& s) { return !s.internalSupport; }},
        {"head length on the edit panel", [&] { child<QDoubleSpinBox>(edit, "m_HeadLength")->setValue(2.6); },
         [](const KivoSupportSettings& s) { return qFuzzyCompare(s.headLength, 2.6f); }},
        {"a selected support's sizes",
         [&] {
             // Four sizes arrive together, and still a single proposal has to come out, with all
             // of them in it.
             NotifySelectedSupportArgs args;
             args.touchPointRadius = 0.4f;
             args.headLength = 2.0f;
             args.bodyRadius = 0.9f;
             args.touchHeadRate = 0.7f;
             container.onSelectedOneWholeSupports(args);
         },
         [](const KivoSupportSettings& s) {
             return qFuzzyCompare(s.touchPointRadius, 0.4f) && qFuzzyCompare(s.bodyRadius, 0.9f)
                 && qFuzzyCompare(s.touchHeadRate, 0.7f);
         }},
    };
    for (const Edit& e : edits) {
        proposed.clear();
        e.make();
        ASSERT_EQ(proposed.size(), 1) << e.name << ": proposed once";
        EXPECT_TRUE(e.holds(proposed.first())) << e.name;
        // The whole set is compared, so a proposal sent before the parameters were updated, or
        // with only the edited field filled in, fails.
        EXPECT_EQ(proposed.first(), KivoSupportSettings::of(*params.p)) << e.name << ": the store's values";
    }
    EXPECT_EQ(refused.count(), 0);

    // Refused: the store and the field go back to the value in use.
    const KivoSupportSettings inUse = KivoSupportSettings::of(*params.p);
    auto* touch = child<QDoubleSpinBox>(general, "m_TouchPointSize");
    // 1.2 is within the field's range, as the diameter is 1.8 by now, so it is the owner that
    // refuses and not the field. The field returns to 0.80, the size of the support selected last.
    touch->setValue(1.2);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.first().first().toString(), QStringLiteral("too big a touch point"));
    EXPECT_EQ(KivoSupportSettings::of(*params.p), inUse);
    EXPECT_EQ(touch->cleanText(), QStringLiteral("0.80"));

    // The owner's value (a one-click print's) reaches the store and both panels, and is not
    // proposed back.
    KivoSupportSettings shown = inUse;
    // Each of the three is given to the panels by the owner; the spacing in use was 3.3 and the
    // head length 2.0, so fields that were not refreshed would show it.
    shown.pointSpace = 4.8f;
    shown.headLength = 3.0f;
    shown.baseStyle = KivoSupportParam::BASE_STYLE_FULL;
    proposed.clear();
    container.showSupportSettings(shown);
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_EQ(KivoSupportSettings::of(*params.p), shown);
    EXPECT_EQ(child<QDoubleSpinBox>(general, "m_Space")->cleanText(), QStringLiteral("4.80"));
    EXPECT_EQ(child<QDoubleSpinBox>(edit, "m_HeadLength")->cleanText(), QStringLiteral("3.00"));
    params.p->setInternalSupport(internal);
}

// Both panels in their container, with the last settings they proposed to generation and how
// many proposals they made.
struct ProposingPanels
{
    // The function accepts every proposal by returning an empty text. It keeps a pointer to this
    // object, so the object has to stay where it was built. The call at the end makes one
    // proposal, so requested holds the loaded values before a test begins and the counter stands
    // at 1.
    ProposingPanels()
    {
        container.setSettingsProposal([this](const KivoSupportSettings& settings) {
            requested = settings;
            ++proposals;
            return QString();
        });
        container.proposeStoreSettings();
    }
    KivoSupportUIContainer container;
    KivoSupportSettings requested;
    // Compare differences, not the total: building the object already counts as a proposal.
    int proposals = 0;
};

// The panels' number fields as a user fills them in, in three languages: typed with the language's
// sign or with a point (the keypad's) and ended by Return or by leaving, stepped, or with a group
// separator: what the field shows is what the next generation request carries, never a thousands
// reading of a point.
TEST_F(SupportPanelsTest, TypedSizesReachTheGenerationRequestAsShownInThreeLanguages)
{
    const bool internal = params.p->internalSupport();
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        const KivoTest::TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        // Panels are built anew for each language, as the fields take over their number format and
        // texts from the language in force.
        ProposingPanels panels;
        KivoSupportUIContainer& container = panels.container;
        KivoSupportSettings& requested = panels.requested;
        KivoGeneralSupportUI& general = *container.generalPanel();
        KivoEditSupportUI& edit = *container.editPanel();
        auto* space = child<QDoubleSpinBox>(general, "m_Space");
        auto* head = child<QDoubleSpinBox>(edit, "m_HeadLength");
        ASSERT_TRUE(space && head);
        const QString sign = QLocale().decimalPoint();
        // Replaces the field's whole content, typing key by key as a user does. The container is
        // not shown in this test, so leaving is a focus-out event sent straight to the field,
        // which does not depend on a window being active.
        const auto type = [](QDoubleSpinBox* box, const QString& text, bool leave) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            if (leave) {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(box, &out);
            } else {
                QTest::keyClick(box, Qt::Key_Return);
            }
        };
        // The rows build on each other: spacing goes 3.5, 2.5, then one step of 0.1 to 2.6, and
        // the pasted row at the end expects that 2.6 to be still there. Moving or removing a row
        // changes what later rows have to expect.
        const struct
        {
            const char* name;
            std::function<void()> enter;
            QDoubleSpinBox* field;
            // Called after the entry, so it reads the request as it is then and not as it was when
            // the table was built.
            std::function<float()> used;
            // Where the comma is the decimal sign, "2.5" is taken as 2.5 and the grouped "1.234,5"
            // after it leaves that value. Elsewhere "2,5" and "1,234.5" are both refused, and the
            // 2.4 typed before them stays.
            double expected;
        } rows[] = {
            {"spacing, own sign, Return", [&] { type(space, "3" + sign + "5", false); }, space,
             [&] { return requested.pointSpace; }, 3.5},
            {"spacing, a point, leaving", [&] { type(space, "2.5", true); }, space,
             [&] { return requested.pointSpace; }, 2.5},
            {"spacing stepped", [&] { QTest::keyClick(space, Qt::Key_Up); }, space,
             [&] { return requested.pointSpace; }, 2.6},
            {"head length, a point, Return", [&] { type(head, "2.4", false); }, head,
             [&] { return requested.headLength; }, 2.4},
            // "2,5" in English or Chinese: the comma stands where it was typed and the entry is
            // refused whole (2.4 stays), never read as thousands; in Spanish the point is the
            // decimal sign.
            {"head length, group separator",
             [&] { type(head, "2" + QString(QLocale().groupSeparator()) + "5", false); }, head,
             [&] { return requested.headLength; }, sign == QLatin1String(",") ? 2.5 : 2.4},
            {"head length, a grouped number",
             [&] { type(head, "1" + QString(QLocale().groupSeparator()) + "234" + sign + "5", true); }, head,
             [&] { return requested.headLength; }, sign == QLatin1String(",") ? 2.5 : 2.4},
            {"spacing, pasted grouped",
             [&] {
                 // Gives "1,234" or, where the point groups, "1.234". Both are refused, although
                 // the second would be a small number if its point were read as a decimal sign.
                 KivoTest::paste(space, "1" + QString(QLocale().groupSeparator()) + "234");
                 KivoTest::leave(space);
             },
             space, [&] { return requested.pointSpace; }, 2.6},
        };
        for (const auto& row : rows) {
            row.enter();
            // The request and the field are checked separately, because a field can show one
            // number while another one was handed on. The tolerance covers the step from float to
            // double.
            EXPECT_NEAR(row.used(), row.expected, 1e-4) << row.name << ": the request";
            EXPECT_NEAR(row.field->value(), row.expected, 1e-4) << row.name << ": the field";
        }
    }
    params.p->setInternalSupport(internal);
}

// Fields whose range follows another's change only from a taken value: a half-typed diameter
// ("1" of "1.8") lowered the touch point's maximum and the touch point was clamped to it, in the
// field and in the next generation request; the edit panel resized the selected support on
// every key.
TEST_F(SupportPanelsTest, CoupledFieldsFollowOnlyATakenValue)
{
    const bool internal = params.p->internalSupport();
    KivoTest::inEachTourLanguage([&](const QString&) {
        ProposingPanels panels;
        // A reference, so each check below sees the latest proposal.
        const KivoSupportSettings& requested = panels.requested;
        KivoEditSupportUI& edit = *panels.container.editPanel();
        auto* touch = child<QDoubleSpinBox>(*panels.container.generalPanel(), "m_TouchPointSize");
        auto* diameter = child<QDoubleSpinBox>(*panels.container.generalPanel(), "m_Diamete");
        auto* space = child<QDoubleSpinBox>(*panels.container.generalPanel(), "m_Space");
        // A failed assertion leaves only this function, so the other languages are still run and
        // the last line of the test still restores the parameter.
        ASSERT_TRUE(touch && diameter && space);
        const QString sign = QLocale().decimalPoint();

        // The diameter is set first, because it is the upper bound of the touch point typed next.
        KivoTest::typeInto(diameter, "2", "Return");
        KivoTest::typeInto(touch, "1" + sign + "5", "Return");
        ASSERT_NEAR(touch->value(), 1.5, 1e-6);
        // After its first key the entry stands for 1, below the touch point of 1.5. The finished
        // 1.8 is above it, so the touch point has no reason to move.
        KivoTest::typeInto(diameter, "1" + sign + "8", "Return");
        EXPECT_NEAR(diameter->value(), 1.8, 1e-6);
        EXPECT_NEAR(touch->value(), 1.5, 1e-6) << "the touch point stays: " << touch->text().toStdString();
        // Asks for a proposal of what is stored, so the check does not rest on whichever entry
        // proposed last. Radii are expected: 0.75 for 1.5 and 0.9 for 1.8.
        panels.container.proposeStoreSettings();
        EXPECT_NEAR(requested.touchPointRadius, 0.75, 1e-4) << "the request keeps the touch point";
        EXPECT_NEAR(requested.bodyRadius, 0.9, 1e-4);

        // The touch point's bound follows the diameter taken, and a refusal names it as it is.
        KivoTest::typeInto(diameter, "1" + sign + "2", "Return");
        KivoTest::typeInto(touch, "1" + sign + "5", "Return");
        EXPECT_NEAR(touch->value(), 1.2, 1e-6) << "above the diameter";
        EXPECT_TRUE(touch->toolTip().contains(QLocale().toString(1.2, 'f', 2))) << touch->toolTip().toStdString();
        EXPECT_FALSE(touch->toolTip().contains(QLocale().toString(2.0, 'f', 2))) << touch->toolTip().toStdString();

        KivoTest::typeInto(diameter, "2", "Return");
        // The first key alone would be a spacing of 1 and would pull the diameter down to 1, from
        // where the finished 1.8 would not raise it again. The diameter must come down from 2 to
        // 1.8 in one move.
        KivoTest::typeInto(space, "1" + sign + "8", "Tab");
        EXPECT_NEAR(space->value(), 1.8, 1e-6);
        EXPECT_NEAR(diameter->value(), 1.8, 1e-6) << "the diameter follows the spacing taken, not its first key";
        panels.container.proposeStoreSettings();
        EXPECT_NEAR(requested.bodyRadius, 0.9, 1e-4);
        EXPECT_NEAR(requested.pointSpace, 1.8, 1e-4);

        auto* editDiameter = child<QDoubleSpinBox>(edit, "m_Diameter");
        ASSERT_TRUE(editDiameter);
        // Created only now, so changes reaching the edit panel from the entries above are not
        // counted.
        QSignalSpy resized(&edit, &KivoEditSupportUI::sig_supportBodyRadiusChanging);
        // The keys pass through 1 on the way to 1.2, and yet a single signal may come, with the
        // radius 0.6.
        KivoTest::typeInto(editDiameter, "1" + sign + "2", "Return");
        ASSERT_EQ(resized.size(), 1) << "the selected support is resized once, by the entry";
        EXPECT_NEAR(resized.first().first().toFloat(), 0.6f, 1e-4);
    });
    params.p->setInternalSupport(internal);
}

// The coupled sizes of both panels (touch point, diameter, spacing on the general panel; diameter,
// head length, touch point on the edit panel) through every way of entering, in three languages,
// read back from the generation request and from what the edit panel hands the selected supports:
// a taken entry is one proposal and one resize, a refused one none, and a coupled field moves only
// where a taken value leaves it outside its range.
TEST_F(SupportPanelsTest, EachWayOfEnteringACoupledSizeIsTakenWholeOrNotAtAll)
{
    using KivoTest::kNothingTaken;
    using namespace KivoTest::Gesture;
    // Qualified because the local variable has the same name as the function and hides it. The
    // entry is 1234.5 written with group separators, which no coupled size may take.
    const Enter grouped = KivoTest::Gesture::grouped(1234.5, 1);
    // Every row starts from touch point 1.5, diameter 2, spacing 4.8 and head length 3 in use. The
    // values expected after it: touch point, diameter and spacing (general panel) or head length
    // (edit panel); kNothingTaken for the one in use before. `takes` counts the values the entry
    // makes: proposals to generation, and on the edit panel the resizes of the field's own kind.
    const struct
    {
        const char* name;
        // Chooses the panel to work on, and with it what the third expected value means and
        // whether the resize signals are counted.
        bool edit;
        const char* field;
        Enter enter;
        // These are sizes as the fields show them, so touch point and diameter are twice the radii
        // in the request. Only a value that moves is written out: for a diameter typed as 1.2 both
        // are 1.2, because the touch point of 1.5 no longer fits.
        double touch, diameter, third;
        // Counts the values taken, not the fields that move: a spacing of 1.8 also lowers the
        // diameter, and is still one.
        int takes;
        // True when a reason has to be shown as well. It is not simply the opposite of a taken
        // value: the wheel at the maximum of the head length takes nothing and is no refusal, so
        // that row has 0 takes and leaves this false.
        bool refused = false;
    } rows[] = {
        {"diameter: typed, Return", false, "m_Diamete", typed("1.8", "Return"), kNothingTaken, 1.8, kNothingTaken, 1},
        {"diameter: typed, Tab", false, "m_Diamete", typed("1.6", "Tab"), kNothingTaken, 1.6, kNothingTaken, 1},
        {"diameter: typed, click away", false, "m_Diamete", clickedAway("1.7"), kNothingTaken, 1.7, kNothingTaken, 1},
        {"diameter: arrow", false, "m_Diamete", arrow(), kNothingTaken, 2.1, kNothingTaken, 1},
        {"diameter: wheel", false, "m_Diamete", wheel(), kNothingTaken, 2.1, kNothingTaken, 1},
        {"diameter: step button", false, "m_Diamete", stepButton(), kNothingTaken, 2.1, kNothingTaken, 1},
        {"diameter: step button in the middle of an entry", false, "m_Diamete", steppedInTheMiddle("1.8"),
         kNothingTaken, 1.9, kNothingTaken, 1},
        {"diameter: paste", false, "m_Diamete", pasted("1.9"), kNothingTaken, 1.9, kNothingTaken, 1},
        {"diameter: refused key in the middle", false, "m_Diamete", typed("1.x8", "Return"), kNothingTaken,
         kNothingTaken, kNothingTaken, 0, true},
        {"diameter: grouped number", false, "m_Diamete", grouped, kNothingTaken, kNothingTaken, kNothingTaken, 0, true},
        {"diameter: out of range", false, "m_Diamete", typed("4", "Return"), kNothingTaken, kNothingTaken,
         kNothingTaken, 0, true},
        {"diameter: taken below the touch point", false, "m_Diamete", typed("1.2", "Return"), 1.2, 1.2, kNothingTaken,
         1},
        {"touch point: typed, Return", false, "m_TouchPointSize", typed("1.8", "Return"), 1.8, kNothingTaken,
         kNothingTaken, 1},
        {"touch point: wheel", false, "m_TouchPointSize", wheel(), 1.6, kNothingTaken, kNothingTaken, 1},
        {"touch point: above the diameter", false, "m_TouchPointSize", typed("2.5", "Return"), kNothingTaken,
         kNothingTaken, kNothingTaken, 0, true},
        {"spacing: typed below the diameter, Tab", false, "m_Space", typed("1.8", "Tab"), kNothingTaken, 1.8, 1.8, 1},
        {"spacing: typed below the diameter, click away", false, "m_Space", clickedAway("1.5"), kNothingTaken, 1.5, 1.5,
         1},
        {"spacing: arrow", false, "m_Space", arrow(), kNothingTaken, kNothingTaken, 4.9, 1},
        {"spacing: refused key in the middle", false, "m_Space", typed("1.x8", "Return"), kNothingTaken, kNothingTaken,
         kNothingTaken, 0, true},
        {"spacing: pasted grouped number", false, "m_Space",
         [](QWidget* f, const QString&) {
             // Written in the number format of the language in force, then ended by leaving the
             // field.
             KivoTest::paste(f, QLocale().toString(1234.5, 'f', 1));
             KivoTest::leave(f);
         },
         kNothingTaken, kNothingTaken, kNothingTaken, 0, true},
        {"edit diameter: typed, Return", true, "m_Diameter", typed("1.8", "Return"), kNothingTaken, 1.8, kNothingTaken,
         1},
        {"edit diameter: typed, Tab", true, "m_Diameter", typed("1.6", "Tab"), kNothingTaken, 1.6, kNothingTaken, 1},
        {"edit diameter: typed, click away", true, "m_Diameter", clickedAway("1.7"), kNothingTaken, 1.7, kNothingTaken,
         1},
        {"edit diameter: arrow", true, "m_Diameter", arrow(), kNothingTaken, 2.1, kNothingTaken, 1},
        {"edit diameter: wheel", true, "m_Diameter", wheel(), kNothingTaken, 2.1, kNothingTaken, 1},
        {"edit diameter: step button in the middle of an entry", true, "m_Diameter", steppedInTheMiddle("1.8"),
         kNothingTaken, 1.9, kNothingTaken, 1},
        {"edit diameter: paste", true, "m_Diameter", pasted("1.9"), kNothingTaken, 1.9, kNothingTaken, 1},
        {"edit diameter: refused key in the middle", true, "m_Diameter", typed("1.x8", "Return"), kNothingTaken,
         kNothingTaken, kNothingTaken, 0, true},
        {"edit diameter: grouped number", true, "m_Diameter", grouped, kNothingTaken, kNothingTaken, kNothingTaken, 0,
         true},
        {"edit diameter: taken below the touch point", true, "m_Diameter", typed("1.2", "Return"), 1.2, 1.2,
         kNothingTaken, 1},
        {"edit head length: typed, Return", true, "m_HeadLength", typed("2.4", "Return"), kNothingTaken, kNothingTaken,
         2.4, 1},
        {"edit head length: below the diameter", true, "m_HeadLength", typed("1.8", "Return"), kNothingTaken,
         kNothingTaken, kNothingTaken, 0, true},
        {"edit head length: wheel at its maximum", true, "m_HeadLength", wheel(), kNothingTaken, kNothingTaken, 3.0, 0},
        {"edit touch point: typed, Tab", true, "m_TouchPointSize", typed("1.1", "Tab"), 1.1, kNothingTaken,
         kNothingTaken, 1},
        {"edit touch point: paste", true, "m_TouchPointSize", pasted("0.8"), 0.8, kNothingTaken, kNothingTaken, 1},
        {"edit touch point: refused key in the middle", true, "m_TouchPointSize", typed("0.x8", "Return"),
         kNothingTaken, kNothingTaken, kNothingTaken, 0, true},
    };
    const bool internal = params.p->internalSupport();
    KivoTest::inEachTourLanguage([&](const QString&) {
        ProposingPanels panels;
        KivoSupportUIContainer& container = panels.container;
        container.show();
        // The wheel, the step buttons and clicking away act on widgets on screen, so the container
        // has to be exposed before the first row.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
        const QString sign = QLocale().decimalPoint();
        // Copied from the parameters so that everything but the four sizes stays as it is in use.
        // The radii 0.75 and 1.0 are the touch point of 1.5 and the diameter of 2 that the rows
        // start from.
        KivoSupportSettings start = KivoSupportSettings::of(*params.p);
        start.touchPointRadius = 0.75f;
        start.bodyRadius = 1.0f;
        start.pointSpace = 4.8f;
        start.headLength = 3.0f;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            // Puts parameters and fields of both panels back to the start, so the rows do not
            // depend on each other.
            container.showSupportSettings(start);
            // Showing settings makes no proposal, so the remembered request is reset by hand.
            // Without this, a row whose entry is refused would be compared with the request of the
            // row before.
            panels.requested = start;
            QWidget* panel = row.edit ? static_cast<QWidget*>(container.editPanel())
                                      : static_cast<QWidget*>(container.generalPanel());
            auto* field = panel->findChild<QDoubleSpinBox*>(QLatin1String(row.field));
            ASSERT_TRUE(field);
            // Set up before the entry, so that it can notice a refusal made during it.
            const KivoTest::RefusalWatch watch(field);
            const int proposalsBefore = panels.proposals;
            KivoEditSupportUI* edit = container.editPanel();
            const QString name = QLatin1String(row.field);
            // Listens to the signal of the edited field's own kind. When a diameter of 1.2 also
            // lowers the touch point, the signal for the touch point is not counted, and the row
            // still expects one.
            QSignalSpy resized(edit,
                               name == QLatin1String("m_Diameter") ? &KivoEditSupportUI::sig_supportBodyRadiusChanging
                                   : name == QLatin1String("m_HeadLength")
                                   ? &KivoEditSupportUI::sig_supportHeadLengthChanging
                                   : &KivoEditSupportUI::sig_touchPointSupportChanging);
            row.enter(field, sign);

            // Fills in the starting value where the row says nothing is taken, so a field that
            // should stay put is checked just like one that should move.
            const auto expected = [](double value, double before) { return value == kNothingTaken ? before : value; };
            const KivoSupportSettings& used = panels.requested;
            // The third size is the head length on the edit panel, starting from 3.0, and the
            // spacing on the general panel, starting from 4.8.
            const double third = row.edit ? expected(row.third, 3.0) : expected(row.third, 4.8);
            EXPECT_NEAR(used.touchPointRadius * 2.0, expected(row.touch, 1.5), 1e-4) << "the request's touch point";
            EXPECT_NEAR(used.bodyRadius * 2.0, expected(row.diameter, 2.0), 1e-4) << "the request's diameter";
            EXPECT_NEAR(row.edit ? used.headLength : used.pointSpace, third, 1e-4)
                << (row.edit ? "the request's head length" : "the request's spacing");
            // Reads the fields of the panel being edited, since the two panels name their diameter
            // fields differently and each lacks the other's third size.
            const auto shown = [panel](const char* name) {
                return panel->findChild<QDoubleSpinBox*>(QLatin1String(name))->value();
            };
            EXPECT_NEAR(shown("m_TouchPointSize"), expected(row.touch, 1.5), 1e-4) << "the touch point shown";
            EXPECT_NEAR(shown(row.edit ? "m_Diameter" : "m_Diamete"), expected(row.diameter, 2.0), 1e-4)
                << "the diameter shown";
            EXPECT_NEAR(shown(row.edit ? "m_HeadLength" : "m_Space"), third, 1e-4);
            // A coupled field that follows must not make a proposal of its own, and a refused
            // entry must make none.
            EXPECT_EQ(panels.proposals - proposalsBefore, row.takes) << "one proposal per value taken";
            // Rows on the general panel are left out, as their entries are not edits of the
            // selected supports.
            if (row.edit) {
                EXPECT_EQ(resized.count(), row.takes) << "the selected supports are resized once per value taken";
            }
            if (row.refused) {
                EXPECT_TRUE(watch.said()) << "the refusal is said";
            }
            // Ends the entry before the next row, so neither the focus nor text left standing in
            // the field is carried over into it.
            KivoTest::leave(field);
        }
    });
    params.p->setInternalSupport(internal);
}

#include "KivoSupportPanelsTest.moc"
