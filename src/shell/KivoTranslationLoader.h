#pragma once

#include <QLocale>
#include <QObject>

class QTranslator;

// The translations a locale gets: the application's own (the resource root's <locale>.qm) and Qt's, so that file
// dialogs, standard buttons and context menus follow the same language. Qt's files are read from
// Qt's translations folder (Debian's qttranslations5-l10n); a locale Qt has no file for keeps Qt's
// English texts and the application's own translation still applies.
class KivoTranslationLoader
{
public:
    // Installs the translators found for the locale on the application and returns them, owned by
    // owner (removed from the application when destroyed). English has no file of the
    // application's own; Qt's English file, where installed, changes nothing.
    static QList<QTranslator*> install(const QLocale& locale, QObject* owner);
    // Qt's own translations folder.
    static QString qtTranslationsPath();
};
