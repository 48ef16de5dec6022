// Renders the preferences editor, the user resin list and editor, the thickness entry and the
// RVM information dialog under the application style sheet into PNG files for a person to look
// at: $KIVO_SCREENSHOT_DIR, or "screenshots" in the working directory (under ctest:
// build/tests/sliceui/screenshots). Checked here: the style sheet applies without warnings and
// each picture is saved; no pixels are compared.
#include "Dialog.h"
#include "KivoSelfDefineResin.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceDialog.h"
#include "KivoSlicePreferenceModel.h"
#include "RvmDialog.h"
#include "ThicknessEditDialog.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The X server's focus complaints about unmapped windows are not the style sheet's.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("XCB error")))
        g_warnings.append(message);
}

QString screenshotDir()
{
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return dir;
}

bool shoot(QWidget* widget, const QString& name)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    const bool saved = widget->grab().save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    widget->hide();
    return saved;
}

TEST(SliceDialogsScreenshot, EveryDialogUnderTheStyleSheet)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    QFile::remove(KivoSliceConfigureModel::userResinFilePath());
    QSettings().remove(QStringLiteral("PreferenceSetting"));
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    qApp->setStyleSheet(QString::fromLatin1(theme.readAll()));
    {
        KivoSliceConfigureModel config;
        KivoSlicePreferenceModel store;
        ResinSetting resin = config.getResinSetting(config.getResinNamePairList().first().second);
        resin.name = QStringLiteral("Shop Grey");
        config.addResinSetting(resin);

        KivoSlicePreferenceDialog preferences(nullptr);
        preferences.setCustomPreferenceModel(&store);
        preferences.setDefaultPreferenceModel(&config);
        SliceInfo info;
        info.resinId = resin.id;
        info.thickness = 0.05;
        info.exposure = 2.5f;
        info.cooldown = -1;
        info.speed = 10;
        info.liftHeight = -1;
        info.ledPower = 250;
        preferences.onReceiveCurrentSliceInfo(info);
        preferences.onAddButtonClicked();
        EXPECT_TRUE(shoot(&preferences, QStringLiteral("slice_preferences")));

        KivoSelfDefineResin list;
        list.setSliceConfigModel(&config);
        EXPECT_TRUE(shoot(&list, QStringLiteral("user_resin_list")));

        Dialog editor;
        editor.setResinSetting(config.getResinSetting(config.getUserDefineResinNamePairList().first().second));
        EXPECT_TRUE(shoot(&editor, QStringLiteral("user_resin_editor")));

        ThicknessEditDialog thickness;
        EXPECT_TRUE(shoot(&thickness, QStringLiteral("thickness_entry")));

        RvmDialog rvm;
        for (int page = 0; page < RvmDialog::kPageCount; ++page) {
            EXPECT_TRUE(shoot(&rvm, QStringLiteral("rvm_information_%1").arg(page)));
            rvm.on_pushButton_next_clicked();
        }
    }
    qApp->setStyleSheet(QString());
    qInstallMessageHandler(previous);
    QFile::remove(KivoSliceConfigureModel::userResinFilePath());
    QSettings().remove(QStringLiteral("PreferenceSetting"));
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
}

} // namespace
