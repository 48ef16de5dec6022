/*
 * Starts the program in a fixed order: settings that must precede the application object, the
 * application itself, then language, fonts, theme and printer type. If another instance is
 * running, it is activated, given the arguments where their count fits, and this process ends.
 * Otherwise the main window is built, and the argument count chooses how it starts before the
 * event loop runs.
 */
#include "KivoAppMain.h"

#include "KivoFontAliases.h"
#include "KivoIdentity.h"
#include "KivoMainWindow.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSingleApplication.h"
#include "KivoTitleWidget.h"
#include "KivoTranslationLoader.h"
#include "KivoUtils.h"
#include "LogManager.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSurfaceFormat>
#include <QTextCodec>
#include <QTimer>

#include <cstdlib>

float RandomFloat(float a, float b)
{
    // Scales to 0 to 1: rand() = 1073741824 gives 0.5, so a = 2 and b = 4 return 3. The largest
    // 31-bit value rounds up to 2^31 as a float, so b itself can be returned.
    const float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    return a + r * (b - a);
}

namespace {

void applyStyleSheet(QApplication& app)
{
    QFile file(QStringLiteral(":/theme.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // Only the bytes before the first NUL count as style sheet; without one, the whole file does.
    const int end = bytes.indexOf('\0');
    app.setStyleSheet(QString::fromLatin1(end < 0 ? bytes : bytes.left(end)));
    file.close();
}

// The message a second start hands over: only one, four or five user arguments are forwarded.
QString forwardedMessage(const QStringList& arguments)
{
    const int argc = arguments.size();
    if (argc == 2)
        return arguments.at(1);
    // Drops the program path and joins the rest, so four arguments a b c d become "a?b?c?d".
    if (argc == 5 || argc == 6)
        return arguments.mid(1).join(QLatin1Char('?'));
    return QString();
}

} // namespace

int main_impl(int argc, char** argv)
{
    // Qt reads these attributes while the application object is constructed, so they are set
    // before it.
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("system"));

    KivoIdentity::apply();

    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);

    KivoSingleApplication app(argc, argv, true);
    const QStringList arguments = app.arguments();

    KivoTranslationLoader::install(QLocale::system(), &app);
    KivoFontAliases::install();
    applyStyleSheet(app);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoUtils::getPrinterTypeValue());
    KivoLog::LogManager::getInstance();
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    if (app.isRunning()) {
        app.activateWindow();
        const QString message = forwardedMessage(arguments);
        if (!message.isEmpty())
            app.sendMessage(message, 5000);
        return 0;
    }

    int exitCode = 0;
    {
        // Lives in an inner block, so the window is destroyed before the application object.
        KivoMainWindow window(nullptr);
        window.setWindowTitle(QStringLiteral("Kivo"));
        window.setMinimumSize(1200, 830);
        window.readMainWindowRegistry();
        window.show();
        // Emits the signal directly: the connected slots run as after a click, without any mouse
        // input.
        emit window.getTitleWidget()->pageButton(2)->clicked(false);
        QObject::connect(&app, &KivoSingleApplication::messageReceived, &window, &KivoMainWindow::handleMessage);
        QTimer::singleShot(100, &window, &KivoMainWindow::onAppStartDelayExec);
        app.setActivationWindow(&window, true);
        QObject::connect(&window, &KivoMainWindow::needToShow, &app, &KivoSingleApplication::activateWindow);

        switch (arguments.size()) {
        case 1:
            window.setExecuteFlag(1);
            break;
        case 2:
            window.setExecuteFlag(2);
            window.setPrintParameters(arguments.at(1), QString(), QString(), QString(), false);
            break;
        case 5:
        case 6:
            // Five entries, program path included, give flag 3 and six give flag 4; the sixth
            // counts as true unless it is "0".
            window.setExecuteFlag(arguments.size() == 5 ? 3 : 4);
            window.setPrintParameters(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4),
                                      arguments.size() == 6 && arguments.at(5) != QLatin1String("0"));
            // Fires well after the 100 ms start-up timer; both wait for exec() to run the loop.
            QTimer::singleShot(1000, &window, &KivoMainWindow::startPrint);
            break;
        default:
            break;
        }
        exitCode = app.exec();
    }
    return exitCode;
}
