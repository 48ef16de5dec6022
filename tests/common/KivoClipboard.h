#pragma once
// Puts text on the system clipboard for a paste test. Under a virtual X server the clipboard is a
// selection the application must own, and taking it can fail while other test processes hold the
// server ("Cannot set X11 selection owner"); the text is set again until the clipboard reads it
// back, so a paste never finds the clipboard empty.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QString>
#include <QTest>

namespace KivoTest {

// True once the clipboard holds `text`; false after 5 s of trying.
inline bool putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        clipboard->setText(text);
        if (clipboard->text() == text)
            return true;
        if (waited.elapsed() > 5000)
            return false;
        QTest::qWait(50);
    }
}

} // namespace KivoTest
