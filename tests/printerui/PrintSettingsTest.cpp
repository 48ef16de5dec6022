// The standalone printer model dialog: the value after "OK", the close button and Escape.
#include "KivoModalAnswerer.h"

#include "KivoPrintSettings.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Closes the dialog in four ways and reads getDeviceType() afterwards: "submit" gives the chosen
// model, "cancle" gives MORVO although index 1 was chosen, and Escape leaves the value empty.
TEST(PrintSettingsDialog, ValueFollowsHowTheDialogClosed)
{
    struct Case
    {
        const char* name;
        int index;
        const char* button; // null: Escape
        const char* value;
    };
    for (const Case& c : {Case{"OkUnchanged", 0, "submit", "MORVO"}, Case{"OkPlus", 1, "submit", "MORVO PLUS"},
                          Case{"CloseAfterPlus", 1, "cancle", "MORVO"}, Case{"Escape", 1, nullptr, ""}}) {
        KivoPrintSettings dialog;
        EXPECT_TRUE(dialog.getDeviceType().isEmpty()) << c.name << ": empty before closing";
        EXPECT_EQ(dialog.modelBox()->currentIndex(), 0) << c.name;
        dialog.modelBox()->setCurrentIndex(c.index);
        // Has to be set up before exec(), which blocks until the dialog closes. Capturing c by
        // reference works because exec() returns within the same iteration.
        KivoTest::answerNextModal([&c](QWidget* modal) {
            if (c.button)
                modal->findChild<QPushButton*>(QLatin1String(c.button))->click();
            else
                QTest::keyClick(modal, Qt::Key_Escape);
        });
        dialog.exec();
        EXPECT_EQ(dialog.getDeviceType(), QLatin1String(c.value)) << c.name;
    }
}
