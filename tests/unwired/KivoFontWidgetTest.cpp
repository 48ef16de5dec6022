// The font panel's start values, the file names it builds and what it announces when.
#include "KivoFontWidget.h"
#include "KivoNumberEntryGestures.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Collects the text of each label below the panel, at whatever depth, so a test can look for a
// shown value without knowing which label carries it.
QStringList labelTexts(const KivoFontWidget& panel)
{
    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The tests address the result by position, at(0) for thickness and at(1) for depth, so a change
// in the order of the sliders in the form breaks them.
QList<QSlider*> sliders(const KivoFontWidget& panel)
{
    // Thickness first, then depth, as the form lays them out.
    return panel.findChildren<QSlider*>();
}

// Enters content the way a user would. QLineEdit::setText does not emit editingFinished, so the
// signal is emitted by hand. A failed ASSERT here leaves only this helper, and the calling test
// goes on.
void typeContent(KivoFontWidget& panel, const QString& text)
{
    auto* edit = panel.findChild<QLineEdit*>("fontContentEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    emit edit->editingFinished();
}

} // namespace

TEST(KivoFontWidget, startsAtDefaultsWithoutAnnouncing)
{
    KivoFontWidget panel(nullptr);
    QSignalSpy spy(&panel, &KivoFontWidget::changeFontProperty);
    EXPECT_EQ(panel.getType(), 6);
    EXPECT_EQ(panel.width(), 250);
    const QStringList texts = labelTexts(panel);
    EXPECT_TRUE(texts.contains("3.00 mm"));
    EXPECT_TRUE(texts.contains("1.50 mm"));

    // Nothing is announced while the content is empty, whatever control changes.
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        box->click();
    // Stands for letting go of the thickness slider; with empty content even this commit must stay
    // silent.
    emit sliders(panel).at(0)->sliderReleased();
    EXPECT_EQ(spy.count(), 0);

    typeContent(panel, "Kivo");
    ASSERT_EQ(spy.count(), 1);
    // The clicks made while the content was empty were not announced but did count: both style
    // boxes are on by now, hence "arialbi.ttf" rather than "arial.ttf".
    const auto property = spy.takeFirst().at(0).value<KivoFontProperty>();
    EXPECT_EQ(property.content, "Kivo");
    EXPECT_FLOAT_EQ(property.size, 1.0f);
    EXPECT_FLOAT_EQ(property.thickness, 3.0f);
    EXPECT_FLOAT_EQ(property.depth, 1.5f);
    EXPECT_EQ(property.fontFileName, "arialbi.ttf");
}

TEST(KivoFontWidget, styleSuffixes)
{
    KivoFontWidget panel(nullptr);
    // Content is needed before anything is announced. It is typed before the spy exists, so its
    // own announcement is not recorded.
    typeContent(panel, "A");
    QSignalSpy spy(&panel, &KivoFontWidget::changeFontProperty);
    QCheckBox* italic = nullptr;
    QCheckBox* bold = nullptr;
    // Whichever box is not labelled "italic" is taken as the bold one; the ASSERT after the loop
    // stops the test if either is not found.
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        (box->text() == "italic" ? italic : bold) = box;
    ASSERT_TRUE(italic && bold);
    // The clicks build on each other, so the order of the rows matters: italic on gives "i", bold
    // on as well gives "bi", italic off leaves "bd", and bold off returns to the plain name.
    const struct
    {
        QCheckBox* click;
        const char* name;
    } steps[] = {{italic, "ariali.ttf"}, {bold, "arialbi.ttf"}, {italic, "arialbd.ttf"}, {bold, "arial.ttf"}};
    for (const auto& step : steps) {
        step.click->click();
        ASSERT_FALSE(spy.isEmpty());
        // takeLast reads the newest announcement, the one that reflects the click just made.
        EXPECT_EQ(spy.takeLast().at(0).value<KivoFontProperty>().fontFileName, step.name);
    }
}

TEST(KivoFontWidget, thinnerThanDepthPullsTheDepthDown)
{
    KivoFontWidget panel(nullptr);
    typeContent(panel, "A");
    QSignalSpy spy(&panel, &KivoFontWidget::changeFontProperty);
    QSlider* thickness = sliders(panel).at(0);
    QSlider* depth = sliders(panel).at(1);
    // Slider steps are tenths of a millimetre, so 12 means 1.20 mm. The depth starts at 1.50 mm,
    // which is more than the new thickness, and has to follow down to 12.
    thickness->setValue(12);
    EXPECT_EQ(spy.count(), 0) << "a slider commits on release only";
    EXPECT_EQ(depth->value(), 12);
    EXPECT_TRUE(labelTexts(panel).contains("1.20 mm"));
    emit thickness->sliderReleased();
    // One release carries both changed values in a single announcement, although only the
    // thickness slider was moved.
    ASSERT_EQ(spy.count(), 1);
    const auto property = spy.takeFirst().at(0).value<KivoFontProperty>();
    EXPECT_FLOAT_EQ(property.thickness, 1.2f);
    EXPECT_FLOAT_EQ(property.depth, 1.2f);
}

TEST(KivoFontWidget, deleteModeToggles)
{
    KivoFontWidget panel(nullptr);
    QSignalSpy spy(&panel, &KivoFontWidget::changeOperationMode);
    auto* button = panel.findChild<QPushButton*>("m_pDelModeBtn");
    ASSERT_NE(button, nullptr);
    // The first click switches the mode on and announces true, the second switches it off and
    // announces false.
    button->click();
    button->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

// The size field is under the entry rule, in three languages: a size typed is announced once,
// when its entry ends, whichever way it ends or steps; a point is the decimal sign in every
// language; a size out of range or a text that is no number is refused whole and announces
// nothing.
TEST(KivoFontWidget, aTypedSizeIsAnnouncedOnceWhenItsEntryEnds)
{
    using namespace KivoTest::Gesture;
    // Each row is one way to enter a size, with the size the field must show afterwards. The flag
    // defaults to false, so only the refused rows set it, and those expect the starting size of
    // 1.0 to remain.
    const struct
    {
        const char* name;
        Enter enter;
        double size;
        bool refused = false;
    } rows[] = {
        {"typed, Return", typed("2.5", "Return"), 2.5},
        {"typed, Tab", typed("3.5", "Tab"), 3.5},
        {"typed with a point", [](QWidget* f, const QString&) { KivoTest::typeInto(f, "1.5", "Return"); }, 1.5},
        {"arrow", arrow(), 1.1},
        {"wheel", wheel(), 1.1},
        {"step button", stepButton(), 1.1},
        {"paste", pasted("4.5"), 4.5},
        {"a refused key in the middle", typed("2.x5", "Return"), 1.0, true},
        {"beyond the largest size", typed("7", "Return"), 1.0, true},
        {"a grouped number", grouped(1234.5, 1), 1.0, true},
    };
    // The panel is built anew for each language. A failed ASSERT leaves only this lambda, which
    // ends the round for that language and not the whole test.
    KivoTest::inEachTourLanguage([&](const QString&) {
        KivoFontWidget panel(nullptr);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // Checked before any typing; if the list is not empty, its entries are printed with the
        // failure.
        EXPECT_TRUE(KivoTest::unguardedNumberFields(&panel).isEmpty())
            << KivoTest::unguardedNumberFields(&panel).join(", ").toStdString();
        typeContent(panel, "Kivo");
        QSignalSpy spy(&panel, &KivoFontWidget::changeFontProperty);
        auto* size = panel.findChild<QDoubleSpinBox*>();
        ASSERT_NE(size, nullptr);
        // Read inside the lambda because the default locale can differ between languages; "2" +
        // sign + "5" then spells 2.5 in the language at hand.
        const QString sign = QLocale().decimalPoint();
        // Without a closing key the entry stays open, which lets the next check see that typing
        // alone announces nothing. The Return sent afterwards ends it.
        KivoTest::typeInto(size, "2" + sign + "5");
        EXPECT_EQ(spy.count(), 0) << "nothing while the entry is open";
        QTest::keyClick(KivoTest::enterField(size), Qt::Key_Return);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_FLOAT_EQ(spy.takeFirst().at(0).value<KivoFontProperty>().size, 2.5f);

        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            // Each row starts from 1.0 with the entry closed. The spy is cleared only after that,
            // so an announcement caused by the reset is not counted for the row. From 1.0, one
            // arrow, wheel or button step of 0.1 gives 1.1.
            size->setValue(1.0);
            KivoTest::leave(size);
            spy.clear();
            // Set up before the gesture, so that a refusal made during it can be reported by
            // said().
            const KivoTest::RefusalWatch watch(size);
            row.enter(size, sign);
            EXPECT_DOUBLE_EQ(size->value(), row.size) << "the size shown";
            if (row.refused) {
                EXPECT_EQ(spy.count(), 0) << "a refused size announces nothing";
                EXPECT_TRUE(watch.said());
            } else {
                ASSERT_EQ(spy.count(), 1) << "one announcement per entry";
                EXPECT_FLOAT_EQ(spy.first().at(0).value<KivoFontProperty>().size, float(row.size));
            }
            // Ends the entry so that focus or open text does not carry over into the next row.
            KivoTest::leave(size);
        }
    });
}
