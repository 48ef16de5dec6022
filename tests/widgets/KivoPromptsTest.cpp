// The base prompts hand every question on to the real box with all it was given: the owner that
// ends a box, the key of an info box the user may silence, the buttons of a choice and the
// platform's own questions.
#include "KivoModalAnswerer.h"
#include "KivoPrompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using KivoTest::answerNextModal;

namespace {

// Looks the label up by object name at any depth below the box. A missing label gives a null
// string, so the caller's comparison fails instead of crashing.
QString labelText(QWidget* box, const char* name)
{
    auto* label = box->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

TEST(BasePrompts, AnOwnerDestroyedUnderItsBoxEndsTheBox)
{
    KivoPrompts* prompts = KivoPrompts::instance();
    auto* owner = new QWidget;
    // Turns null by itself when the owner is destroyed, so the last check can tell that the delete
    // ran without touching the dangling owner pointer.
    QPointer<QWidget> watched(owner);
    QString text;
    // Armed before the call below, because error() does not return until its box has ended. The
    // text is read before the delete, since the delete is what ends the box and its labels may go
    // with it.
    answerNextModal([&text, owner](QWidget* box) {
        text = labelText(box, "m_pMessageboxLabelText");
        delete owner; // the page goes away while its question is open
    });
    // The parent is null, so the last argument is what ties the box to the owner. The expected 0
    // is the answer of a box that ended with no button pressed.
    EXPECT_EQ(prompts->error(nullptr, QPoint(), QStringLiteral("Error"), QStringLiteral("Gone."), QStringLiteral("OK"),
                             owner),
              0);
    EXPECT_EQ(text, QStringLiteral("Gone."));
    EXPECT_TRUE(watched.isNull());
}

TEST(BasePrompts, ChoiseShowsTheButtonsInTheirPlaces)
{
    KivoPrompts* prompts = KivoPrompts::instance();
    // The three labels go to Yes, Cancel and No in the order they are passed. The middle button is
    // therefore Cancel with answer 2, and the No button answers 3.
    const struct
    {
        const char* click;
        int answer;
    } cases[] = {{"m_pMessageboxBtnYes", 1}, {"m_pMessageboxBtnCancel", 2}, {"m_pMessageboxBtnNo", 3}};
    for (const auto& c : cases) {
        // Declared inside the loop so that each pass compares three fresh labels and not those of
        // earlier passes too.
        QStringList shown;
        // The labels are collected first because the click ends the box.
        answerNextModal([&shown, &c](QWidget* box) {
            for (const char* name : {"m_pMessageboxBtnYes", "m_pMessageboxBtnCancel", "m_pMessageboxBtnNo"})
                shown << box->findChild<QPushButton*>(QLatin1String(name))->text();
            QTest::mouseClick(box->findChild<QPushButton*>(QLatin1String(c.click)), Qt::LeftButton);
        });
        EXPECT_EQ(prompts->choise(nullptr, QPoint(), QStringLiteral("Confirm"), QStringLiteral("Sure?"),
                                  QStringLiteral("Upgrade"), QStringLiteral("Notes"), QStringLiteral("Later")),
                  c.answer)
            << c.click;
        EXPECT_EQ(shown, (QStringList{"Upgrade", "Notes", "Later"})) << c.click;
    }
}

TEST(BasePrompts, AKeyedInfoTheUserSilencedIsNotShownAgain)
{
    KivoPrompts* prompts = KivoPrompts::instance();
    // Both calls must use the same key, as silencing is tied to it. The first call also needs the
    // key not to be silenced yet, or it would return 0 without a box, as the second one does.
    const QString key = QStringLiteral("BasePromptsTest");
    bool offered = false;
    answerNextModal([&offered](QWidget* box) {
        auto* dontShow = box->findChild<QCheckBox*>(QStringLiteral("m_pCBDontShow"));
        // isVisible() is true only while the box itself is on screen, so this has to be read here
        // and not after the call returns.
        offered = dontShow && dontShow->isVisible();
        // The tick must be set before the click, which closes the box and settles whether the key
        // is silenced.
        if (dontShow)
            dontShow->setChecked(true);
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("m_pMessageboxBtnYes")), Qt::LeftButton);
    });
    EXPECT_EQ(prompts->keyedInfo(key, nullptr, QPoint(), QStringLiteral("No Resin Warning"), QStringLiteral("Low."),
                                 QStringLiteral("OK")),
              1);
    EXPECT_TRUE(offered) << "the box offers \"Don't show this again\"";

    bool shownAgain = false;
    QPointer<KivoTest::ModalAnswerer> armed = answerNextModal([&shownAgain](QWidget* box) {
        shownAgain = true;
        // Should a box open after all, closing it lets the call return and the checks below fail,
        // where an unanswered box would block the run.
        box->close();
    });
    EXPECT_EQ(prompts->keyedInfo(key, nullptr, QPoint(), QStringLiteral("No Resin Warning"), QStringLiteral("Low."),
                                 QStringLiteral("OK")),
              0);
    EXPECT_FALSE(shownAgain);
    // With no box to answer, the answerer is still armed and could take the first box of a later
    // test. If it is already gone, the QPointer is null and the delete does nothing.
    delete armed.data();
}

TEST(BasePrompts, PlatformQuestionsKeepTheirLookAndDefault)
{
    KivoPrompts* prompts = KivoPrompts::instance();
    // The last row clicks No while Yes is the default, and the second clicks the default No.
    // Together they show that the answer follows the click and not the default.
    const struct
    {
        KivoPrompts::Tone tone;
        QMessageBox::Icon icon;
        bool yesIsDefault;
        QMessageBox::StandardButton click;
        bool answer;
    } cases[] = {
        {KivoPrompts::Tone::Warning, QMessageBox::Warning, false, QMessageBox::Yes, true},
        {KivoPrompts::Tone::Warning, QMessageBox::Warning, false, QMessageBox::No, false},
        {KivoPrompts::Tone::Question, QMessageBox::Question, true, QMessageBox::No, false},
    };
    for (const auto& c : cases) {
        // These start at values that fail the checks below, so a handler that never ran, or
        // stopped early, cannot pass unnoticed.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString informative;
        bool defaultRight = false;
        answerNextModal([&, c](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A failed ASSERT leaves just this lambda, not the test; it keeps the lines below from
            // using a null box.
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            informative = box->informativeText();
            // Compares pointers: the default must be this box's own Yes or No button, not merely
            // one with the same role.
            defaultRight = box->defaultButton() == box->button(c.yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
            box->button(c.click)->click();
        });
        EXPECT_EQ(prompts->platformQuestion(nullptr, c.tone, QString(), QStringLiteral("Replace?"),
                                            QStringLiteral("It exists."), c.yesIsDefault),
                  c.answer);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(informative, QStringLiteral("It exists."));
        EXPECT_TRUE(defaultRight);
    }
}

} // namespace
