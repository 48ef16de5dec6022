// The print page's controls through their own class: what a model lacks stays unusable whatever
// look the printer's states ask for, and a running pump keeps the other maintenance buttons off
// when a paused or idle printer gives the rest back.
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoPrintControls.h"
#include "KivoPrintJobState.h"
#include "KivoPrinterSettingPopup.h"
#include "KivoPrinterType.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"

#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Holds the controls with a real form on a bare widget, without the page class, so a test can set
// the job state and call a look directly. Members are destroyed in reverse order: the controls go
// before the popup, form and widget whose pointers they were given.
struct ControlsFixture
{
    QWidget page;
    PrinterWidgetForm form;
    // Owned by the page widget through its Qt parent, so it is not deleted here.
    KivoCircleWid* circle = nullptr;
    std::unique_ptr<KivoPrinterSettingPopup> popup;
    std::unique_ptr<KivoPrintControls> controls;
    KivoPrintJobState job;

    ControlsFixture()
    {
        // Has to come first: it creates the buttons that the popup and the controls are given
        // below.
        form.setupUi(&page);
        circle = new KivoCircleWid(&page);
        // No popup is opened here: the page is only needed to make one.
        popup = std::make_unique<KivoPrinterSettingPopup>(nullptr, form.m_pBtnPrinterSetting);
        controls = std::make_unique<KivoPrintControls>(&form, circle, popup.get());
        // As the page builds them: every button off until the printer reports.
        for (QPushButton* button : page.findChildren<QPushButton*>())
            button->setEnabled(false);
    }
    // The buttons that are hidden and off on a model without the resin pump, and that stay usable
    // while the pump runs so it can be stopped.
    QList<QPushButton*> pumpButtons() const
    {
        return {form.fillbtn, form.redrawbtn, form.autoPumpBtn, form.ResinLevelbtn};
    }
    // The buttons a running pump keeps off. The printer settings button is in neither list,
    // because it depends on the model having the popup.
    QList<QPushButton*> functionButtons() const
    {
        return {form.cleanbtn, form.mixBtn, form.detectbtn, form.resetZbtn, form.fineAdjustZbtn};
    }
};

TEST(PrintControls, WhatTheModelLacksStaysUnusableInEveryLook)
{
    // One way of changing the buttons, with the name that a failure message shows for it.
    struct Look
    {
        const char* name;
        std::function<void(ControlsFixture&)> apply;
    };
    const Look looks[] = {
        {"all on", [](ControlsFixture& f) { f.controls->setAll(true); }},
        {"pump buttons on", [](ControlsFixture& f) { f.controls->setPumpButtons(true); }},
        {"function buttons on", [](ControlsFixture& f) { f.controls->setFunctionButtons(true); }},
        {"transfer ended", [](ControlsFixture& f) { f.controls->transferEndedLook(); }},
        {"sending", [](ControlsFixture& f) { f.controls->sendingLook(); }},
        {"waiting", [](ControlsFixture& f) { f.controls->waitingLook(); }},
        {"printing", [](ControlsFixture& f) { f.controls->printingLook(); }},
        {"paused", [](ControlsFixture& f) { f.controls->pausedLook(f.job); }},
        {"idle",
         [](ControlsFixture& f) {
             // restoreIdle is handed the job, so the idle state is recorded in it first.
             f.job.recordPrintState(FeedbackStateIdle);
             f.controls->restoreIdle(f.job);
         }},
        {"pump stopped", [](ControlsFixture& f) { f.controls->pumpStoppedLook(f.job); }},
    };
    for (const Look& look : looks) {
        // A new fixture for each look, so nothing one look enabled or hid carries over to the
        // next.
        ControlsFixture f;
        f.controls->applyPrinterType(KivoPrinterType::OKAP);
        // A later model with the pump and the popup gives back nothing the first one took.
        f.controls->applyPrinterType(QStringLiteral("MORVO 2 PRO"));
        // Without these two conditions the checks below would say nothing about a missing part, so
        // the test stops here if either fails.
        ASSERT_FALSE(f.controls->hasResinPump());
        ASSERT_TRUE(f.controls->noPrinterSettings());
        look.apply(f);
        for (QPushButton* button : f.pumpButtons()) {
            EXPECT_FALSE(button->isEnabled()) << look.name << ": " << button->objectName().toStdString();
            // isHidden tells whether the button itself was hidden. isVisible would be false for
            // every button here, because the page widget is never shown.
            EXPECT_TRUE(button->isHidden()) << look.name << ": " << button->objectName().toStdString();
        }
        EXPECT_FALSE(f.form.m_pBtnPrinterSetting->isEnabled()) << look.name << ": a model without the popup";
    }
}

TEST(PrintControls, ARunningPumpKeepsTheOtherButtonsOffWhenThePrinterGivesThemBack)
{
    // One fixture goes through idle while filling, paused while filling, and pump stopped, so each
    // step starts from the buttons the previous one left.
    ControlsFixture f;
    f.controls->applyPrinterType(QStringLiteral("MORVO 2 PRO"));
    f.job.recordPrintState(FeedbackStateIdle);
    f.job.recordPumpState(FeedbackFilling);
    ASSERT_TRUE(f.job.pumpBusy());
    // With everything off first, a button found enabled below was enabled by restoreIdle.
    f.controls->setAll(false);

    f.controls->restoreIdle(f.job);
    EXPECT_TRUE(f.circle->startButton()->isEnabled()) << "idle: the start face is usable";
    EXPECT_FALSE(f.form.cancel_job->isEnabled()) << "idle: nothing to cancel";
    for (QPushButton* button : f.functionButtons())
        EXPECT_FALSE(button->isEnabled()) << "idle while filling: " << button->objectName().toStdString();
    // All four pump buttons come back, not just the one for filling.
    for (QPushButton* button : f.pumpButtons())
        EXPECT_TRUE(button->isEnabled()) << "the pump can be stopped: " << button->objectName().toStdString();

    // The job still holds the filling pump, so the paused look has to respect it just as the idle
    // one did.
    f.controls->pausedLook(f.job);
    EXPECT_TRUE(f.circle->resumeButton()->isEnabled());
    EXPECT_TRUE(f.circle->startButton()->isHidden()) << "paused: the resume face instead of the start face";
    EXPECT_TRUE(f.form.cancel_job->isEnabled()) << "paused: the job can be cancelled";
    for (QPushButton* button : f.functionButtons())
        EXPECT_FALSE(button->isEnabled()) << "paused while filling: " << button->objectName().toStdString();

    // The stop is recorded before the look is applied, because the look is handed the job. Its
    // last recorded print state is still idle, so with the pump no longer busy the function
    // buttons come back.
    f.job.recordPumpState(FeedbackPumpStopped);
    f.controls->pumpStoppedLook(f.job);
    for (QPushButton* button : f.functionButtons())
        EXPECT_TRUE(button->isEnabled()) << "idle, pump stopped: " << button->objectName().toStdString();
    EXPECT_FALSE(f.form.fillbtn->isChecked());
}

} // namespace
