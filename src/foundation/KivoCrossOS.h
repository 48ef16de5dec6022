#pragma once
// Thin wrappers over platform services: the system's folders by location tag, a save-file
// dialog, a quoted-word reader and the wait cursor.
#include <QString>
#include <QStringList>

class QTextStream;
class QWidget;

// The absolute path (no trailing separator) of the tag's folder: "APPLICATION_DIR",
// "EXECUTABLE_DIR", "TEMP_DIR", "DOCUMENTS_DIR", "REPORTS_DIR", "LOG_DIR", "SETTINGS_DIR",
// "PurchasedModelPath_DIR" (exact, case-sensitive); any other text gives the current working
// directory. Every call first creates the system's standard folders; creation failures are
// ignored and the path is returned anyway. Callable from any thread.
QString CROSS_OS_GetDirectoryFromLocationTag(QString tag);

// Asks for a file name to save to. Appends "." + the first suffix when the chosen name does not
// already end in it, then asks before replacing an existing file. Returns an empty string when
// the user cancels or declines to replace. GUI thread only.
QString CROSS_OS_GetSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter, const QStringList& suffixes);

// Reads one whitespace-separated word, or a run of words in double quotes rejoined with single
// spaces and without the quotes. A quoted run cut off by the end of the stream returns what was
// read.
QString StreamInTextQuotes(QTextStream& stream);

// Push a wait-cursor or an arrow-cursor override onto the application's cursor stack.
void Enable_User_Waiting_Cursor();
void Disable_User_Waiting_Cursor();

// Placeholder kept for callers that expect it; it measures nothing.
void getDiskFreeSpace(QString path);
