#pragma once

#include "KitWizard.h"
#include "KitWizardPage.h"

#include <QTest>

#include <gtest/gtest.h>

// A kit wizard that shows one page between two empty ones, so a test can
// enter the page forward, leave it forward and come back to it.
class OnePageWizard : public KitWizard
{
public:
    enum
    {
        BeforeId = 0,
        PageId = 1,
        AfterId = 2
    };

    explicit OnePageWizard(KitWizardPage* page)
    {
        setPage(BeforeId, new KitWizardPage);
        setPage(PageId, page);
        setPage(AfterId, new KitWizardPage);
    }

    // Shows the wizard on the empty page before.
    void Open()
    {
        show();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }
    // Shows the page going forward (from the page before it).
    void EnterForward()
    {
        if (!isVisible())
            Open();
        while (currentId() > BeforeId)
            back();
        next();
        EXPECT_EQ(currentId(), int(PageId));
    }
    // Next on the page.
    void LeaveForward()
    {
        EXPECT_EQ(currentId(), int(PageId));
        next();
    }
};
