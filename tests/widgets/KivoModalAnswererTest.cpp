// The tests' modal answerer: a dialog it cannot answer is closed and the test fails, instead of
// exec() waiting for CTest's time-out.
#include "KivoModalAnswerer.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(KivoModalAnswererTest, AnswersTheNextModalDialog)
{
    QDialog dialog;
    auto* ok = new QPushButton("OK", &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The dialog has a single button, so findChild() needs no name. The 300 ms limit is only a
    // backstop here, as the click accepts the dialog.
    KivoTest::answerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>()->click(); }, 300);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(KivoModalAnswererTest, ClosesADialogItCouldNotAnswerAndFailsTheTest)
{
    QDialog dialog;
    // Starts at a value exec() does not return here, so the check for Rejected cannot pass without
    // the dialog having run.
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            KivoTest::answerNextModal([](QWidget*) {}, 200); // finds nothing to click
            result = dialog.exec();
        },
        "was still open 200 ms after it came up");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(KivoModalAnswererTest, ClosesANestedDialogNobodyAnswersAndTheOneUnderIt)
{
    QDialog outer;
    // Declared after its parent, so it is destroyed first and the parent never tries to delete an
    // object on the stack.
    QDialog inner(&outer);
    int innerResult = -1;
    int outerResult = -1;
    // The macro accepts exactly one failure, although two dialogs are closed. The outer exec()
    // cannot return before the callback does, and the callback waits in the inner one.
    EXPECT_NONFATAL_FAILURE(
        {
            KivoTest::answerNextModal([&](QWidget*) { innerResult = inner.exec(); }, 200);
            outerResult = outer.exec();
        },
        "was still open");
    EXPECT_EQ(innerResult, QDialog::Rejected);
    EXPECT_EQ(outerResult, QDialog::Rejected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
