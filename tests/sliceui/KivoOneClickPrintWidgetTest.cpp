// The one-click print panel: its boxes follow the resin table, it prefers "0.1", and its button
// is disabled during a run until the page ends it. Also the unit combo box it shares the look of.
#include "KivoComboBox.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every call returns the model of the one manager instance, so a resin added in one test is still
// there in the next unless TearDown removes it.
KivoSliceConfigureModel* oneClickConfigModel()
{
    return KivoSliceSettingManager::getInstance()->getSliceConfigModel();
}

// Item texts in row order. Comparing the whole list checks the number of entries and their order
// at once; an empty box gives an empty list.
QStringList texts(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Removes the user resins a test added, and their file.
class OneClickPrintWidget : public testing::Test
{
protected:
    void TearDown() override
    {
        // pair.second is the id that deleteResinSetting takes. This also clears up after a test
        // that stopped at a failed ASSERT before its own delete.
        for (const auto& pair : oneClickConfigModel()->getUserDefineResinNamePairList())
            oneClickConfigModel()->deleteResinSetting(pair.second);
        QFile::remove(KivoSliceConfigureModel::userResinFilePath());
    }
};

TEST_F(OneClickPrintWidget, BoxesFollowTheResinTable)
{
    KivoOneClickPrintWidget panel(nullptr, oneClickConfigModel());
    EXPECT_FALSE(panel.isVisible()) << "hidden until the page shows it";
    EXPECT_EQ(panel.getType(), 0);
    EXPECT_EQ(panel.size(), QSize(224, 142));
    const auto pairs = oneClickConfigModel()->getResinNamePairList();
    ASSERT_EQ(panel.resinBox()->count(), pairs.size());
    EXPECT_EQ(panel.resinBox()->itemText(0), QStringLiteral("kABS WHITE"));
    // The row's data holds the resin id, while its text is only the name.
    EXPECT_EQ(panel.resinBox()->itemData(0).toInt(), 3);
    EXPECT_EQ(panel.getUserSetThickness(), QStringLiteral("0.1")) << "0.1 is preferred";
    EXPECT_EQ(panel.thicknessBox()->count(), 8);

    const int cast = panel.resinBox()->findText(QStringLiteral("kDENTAL CAST"));
    panel.resinBox()->setCurrentIndex(cast);
    // Qt emits textActivated only when the user picks an entry, not on setCurrentIndex, so the
    // test emits it by hand to have the thickness box refilled.
    emit panel.resinBox()->textActivated(QStringLiteral("kDENTAL CAST"));
    EXPECT_EQ(texts(panel.thicknessBox()), QStringList{"0.05"}) << "without 0.1 the first stays";
    EXPECT_EQ(panel.getUserSetThickness(), QStringLiteral("0.05"));

    // A user resin is appended, renamed and removed; a rename refills the thickness box for the
    // current resin, whichever resin was renamed.
    ResinSetting mine = oneClickConfigModel()->getResinSetting(17);
    mine.name = QStringLiteral("My Resin");
    const int id = oneClickConfigModel()->addResinSetting(mine);
    // Rows count from zero, so the appended resin sits at index pairs.size().
    ASSERT_EQ(panel.resinBox()->count(), pairs.size() + 1);
    EXPECT_EQ(panel.resinBox()->itemText(pairs.size()), QStringLiteral("My Resin"));
    EXPECT_EQ(panel.resinBox()->itemData(pairs.size()).toInt(), id);

    panel.resinBox()->setCurrentIndex(0);
    emit panel.resinBox()->textActivated(QStringLiteral("kABS WHITE"));
    // Picks the last of the eight entries, so that the refill caused by the rename has a selection
    // to replace.
    panel.thicknessBox()->setCurrentIndex(7);
    mine.name = QStringLiteral("Renamed");
    // mine began as a copy of resin 17, so it is given the id and the user flag of the added entry
    // before it is handed back.
    mine.id = id;
    mine.userDefined = true;
    oneClickConfigModel()->modifyResinSetting(id, mine);
    EXPECT_EQ(panel.resinBox()->itemText(pairs.size()), QStringLiteral("Renamed"));
    EXPECT_EQ(panel.getUserSetResintype(), QStringLiteral("kABS WHITE"));
    EXPECT_EQ(panel.getUserSetThickness(), QStringLiteral("0.1")) << "refilled for the current resin";

    oneClickConfigModel()->deleteResinSetting(id);
    EXPECT_EQ(panel.resinBox()->count(), pairs.size());
    panel.onResinSettingRemoved(4242);
    panel.onResinSettingModified(4242);
    EXPECT_EQ(panel.resinBox()->count(), pairs.size()) << "unknown ids change nothing";
}

TEST_F(OneClickPrintWidget, ButtonIsDisabledDuringARun)
{
    KivoOneClickPrintWidget panel(nullptr, oneClickConfigModel());
    panel.show();
    QSignalSpy start(&panel, &KivoOneClickPrintWidget::OkBtnClicked);
    QSignalSpy cancel(&panel, &KivoOneClickPrintWidget::CancelLayout);
    // mouseClick delivers press and release directly, so the spies can be checked without waiting
    // for the event loop.
    QTest::mouseClick(panel.okButton(), Qt::LeftButton);
    EXPECT_EQ(start.count(), 1);
    EXPECT_FALSE(panel.okButton()->isEnabled());
    // The label stays the same during a run; only the enabled state shows that one is under way.
    EXPECT_EQ(panel.okButton()->text(), QStringLiteral("Quick Print"));
    QTest::mouseClick(panel.okButton(), Qt::LeftButton);
    EXPECT_EQ(start.count(), 1) << "a disabled button starts nothing";
    panel.setOnePrintDone(true);
    EXPECT_TRUE(panel.okButton()->isEnabled());
    EXPECT_EQ(panel.okButton()->text(), QStringLiteral("Quick Print"));
    EXPECT_TRUE(cancel.isEmpty());

    panel.onNotHaveModel();
    EXPECT_FALSE(panel.isEnabled());
    panel.onHaveModel();
    EXPECT_TRUE(panel.isEnabled());
}

TEST(UnitComboBox, ValidatorDecidesWhetherItCanBeTyped)
{
    KivoComboBox plain;
    plain.addItems({"1", "2"});
    // A QComboBox has a line edit only while it is editable, so what keeps this one from being
    // typed into is the read-only flag.
    plain.mmlabelshow();
    plain.show();
    ASSERT_TRUE(plain.lineEdit());
    EXPECT_TRUE(plain.lineEdit()->isReadOnly());
    QTest::keyClicks(plain.lineEdit(), "7");
    EXPECT_EQ(plain.currentText(), QStringLiteral("1")) << "shows the entry, cannot be typed into";
    QRegExpValidator late(QRegExp(QStringLiteral("[0-9]")));
    plain.setRegExpValidator(&late);
    EXPECT_EQ(plain.lineEdit()->validator(), nullptr) << "a validator after the picture is not used";

    // Accepts 1 to 15, with an optional zero before a single digit: "7", "07" and "12" match, "16"
    // does not.
    QRegExpValidator digits(QRegExp(QStringLiteral("^(0?[1-9]|1[0-5])$")));
    KivoComboBox typed;
    // Set before secondlabelshow, unlike the validator of the first box, and therefore used.
    typed.setRegExpValidator(&digits);
    typed.secondlabelshow();
    typed.show();
    EXPECT_TRUE(typed.isEditable());
    EXPECT_FALSE(typed.lineEdit()->isReadOnly());
    typed.lineEdit()->clear();
    // "1" is accepted; the "6" would make "16", which no further typing could turn into a match,
    // so that key is dropped.
    QTest::keyClicks(typed.lineEdit(), "16");
    EXPECT_EQ(typed.lineEdit()->text(), QStringLiteral("1")) << "the validator refuses 16";
}

} // namespace
