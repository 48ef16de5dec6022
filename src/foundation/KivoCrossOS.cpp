/*
 * Turns location tags and printer types into folders below the user's documents and application
 * data, and adds helpers for file names, quoted words and the cursor. The two public folder
 * functions build on the same private path builders, create what is missing and return a cleaned
 * absolute path. The history folder is the one part that depends on changing state: by tag it
 * follows the printer type chosen at that moment, by argument it does not.
 */
#include "KivoCrossOS.h"

#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QString documentsKivoDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Kivo");
}

QString appDataDir()
{
    // On desktop systems this path contains the organization and application names, so a call made
    // before they are set gives a different folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// The type becomes a folder name: only a catalogue name may, so that a stored value can never
// point outside the history folder.
QString historyDirOf(const QString& type)
{
    QString dir = appDataDir() + QStringLiteral("/Models/History");
    if (type.isEmpty())
        return dir;
    dir += QLatin1Char('/');
    dir += KivoPrinterType::isKnownType(type) ? type : KivoPrinterType::MORVO;
    return dir;
}

QString historyDir()
{
    return historyDirOf(KivoPrinterTypeMgr::getInstance()->getPrinterType());
}

QString absoluteClean(const QString& path)
{
    // A relative path is resolved against the working directory first; cleaning then folds doubled
    // separators and ".." in the text alone, so the folder need not exist.
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

QString CROSS_OS_GetDirectoryFromLocationTag(QString tag)
{
    const QString documents = documentsKivoDir();
    const QString appData = appDataDir();
    // mkpath() also creates missing parents and succeeds on a folder that already exists, so
    // repeating this on every call changes nothing.
    QDir().mkpath(documents + QStringLiteral("/Models"));
    QDir().mkpath(documents + QStringLiteral("/Reports"));
    QDir().mkpath(appData + QStringLiteral("/Logs"));
    QDir().mkpath(appData + QStringLiteral("/Settings"));
    QDir().mkpath(historyDir());
    QDir().mkpath(appData + QStringLiteral("/Models/Purchased"));

    QString path;
    if (tag == QLatin1String("APPLICATION_DIR")) {
        QDir dir(QCoreApplication::applicationDirPath());
        // From /opt/kivo/bin this goes to /opt/kivo and then /opt/kivo/Resources. A failed cd()
        // leaves the directory where it was, so without a Resources folder the result is
        // /opt/kivo.
        dir.cdUp();
        dir.cd(QStringLiteral("Resources"));
        path = dir.path();
    } else if (tag == QLatin1String("EXECUTABLE_DIR")) {
        path = QCoreApplication::applicationDirPath();
    } else if (tag == QLatin1String("TEMP_DIR")) {
        path = historyDir();
    } else if (tag == QLatin1String("DOCUMENTS_DIR")) {
        path = documents + QStringLiteral("/Models");
    } else if (tag == QLatin1String("REPORTS_DIR")) {
        path = documents + QStringLiteral("/Reports");
    } else if (tag == QLatin1String("LOG_DIR")) {
        path = appData + QStringLiteral("/Logs");
    } else if (tag == QLatin1String("SETTINGS_DIR")) {
        path = appData + QStringLiteral("/Settings");
    } else if (tag == QLatin1String("PurchasedModelPath_DIR")) {
        path = appData + QStringLiteral("/Models/Purchased");
    } else {
        return QDir::currentPath();
    }
    return absoluteClean(path);
}

QString CROSS_OS_GetHistoryDirectory(const QString& printerType)
{
    const QString dir = historyDirOf(printerType);
    QDir().mkpath(dir);
    return absoluteClean(dir);
}

QString CROSS_OS_WithFirstSuffix(const QString& name, const QStringList& suffixes)
{
    // Suffixes are given without a dot. With {"stl", "obj"}, "part.stl" stays as it is, "part.obj"
    // becomes "part.obj.stl", and a bare "stl" counts as already having the suffix.
    if (name.isEmpty() || suffixes.isEmpty() || name.split(QLatin1Char('.')).last() == suffixes.first())
        return name;
    return name + QLatin1Char('.') + suffixes.first();
}

QString StreamInTextQuotes(QTextStream& stream)
{
    QString word;
    stream >> word;
    // The number of quotes in the first word decides the case: one opens a run that goes on in
    // later words, two enclose a single word, and any other count returns the word untouched. For
    // "a b c" in quotes, the first word holds one quote, so the loop appends b and c and stops at
    // the closing quote.
    const int quotes = word.count(QLatin1Char('"'));
    if (quotes == 1) {
        QString run = word;
        for (;;) {
            QString next;
            stream >> next;
            if (next.isEmpty())
                break; // the stream ended before the closing quote
            run += QLatin1Char(' ') + next;
            if (next.contains(QLatin1Char('"')))
                break;
        }
        return run.remove(QLatin1Char('"'));
    }
    if (quotes == 2)
        return word.remove(QLatin1Char('"'));
    return word;
}

void Enable_User_Waiting_Cursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void Disable_User_Waiting_Cursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

void getDiskFreeSpace(QString)
{
}
