#pragma once
// The boxes and file dialogs of the store windows of the library (uploaded-model list, detail and
// edit dialogs, publishing window). They ask through this seam so tests answer without modal
// windows; the default shows KivoMessageBox boxes and the platform's file dialog. Process-wide:
// the windows are short-lived and created by others, so they cannot be handed one each.
#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QWidget;

class KivoStorePrompts
{
public:
    virtual ~KivoStorePrompts() = default;

    // The one-button boxes; they return when the user has closed the box.
    virtual void error(QWidget* parent, const QString& title, const QString& text, const QString& button);
    virtual void warning(QWidget* parent, const QString& title, const QString& text, const QString& button);
    virtual void submit(QWidget* parent, const QString& title, const QString& text, const QString& button);
    // 1 for the first button, 2 for the second, 3 for the third, 0 when closed otherwise.
    virtual int choise(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                       const QString& cancel, const QString& no);
    // Runs a dialog of the store windows modally (exec).
    virtual void runDialog(QDialog* dialog);
    // A file dialog for several files; empty when cancelled.
    virtual QStringList openFiles(QWidget* parent, const QString& title, const QString& folder, const QString& filter);

    // Never null.
    static KivoStorePrompts* instance();
    // Replaces the process-wide prompts; null restores the default.
    static void setInstance(std::unique_ptr<KivoStorePrompts> prompts);
};
