// The work area as a newcomer meets it, in English, Chinese and Spanish, under the application
// style sheet: a model on the plate, then each side panel opened from its tool button, then the
// slice panels. Each step is saved as a picture (build/tests/workarea/screenshots) and checked:
// no button drawn blank, no label cut or drawn over another, and in the translated runs no text
// left as it is in English (names and units aside).
#include "KivoColorSlider.h"
#include "KivoLayout.h"
#include "KivoLayoutTestSupport.h"
#include "KivoReadableCheck.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoWorldView.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace KivoTest;

namespace {

struct TourStep
{
    const char* name;
    const char* tool; // the tool button to click, or null for the page as loaded
};

const TourStep kSteps[] = {
    {"workarea", nullptr},        {"panel_position", "ToolMove"},    {"panel_rotation", "ToolRot"},
    {"panel_size", "ToolSize"},   {"panel_supports", "ToolSupport"}, {"panel_one_click_print", "ToolOnePrint"},
    {"panel_slice", "ToolSlice"},
};

} // namespace

TEST(KivoWorkAreaTour, EveryPanelReadableInThreeLanguages)
{
    QTemporaryDir dir;
    const QString model = writeBox(dir.filePath("box.stl"), QVector3D(30, 20, 40));
    const QString style = themeText();
    ASSERT_FALSE(style.isEmpty());
    QHash<QString, QHash<QString, QString>> english;
    for (const QString& locale : tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        qApp->setStyleSheet(style);
        {
            PageFixture f;
            f.page->resize(1600, 900);
            f.page->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
            f.page->loadingFiles({model});
            ASSERT_TRUE(f.waitForJob());
            const QString suffix = locale.isEmpty() ? QString() : QStringLiteral("_") + locale;
            for (const TourStep& step : kSteps) {
                SCOPED_TRACE(step.name);
                if (step.tool) {
                    QAbstractButton* button = f.page->button(QLatin1String(step.tool));
                    ASSERT_NE(button, nullptr);
                    ASSERT_TRUE(button->isEnabled());
                    if (!button->isChecked())
                        button->click();
                }
                if (QByteArray(step.name) == "panel_slice") {
                    // The slider's first band selected: both slice parameter panels open.
                    f.page->colorSlider()->setModelHeight(40.0);
                    ASSERT_FALSE(f.page->upperThicknessWidget()->isHidden());
                }
                QApplication::processEvents();
                EXPECT_TRUE(f.page->grab().save(screenshotFolder()
                                                + QStringLiteral("/%1%2.png").arg(QLatin1String(step.name), suffix)));
                const QStringList blank = blankButtons(f.page.get());
                EXPECT_TRUE(blank.isEmpty()) << blank.join('\n').toStdString();
                const QStringList cut = cutOrOverlappingTexts(f.page.get());
                EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
                const QHash<QString, QString> texts = shownTexts(f.page.get());
                if (locale.isEmpty()) {
                    english.insert(QLatin1String(step.name), texts);
                } else {
                    const QStringList left =
                        untranslatedTexts(english.value(QLatin1String(step.name)), texts, {"box", "stl"});
                    EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
                }
            }
        }
        qApp->setStyleSheet(QString());
    }
}

// The drawn tool strip: every tool button shows its picture in each state the style sheet cuts
// (a missing sprite leaves a flat square in the strip's grey).
TEST(KivoWorkAreaTour, ToolButtonsAreDrawnInEveryState)
{
    qApp->setStyleSheet(themeText());
    {
        PageFixture f;
        f.page->resize(1400, 860);
        f.page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
        for (const char* name :
             {"ToolOpen",     "ToolOnePrint",        "ToolMove",    "ToolRot",  "ToolSize",    "ToolSupport",
              "ToolSlice",    "ToolUpload",          "MenuNew",     "MenuSave", "MenuSaveAs",  "ExportSTL",
              "MenuSettings", "ToolModelManageList", "MenuUndo",    "MenuRedo", "LeftViewBtn", "RightViewBtn",
              "TopViewBtn",   "HomeViewBtn",         "FrontViewBtn"}) {
            QAbstractButton* button = f.page->button(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            for (const bool enabled : {true, false}) {
                button->setEnabled(enabled);
                const QImage image = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
                QSet<QRgb> colours;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        colours.insert(image.pixel(x, y));
                EXPECT_GT(colours.size(), 4) << name << (enabled ? " enabled" : " disabled") << " is drawn flat";
            }
        }
    }
    qApp->setStyleSheet(QString());
}
