/*
 * Tests CSignalBlocker, a scope guard that either blocks all of an object's signals or disconnects
 * one connection. On leaving its scope it puts back the blocked state or the connection it found.
 */
#include "CSignalBlocker.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

TEST(CSignalBlocker, RestoresThePreviousBlockedState)
{
    for (const bool before : {false, true}) {
        QObject object;
        object.blockSignals(before);
        {
            CSignalBlocker blocker(&object);
            EXPECT_TRUE(object.signalsBlocked());
        }
        EXPECT_EQ(object.signalsBlocked(), before);
    }
}

TEST(CSignalBlocker, HoldsOneConnectionOffForItsScope)
{
    QObject sender;
    QTimer receiver;
    receiver.start(1000);
    QObject::connect(&sender, SIGNAL(destroyed()), &receiver, SLOT(stop()));
    {
        CSignalBlocker blocker(&sender, SIGNAL(destroyed()), &receiver, SLOT(stop()));
        emit sender.destroyed();
        EXPECT_TRUE(receiver.isActive());
    }
    emit sender.destroyed();
    EXPECT_FALSE(receiver.isActive());

    // Nothing was disconnected, so nothing is connected afterwards either.
    QTimer other;
    other.start(1000);
    {
        // The blocker reconnects only what it disconnected, so a connection that did not exist is
        // not created.
        CSignalBlocker blocker(&sender, SIGNAL(destroyed()), &other, SLOT(stop()));
    }
    emit sender.destroyed();
    EXPECT_TRUE(other.isActive());
}
