/*
 * Checks CRavikDeliveryList's removal rule across two threads. One thread runs ForEach and, inside
 * the callback, removes the very object being delivered. A second thread then removes by owner.
 * The three atomics fix the order of steps, and the test passes only if the owner's Remove returns
 * after the callback has.
 */
#include "CRavikDeliveryList.h"

#include "TestWait.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace
{
struct Object
{
};
}

// An object took itself off from inside its own delivery and is still in it:
// its owner's removal on another thread waits until that delivery returned.
TEST(RavikDeliveryList, RemovalWaitsForADeliveryThatRemovedItsOwnObject)
{
    CRavikDeliveryList<Object> list;
    Object object;
    auto* owner = reinterpret_cast<IZarvoComponent*>(0x5001);
    ASSERT_TRUE(list.Add(&object, owner));
    std::atomic<bool> leftItself{false};
    std::atomic<bool> mayReturn{false};
    std::atomic<bool> returned{false};
    QThread* delivery = QThread::create([&] {
        list.ForEach([&](Object* delivered, const std::atomic<bool>&) {
            // Matching by object takes the entry out while its own delivery is still running,
            // which is the case the owner's removal must wait for.
            list.Remove([delivered](Object* candidate, IZarvoComponent*) { return candidate == delivered; });
            leftItself = true;
            while (!mayReturn)
                QThread::msleep(1);
            returned = true;
        });
    });
    delivery->start();
    ASSERT_TRUE(TestWait::Until([&] { return leftItself.load(); }));

    bool returnedFirst = false;
    QThread* removal = QThread::create([&] {
        list.Remove([owner](Object*, IZarvoComponent* candidate) { return candidate == owner; });
        returnedFirst = returned.load();
    });
    removal->start();
    // Gives the removal thread 50 ms to reach Remove and block there before the delivery is let
    // go.
    TestWait::For(50);
    mayReturn = true;
    removal->wait();
    delivery->wait();
    delete removal;
    delete delivery;
    EXPECT_TRUE(returnedFirst) << "the owner's removal returned while its object was still being called";
    EXPECT_EQ(list.Count(), 0);
}
