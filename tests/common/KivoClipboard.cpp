#include "KivoClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdlib>

namespace KivoTest {

namespace {

// X refuses a selection owner whose time is earlier than the last change of the selection. Qt
// stamps the request with the last server time it saw in an event, and a test process that only
// sends itself synthetic events never sees one: once another process on the server has taken the
// clipboard, every later attempt is refused ("Cannot set X11 selection owner"), however often it
// is repeated. Asking the server for its time first makes the request current.
void catchUpWithTheServerClock()
{
    if (QX11Info::isPlatformX11())
        QX11Info::setAppTime(QX11Info::getTimestamp());
}

// Whether the clipboard's owner on the server is a window of this process. QClipboard cannot say:
// after a refused request it still counts itself the owner, and reading the clipboard then asks
// the real owner, another test process that may be too busy to answer for the 5 s Qt waits.
// Windows are named from their client's resource range, so the owner's id tells whose it is.
bool ownedHere()
{
    if (!QX11Info::isPlatformX11())
        return true;
    xcb_connection_t* connection = QX11Info::connection();
    static const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    std::free(atom);
    if (!owner)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool ours = owner->owner != XCB_NONE && (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
    std::free(owner);
    return ours;
}

} // namespace

bool putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        catchUpWithTheServerClock();
        clipboard->setText(text);
        if (clipboardStillHolds(text))
            return true;
        if (waited.elapsed() > 5000)
            return false;
        QTest::qWait(50);
    }
}

bool clipboardStillHolds(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    return ownedHere() && clipboard->text() == text;
}

bool pasteFromClipboard(const QString& text, const std::function<void()>& paste)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!putOnClipboard(text))
            return false;
        paste();
        if (clipboardStillHolds(text))
            return true;
    }
    return false;
}

QString copiedToClipboard(const std::function<void()>& copy)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        catchUpWithTheServerClock();
        copy();
        if (ownedHere())
            return QApplication::clipboard()->text();
        QTest::qWait(50);
    }
    return QString();
}

} // namespace KivoTest
