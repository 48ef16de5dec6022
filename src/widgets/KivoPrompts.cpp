/*
 * Gives the application one replaceable object through which it asks the user for files, folders,
 * answers and confirmations. Callers reach it through instance(), and setInstance() swaps it. The
 * message calls fill in a missing parent and position and hand over to KivoMessageBox, while the
 * file and platform calls run Qt's own dialogs. The dialog calls return once the user has
 * answered, whereas showWindow() returns at once.
 */
#include "KivoPrompts.h"

#include "KivoMessageBox.h"
#include "KivoShellAccess.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>

namespace {
// The one owner of the current object, built on first use, so it is there however early a caller
// asks.
std::unique_ptr<KivoPrompts>& kivoPromptsSlot()
{
    static std::unique_ptr<KivoPrompts> prompts = std::make_unique<KivoPrompts>();
    return prompts;
}

// Where a box without a position of its own opens: over its parent, else over the main window.
QPoint kivoPromptsPosition(QWidget* parent, QPoint position)
{
    // QPoint::isNull() is true for (0, 0), so that point counts as no position and the box opens
    // over its parent instead.
    if (!position.isNull())
        return position;
    if (parent)
        return parent->mapToGlobal(QPoint(0, 0));
    return KivoShellAccess::dialogPosition();
}

QMessageBox::Icon kivoPromptsIcon(KivoPrompts::Tone tone)
{
    switch (tone) {
    case KivoPrompts::Tone::Information:
        return QMessageBox::Information;
    case KivoPrompts::Tone::Question:
        return QMessageBox::Question;
    case KivoPrompts::Tone::Warning:
        return QMessageBox::Warning;
    }
    // Reached only by a value outside the three tones; the switch has no default.
    return QMessageBox::NoIcon;
}

// Replaces only the parent handed to the box. The position is worked out from the caller's own
// parent, so a null one still leads to the shell's dialog position.
QWidget* kivoPromptsParent(QWidget* parent)
{
    return parent ? parent : KivoShellAccess::dialogParent();
}
} // namespace

QStringList KivoPrompts::openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString KivoPrompts::saveFileName(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(nullptr, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog to a name typed without a suffix. It comes from the first pattern of the
    // whole filter list, whichever filter the user then picks.
    dialog.setDefaultSuffix(filterSuffix(filter));
    // A cancelled dialog gives an empty string, which callers must tell from a name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// "Images (*.png *.jpg)" gives "png". "All files (*)" has no match and gives an empty string, and
// "*.tar.gz" gives "tar" because the match stops at the next point.
QString KivoPrompts::filterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

QString KivoPrompts::chooseFolder(const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(nullptr, title, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

// Unlike saveFileName(), this does not ask before an existing file is chosen, so the question of
// overwriting is left to the caller. No default suffix is set either.
QString KivoPrompts::chooseSaveName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, folder, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

int KivoPrompts::error(QWidget* parent, QPoint position, const QString& title, const QString& text,
                       const QString& button, QWidget* owner)
{
    return KivoMessageBox::error(kivoPromptsParent(parent), kivoPromptsPosition(parent, position), title, text, button,
                                 owner);
}

int KivoPrompts::warning(QWidget* parent, QPoint position, const QString& title, const QString& text,
                         const QString& button, QWidget* owner)
{
    return KivoMessageBox::warning(kivoPromptsParent(parent), kivoPromptsPosition(parent, position), title, text,
                                   button, owner);
}

int KivoPrompts::message(QWidget* parent, QPoint position, const QString& title, const QString& text,
                         const QString& button, QWidget* owner)
{
    return KivoMessageBox::submit(kivoPromptsParent(parent), kivoPromptsPosition(parent, position), title, text, button,
                                  owner);
}

int KivoPrompts::info(QWidget* parent, QPoint position, const QString& title, const QString& text,
                      const QString& button, QWidget* owner)
{
    return KivoMessageBox::info(kivoPromptsParent(parent), kivoPromptsPosition(parent, position), title, text, button,
                                owner);
}

int KivoPrompts::keyedInfo(const QString& key, QWidget* parent, QPoint position, const QString& title,
                           const QString& text, const QString& button, QWidget* owner)
{
    return KivoMessageBox::info(key, kivoPromptsParent(parent), kivoPromptsPosition(parent, position), title, text,
                                button, owner);
}

int KivoPrompts::choise(QWidget* parent, QPoint position, const QString& title, const QString& text,
                        const QString& first, const QString& second, const QString& third, QWidget* owner)
{
    // The message box takes the owner before the third button's text, the reverse of this method's
    // own order.
    return KivoMessageBox::choise(kivoPromptsParent(parent), kivoPromptsPosition(parent, position), title, text, first,
                                  second, owner, third);
}

bool KivoPrompts::platformQuestion(QWidget* parent, Tone tone, const QString& title, const QString& text,
                                   const QString& informativeText, bool yesIsDefault)
{
    QMessageBox box(kivoPromptsIcon(tone), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    if (!informativeText.isEmpty())
        box.setInformativeText(informativeText);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    // Escape or closing the box counts as No, the only button with a rejecting role, so only a
    // real Yes gives true, even when Yes is the default.
    return box.exec() == QMessageBox::Yes;
}

void KivoPrompts::platformMessage(QWidget* parent, Tone tone, const QString& title, const QString& text)
{
    QMessageBox box(kivoPromptsIcon(tone), title, text, QMessageBox::Ok, parent);
    box.exec();
}

// A null dialog counts as rejected. The dialog is not deleted here and stays with the caller.
int KivoPrompts::runDialog(QDialog* dialog)
{
    return dialog ? dialog->exec() : QDialog::Rejected;
}

void KivoPrompts::showWindow(QWidget* window, QWidget* over)
{
    if (!window || !over)
        return;
    // Global coordinates, as setGeometry() expects for a top-level window. A 400 x 300 window over
    // a 1000 x 800 one at (100, 50) goes to (100 + 300, 50 + 250) = (400, 300); a window larger
    // than the one below sticks out evenly on both sides.
    const QPoint origin = over->mapToGlobal(QPoint(0, 0));
    window->setGeometry(origin.x() + (over->width() - window->width()) / 2,
                        origin.y() + (over->height() - window->height()) / 2, window->width(), window->height());
    window->show();
}

bool KivoPrompts::isLoggedIn()
{
    return false;
}

// The callback is never called here, and the result agrees with isLoggedIn().
bool KivoPrompts::login(const std::function<void(QDialog*)>&)
{
    return false;
}

void KivoPrompts::openProject(const QString&)
{
}

// The slot keeps ownership: callers must not delete the pointer, nor keep it across setInstance(),
// which destroys the object it points to.
KivoPrompts* KivoPrompts::instance()
{
    return kivoPromptsSlot().get();
}

void KivoPrompts::setInstance(std::unique_ptr<KivoPrompts> prompts)
{
    // Null puts a fresh default object in place, so instance() does not return null after a reset.
    kivoPromptsSlot() = prompts ? std::move(prompts) : std::make_unique<KivoPrompts>();
}
