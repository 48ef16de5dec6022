// The print page's connection label through its own class: USB is what the label says while a
// device is bound, whatever the network link does, and only "USB" is reported as a USB connection.
#include "KivoPrinterLinkLabel.h"

#include <QLabel>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each row is one label's whole life: its events run in order, then the text and the code are
// compared once. A state in the middle of a sequence goes unchecked, so it needs a row of its own
// that stops there.
struct LinkRow
{
    const char* name;
    std::vector<std::function<void(KivoPrinterLinkLabel&)>> events;
    const char* text;
    int code;
};

TEST(PrinterLinkLabel, FollowsTheBindingsAndReportsTheConnection)
{
    using L = KivoPrinterLinkLabel;
    // The code is 3 in the rows that end on "USB" and 4 in the others, so "LAN" and both
    // disconnected texts share one code. The flag given to usbUnbound picks what follows USB: true
    // leaves "LAN", false leaves "Disconnected".
    const LinkRow rows[] = {
        {"nothing yet", {}, "Disconnected", 4},
        {"USB bound", {[](L& l) { l.usbBound(); }}, "USB", 3},
        {"USB bound, then the network link",
         {[](L& l) { l.usbBound(); }, [](L& l) { l.networkBound(true); }},
         "USB",
         3},
        {"network link, then USB", {[](L& l) { l.networkBound(false); }, [](L& l) { l.usbBound(); }}, "USB", 3},
        {"USB let go while the network link is up",
         {[](L& l) { l.usbBound(); }, [](L& l) { l.usbUnbound(true); }},
         "LAN",
         4},
        {"USB let go, no network", {[](L& l) { l.usbBound(); }, [](L& l) { l.usbUnbound(false); }}, "Disconnected", 4},
        {"network link lost", {[](L& l) { l.networkBound(false); }, [](L& l) { l.networkLost(); }}, "Disconnected", 4},
        {"reconnection given up",
         {[](L& l) { l.networkBound(false); }, [](L& l) { l.networkLost(); }, [](L& l) { l.gaveUp(false); }},
         "Disconnected. Please search for the printer again.",
         4},
        {"reconnection given up while on USB", {[](L& l) { l.usbBound(); }, [](L& l) { l.gaveUp(true); }}, "USB", 3},
    };
    for (const LinkRow& row : rows) {
        QLabel label(QStringLiteral("Disconnected"));
        // The link works on the label through a pointer, so the label is declared first and
        // outlives it. Both are new for each row, so no binding carries over.
        KivoPrinterLinkLabel link(&label);
        for (const auto& event : row.events)
            event(link);
        EXPECT_EQ(label.text(), QLatin1String(row.text)) << row.name;
        EXPECT_EQ(link.connectionCode(), row.code) << row.name;
    }
}

} // namespace
