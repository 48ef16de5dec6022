#pragma once
// Shared by the purchased and uploaded list tests: the replies of a service that ignores the page
// size, and the check that a page reads such a reply while the GUI thread goes on with its events.
#include "KivoStandinReplies.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace KivoLongList {

struct Case
{
    const char* name;
    QByteArray body;
    QString firstRow; // the name the page's first row shows once the reply is read
};

// 15,000 rows (about 1 MiB), and a reply of 7.7 MiB, just under the store client's bound. rowOf
// makes one row of the page's list with the given tag before its number ("%1") in its name.
inline std::vector<Case> cases(const std::function<QByteArray(const char* tag)>& rowOf)
{
    return {
        {"15,000 rows", KivoStandinReplies::listing(rowOf("Long"), 15000), QStringLiteral("Long 1")},
        {"a 7.7 MiB reply", KivoStandinReplies::listingOfSize(rowOf("Large"), qint64(7.7 * 1024 * 1024)),
         QStringLiteral("Large 1")},
    };
}

// Hands the reply to the page (deliver) and waits for its first row (shownFirst). The reply must
// be read off the GUI thread: the rows are not there when deliver returns, and an event posted
// before the reply came is handled before they change.
inline testing::AssertionResult readOffTheGuiThread(const Case& c, const std::function<QString()>& shownFirst,
                                                    const std::function<void()>& deliver)
{
    QStringList events;
    // The posted event goes with this object when the check ends early.
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { events << (shownFirst() == c.firstRow ? "event after the rows" : "event"); },
        Qt::QueuedConnection);
    deliver();
    if (shownFirst() == c.firstRow)
        return testing::AssertionFailure() << c.name << ": the rows were built while the reply was handed over";
    if (!QTest::qWaitFor([&] { return shownFirst() == c.firstRow; }, 20000))
        return testing::AssertionFailure() << c.name << ": the first row never showed";
    if (events != QStringList{"event"})
        return testing::AssertionFailure() << c.name << ": events seen " << events.join(", ").toStdString();
    return testing::AssertionSuccess();
}

} // namespace KivoLongList
