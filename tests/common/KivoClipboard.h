#pragma once
// The system clipboard for paste tests. Under a virtual X server the clipboard is a selection the
// test process must own, while other test processes on the same server take it for their own
// pastes.
#include <QString>

#include <functional>

namespace KivoTest {

// True once the clipboard holds `text` and this process owns it; false after 5 s of trying.
bool putOnClipboard(const QString& text);

// True while this process still owns the clipboard with `text` on it: a paste made since
// putOnClipboard read that text, not another process's.
bool clipboardStillHolds(const QString& text);

// Puts `text` on the clipboard and runs `paste`, again while another process took the clipboard
// in between (the paste is made over what the stray one brought); false when the clipboard could
// not be held for one paste in five attempts.
bool pasteFromClipboard(const QString& text, const std::function<void()>& paste);

// What `copy` (a click on the application's own copy button) put on the clipboard, read while this
// process still holds it: the copy is made again while another process took the clipboard in
// between; empty when it could not be held for one copy in five attempts.
QString copiedToClipboard(const std::function<void()>& copy);

} // namespace KivoTest
