/*
 * Chains the save dialog, the suffix step and the replace question; a refusal at either prompt
 * ends in an empty string.
 */
#include "KivoCrossOSDialogs.h"

#include "KivoCrossOS.h"
#include "KivoPrompts.h"

#include <QCoreApplication>
#include <QFileInfo>

QString CROSS_OS_GetSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter, const QStringList& suffixes)
{
    KivoPrompts* prompts = KivoPrompts::instance();
    const QString name =
        CROSS_OS_WithFirstSuffix(prompts->chooseSaveName(parent, caption, directory, filter), suffixes);
    // Tested after the suffix step, so a cancelled dialog is recognised only if that step leaves
    // an empty name empty.
    if (name.isEmpty())
        return QString();
    if (QFileInfo::exists(name)
        && !prompts->platformQuestion(
            nullptr, KivoPrompts::Tone::Warning, QString(),
            QCoreApplication::translate("general", "The file '%1' already exists").arg(name),
            QCoreApplication::translate("general", "Do you want to replace the existing file?"), false))
        return QString();
    return name;
}
