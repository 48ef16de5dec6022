// How a print page holds its printer's session, through the lease's own interface: a lent
// session outlives the page, a session the page made goes with it, and a hidden page lets the
// session go unless its link is to stay open.
#include "KivoPrinterSession.h"
#include "KivoPrinterSessionLease.h"

#include <QPointer>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(PrinterSessionLease, OnlyAnOwnedSessionGoesWithTheLease)
{
    auto lent = std::make_unique<KivoPrinterSession>();
    {
        KivoPrinterSessionLease lease(lent.get());
        lease.stopOwnLink();
        lease.end();
        EXPECT_FALSE(lease.owned());
    }
    EXPECT_TRUE(lent) << "a lent session stays its owner's";

    QPointer<KivoPrinterSession> ended = new KivoPrinterSession();
    {
        KivoPrinterSessionLease lease(ended);
        lease.own();
        lease.stopOwnLink();
        lease.end();
        EXPECT_TRUE(ended.isNull()) << "end() deletes the page's own session";
    }

    QPointer<KivoPrinterSession> forgotten = new KivoPrinterSession();
    {
        KivoPrinterSessionLease lease(forgotten);
        lease.own();
    }
    EXPECT_TRUE(forgotten.isNull()) << "an owned session is deleted with the lease when end() was not called";
}

TEST(PrinterSessionLease, AHiddenPageLetsTheSessionGoUnlessItsLinkIsKept)
{
    struct Row
    {
        const char* name;
        bool keep;            // what the bar asked before the page was hidden
        bool letGoAfterwards; // whether the bar then let go of the link, with the page still hidden
        bool activeAfter;
    };
    const Row rows[] = {
        {"hidden, not kept", false, false, false},
        {"hidden while kept", true, false, true},
        {"kept, then let go while hidden", true, true, false},
    };
    for (const Row& row : rows) {
        KivoPrinterSession session;
        KivoPrinterSessionLease lease(&session);
        session.activate();
        lease.keepWhileHidden(row.keep, true);
        EXPECT_TRUE(session.isActive()) << row.name << ": the page is still shown";
        lease.pageHidden();
        if (row.letGoAfterwards)
            lease.keepWhileHidden(false, false);
        EXPECT_EQ(session.isActive(), row.activeAfter) << row.name;
        EXPECT_EQ(lease.keptWhileHidden(), row.keep && !row.letGoAfterwards) << row.name;
    }

    KivoPrinterSession shown;
    KivoPrinterSessionLease lease(&shown);
    shown.activate();
    lease.keepWhileHidden(true, true);
    lease.keepWhileHidden(false, true);
    EXPECT_TRUE(shown.isActive()) << "letting go of the link of a shown page changes nothing until it is hidden";
}

} // namespace
