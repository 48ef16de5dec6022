/*
 * Loads the two translation files of a locale, the application's from its resources and Qt's from
 * Qt's folder, and installs those that load. A translator without a file is deleted and left out
 * of the result.
 */
#include "KivoTranslationLoader.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString KivoTranslationLoader::qtTranslationsPath()
{
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
}

QList<QTranslator*> KivoTranslationLoader::install(const QLocale& locale, QObject* owner)
{
    QList<QTranslator*> installed;
    const auto add = [&](QTranslator* translator, bool loaded) {
        if (!loaded) {
            delete translator;
            return;
        }
        // Qt asks the translator installed last first, so Qt's own texts are searched before the
        // application's.
        QCoreApplication::installTranslator(translator);
        installed.append(translator);
    };
    auto* own = new QTranslator(owner);
    add(own, own->load(QStringLiteral(":/") + locale.name()));
    // "qtbase" holds the dialogs' and buttons' texts; Qt falls back from es_ES to es by itself.
    auto* qt = new QTranslator(owner);
    add(qt, qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationsPath()));
    return installed;
}
