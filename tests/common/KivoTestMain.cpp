// Shared main of every test executable: one QApplication, settings and folders isolated from the
// real user's, and the default surface format the application's start-up sets.
#include "KivoIdentity.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // The temporary home must exist before Qt reads any environment.
    QTemporaryDir home(QDir::tempPath() + "/kivo-test-XXXXXX");
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QByteArray dir = root + "/" + QByteArray(var).toLower();
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QFile::setPermissions(QString::fromLocal8Bit(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(var, dir.constData(), 1);
    }
    QStandardPaths::setTestModeEnabled(true);
    // Tests address loopback only: until a test points a service at its stand-in, every service
    // the application contacts by itself is a loopback port nobody listens on, never the
    // configured default host.
    for (const char* var : {"KIVO_SERVICE_URL", "KIVO_REGISTRATION_URL", "KIVO_PAYMENT_URL"})
        setenv(var, "http://127.0.0.1:1", 1);

    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    KivoIdentity::apply();

    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);

    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
