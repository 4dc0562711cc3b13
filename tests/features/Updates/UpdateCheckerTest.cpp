#include "UpdateChecker.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using Status = UpdateChecker::Status;

TEST(UpdateChecker, OffersAnUpdateOnlyWhileOneIsAvailableOrBeingInstalled)
{
    const struct {
        Status status;
        bool offers;
    } cases[] = {
        {Status::available("2.4.1"), true}, {Status::updating(), true},
        {Status::idle(), false},           {Status::checking(), false},
        {Status::upToDate(), false},       {Status::failed("Network down"), false},
    };
    for (const auto &c : cases) {
        UpdateChecker checker;
        checker.setStatus(c.status);
        EXPECT_EQ(checker.offersUpdate(), c.offers) << int(c.status.kind);
        EXPECT_EQ(checker.statusKind(), int(c.status.kind));
    }
}

TEST(UpdateChecker, StartsIdleAndSignalsOnlyRealChanges)
{
    UpdateChecker checker;
    EXPECT_EQ(checker.status(), Status::idle());
    QSignalSpy spy(&checker, &UpdateChecker::statusChanged);
    checker.setStatus(Status::idle());
    EXPECT_EQ(spy.count(), 0);
    checker.setStatus(Status::available("2.4.1"));
    checker.setStatus(Status::available("2.4.1"));
    EXPECT_EQ(spy.count(), 1);
    // A newer version on offer is a change.
    checker.setStatus(Status::available("2.5.0"));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(checker.statusDetail(), "2.5.0");
}
