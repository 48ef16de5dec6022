#pragma once
// Thin wrappers over platform services: the system's folders by location tag, the extension rule
// of the save-file dialog, a quoted-word reader and the wait cursor. Nothing here opens a window:
// the save-file dialog itself (CROSS_OS_GetSaveFileName) lives with the other questions in the
// widget kit (KivoCrossOSDialogs.h).
#include <QString>
#include <QStringList>

class QTextStream;

// The absolute path (no trailing separator) of the tag's folder: "APPLICATION_DIR",
// "EXECUTABLE_DIR", "TEMP_DIR", "DOCUMENTS_DIR", "REPORTS_DIR", "LOG_DIR", "SETTINGS_DIR",
// "PurchasedModelPath_DIR" (exact, case-sensitive); any other text gives the current working
// directory. "TEMP_DIR" reads the printer type chosen now: code that knows its type names the
// folder with CROSS_OS_GetHistoryDirectory instead. Every call first creates the system's standard folders; creation failures are
// ignored and the path is returned anyway. Callable from any thread.
QString CROSS_OS_GetDirectoryFromLocationTag(QString tag);

// The history folder of the jobs sliced for a printer type, as "TEMP_DIR" names it while that
// type is chosen: the History folder followed by the type (MORVO's for a type outside the
// catalogue, History itself for an empty one), created when missing (a failure is ignored). It
// reads only its argument, so a run names its own type's folder whatever is chosen meanwhile.
// Callable from any thread.
QString CROSS_OS_GetHistoryDirectory(const QString& printerType);

// The name a save dialog's choice is written to: the name followed by "." and the first suffix
// when the text after its last dot (the whole name without a dot) is not that suffix, compared
// case-sensitively; later suffixes are never compared. The name as it is for an empty list or an
// empty name. Callable from any thread.
QString CROSS_OS_WithFirstSuffix(const QString& name, const QStringList& suffixes);

// Reads one whitespace-separated word, or a run of words in double quotes rejoined with single
// spaces and without the quotes. A quoted run cut off by the end of the stream returns what was
// read.
QString StreamInTextQuotes(QTextStream& stream);

// Push a wait-cursor or an arrow-cursor override onto the application's cursor stack.
void Enable_User_Waiting_Cursor();
void Disable_User_Waiting_Cursor();

// Placeholder kept for callers that expect it; it measures nothing.
void getDiskFreeSpace(QString path);
