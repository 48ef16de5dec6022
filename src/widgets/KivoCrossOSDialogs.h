#pragma once
// The cross-platform helpers that ask the user something; the ones that only reach the file
// system stay in the bottom layer (KivoCrossOS.h). They ask through KivoPrompts, so scripted
// prompts answer them as they answer every other question.
#include <QString>
#include <QStringList>

class QWidget;

// Asks for a file name to save to: the save dialog (with parent, caption, start folder and filter,
// and without its own question about replacing a file), then the first suffix appended when the
// name does not already end in it (CROSS_OS_WithFirstSuffix), then, when a file of that name
// exists, the platform's warning "The file '<name>' already exists" / "Do you want to replace the
// existing file?" with Yes and No, No the default. Returns an empty string when the dialog was
// cancelled or the user declined to replace the file; nothing else is reported. GUI thread only.
QString CROSS_OS_GetSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter, const QStringList& suffixes);
