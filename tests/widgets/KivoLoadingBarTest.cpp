/*
 * Builds the modal progress dialog and checks its form, its Cancel button and the numbers it
 * shows. The tests look child widgets up by object name, so they depend on those names as well as
 * on the public methods. No test runs the dialog with exec(): each one drives the constructed
 * object directly and reads its state back.
 */
#include "KivoLoadingBar.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(KivoLoadingBar, BuildsTheModalDialog)
{
    KivoLoadingBar dialog(5, 50, false);
    auto* bar = dialog.findChild<QProgressBar*>("progressBar");
    auto* cancel = dialog.findChild<QPushButton*>("pushButton");
    auto* layout = dialog.findChild<QHBoxLayout*>("horizontalLayout");
    ASSERT_TRUE(bar && cancel && layout);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(bar->minimum(), 5);
    EXPECT_EQ(bar->maximum(), 50);
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(dialog.maximumSize(), QSize(364, 42));
    EXPECT_EQ(dialog.windowFlags() & ~Qt::WindowType_Mask, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    EXPECT_EQ(layout->indexOf(cancel), 1) << "the Cancel button follows the progress bar";
}

TEST(KivoLoadingBar, CancelRejectsAndCanBeRemoved)
{
    KivoLoadingBar dialog;
    auto* cancel = dialog.findChild<QPushButton*>("pushButton");
    auto* layout = dialog.findChild<QHBoxLayout*>("horizontalLayout");
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(rejected.count(), 1);

    dialog.useCancelButton(false);
    // indexOf() gives -1 for a widget outside the layout, so the button has to leave the layout as
    // well as hide.
    EXPECT_LT(layout->indexOf(cancel), 0);
    EXPECT_TRUE(cancel->isHidden());
    dialog.useCancelButton(true);
    EXPECT_EQ(layout->indexOf(cancel), 1);
    EXPECT_FALSE(cancel->isHidden());
}

TEST(KivoLoadingBar, ProgressIsCutToInt)
{
    KivoLoadingBar dialog;
    // 2^32 + 50 has only 50 in its low 32 bits, so cutting the total to int leaves a maximum of
    // 50.
    dialog.setProgress(7, (qint64(1) << 32) + 50);
    EXPECT_EQ(dialog.findChild<QProgressBar*>("progressBar")->maximum(), 50);
    EXPECT_EQ(dialog.GetValue(), 7);
    dialog.setDescription("Loading");
    EXPECT_EQ(dialog.windowTitle(), "Loading");
}
