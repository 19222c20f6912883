/*
 * Drives a KitWizard of three recording pages through Next, Back, restart, Cancel and moves
 * started by hooks, and compares the logged hook order with the order the kit promises. Take
 * empties the log, so each expectation covers only the calls since the previous one. Each page
 * registers an edit as a field, so a test can see whether a cleanup reset it.
 */
#include "KitWizard.h"
#include "KitWizardPage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace
{
// A page that writes every hook it gets into a shared log as "hook:name".
class RecordingPage : public KitWizardPage
{
public:
    RecordingPage(const QString& name, QStringList* log)
        : m_strName(name)
        , m_pLog(log)
    {
        setTitle(name);
        // The edit starts as "first", so a reset made by a cleanup can be seen.
        m_pEdit = new QLineEdit(QStringLiteral("first"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_pEdit);
        // The field name is the page name plus "Edit", for example "bEdit". QWizardPage's own
        // cleanup resets registered fields.
        registerField(name + QStringLiteral("Edit"), m_pEdit);
    }

    bool validatePage() override
    {
        Log(QStringLiteral("validate"));
        // The callback runs before the answer, so it can restart the wizard in the middle of
        // validation.
        if (m_onValidate)
            m_onValidate();
        // False keeps the wizard on this page, and no leaving hook runs.
        return m_bAccept;
    }

    QLineEdit* m_pEdit;
    bool m_bAccept = true;
    std::function<void()> m_onValidate;
    std::function<void()> m_onArrivingBack;

protected:
    void firstForwardEntry() override { Log(QStringLiteral("first")); }
    void pageEntry() override { Log(QStringLiteral("entry")); }
    void pageCleanup() override { Log(QStringLiteral("cleanup")); }
    void leavingForward() override { Log(QStringLiteral("leaveForward")); }
    void leavingBackward() override { Log(QStringLiteral("leaveBack")); }
    void arrivingBack() override
    {
        Log(QStringLiteral("arriveBack"));
        if (m_onArrivingBack)
            m_onArrivingBack();
    }

private:
    void Log(const QString& hook) { m_pLog->append(hook + QLatin1Char(':') + m_strName); }

    QString m_strName;
    QStringList* m_pLog;
};

class KitWizardTest : public ::testing::Test
{
protected:
    // Pages a, b, c under ids 0, 1, 2.
    void Build(bool independentPages)
    {
        // The option is set before any page is shown, so the first entry already uses it.
        m_wizard.setOption(QWizard::IndependentPages, independentPages);
        for (const char* name : {"a", "b", "c"}) {
            auto* page = new RecordingPage(QString::fromLatin1(name), &m_log);
            m_pages.append(page);
            m_wizard.addPage(page);
        }
        // Shows page 0, which logs first:a and entry:a.
        m_wizard.restart();
    }

    // The log since the last call.
    QStringList Take()
    {
        QStringList taken = m_log;
        m_log.clear();
        return taken;
    }

    // Clicks the real button to test its connection to KitWizard::back, not a direct call.
    void ClickBack() { QTest::mouseClick(m_wizard.button(QWizard::BackButton), Qt::LeftButton); }

    QStringList m_log;
    // Declared after m_log, so the wizard is destroyed while the log the pages point to still
    // exists.
    KitWizard m_wizard;
    // Raw pointers only: addPage gives the pages to the wizard.
    QList<RecordingPage*> m_pages;
};
}

TEST_F(KitWizardTest, IndependentPagesEnterOnceAndKeepTheirStateOnBack)
{
    Build(true);
    EXPECT_EQ(Take(), QStringList({"first:a", "entry:a"}));

    m_wizard.next();
    EXPECT_EQ(Take(), QStringList({"validate:a", "leaveForward:a", "first:b", "entry:b"}));

    m_pages[1]->m_pEdit->setText(QStringLiteral("typed"));
    ClickBack();
    // No cleanup:b here: with independent pages, Back cleans up nothing.
    EXPECT_EQ(Take(), QStringList({"leaveBack:b", "arriveBack:a"}));
    EXPECT_EQ(m_wizard.currentId(), 0);
    EXPECT_EQ(m_wizard.field(QStringLiteral("bEdit")).toString(), QStringLiteral("typed"));

    m_wizard.next();
    // No first:b, because b is still marked entered.
    EXPECT_EQ(Take(), QStringList({"validate:a", "leaveForward:a", "entry:b"}));
    m_wizard.next();
    EXPECT_EQ(Take(), QStringList({"validate:b", "leaveForward:b", "first:c", "entry:c"}));

    // c is left behind by Back; the restart cleans it up first, then the
    // history from the last page to the first.
    m_wizard.back();
    Take();
    m_wizard.restart();
    // After Back, c is entered but not in the history, so cleanUpPagesLeftBehind cleans it first.
    // QWizard then cleans the history in reverse.
    EXPECT_EQ(Take(), QStringList({"cleanup:c", "cleanup:b", "cleanup:a", "first:a", "entry:a"}));
    EXPECT_EQ(m_wizard.field(QStringLiteral("bEdit")).toString(), QStringLiteral("first"));

    // The option is the kit's own: QWizard itself never runs independent pages.
    EXPECT_TRUE(m_wizard.testOption(QWizard::IndependentPages));
    EXPECT_TRUE(m_wizard.options().testFlag(QWizard::IndependentPages));
    // Calling through the base class reaches QWizard's non-virtual testOption, which shows its own
    // flag stayed off.
    EXPECT_FALSE(static_cast<QWizard&>(m_wizard).testOption(QWizard::IndependentPages));
}

TEST_F(KitWizardTest, WithoutIndependentPagesBackCleansUpAndResetsFields)
{
    Build(false);
    Take();
    m_wizard.next();
    Take();
    m_pages[1]->m_pEdit->setText(QStringLiteral("typed"));

    ClickBack();
    // Without independent pages, the cleanup falls between leaving b and arriving at a.
    EXPECT_EQ(Take(), QStringList({"leaveBack:b", "cleanup:b", "arriveBack:a"}));
    EXPECT_EQ(m_pages[1]->m_pEdit->text(), QStringLiteral("first"));

    m_wizard.next();
    // first:b runs again because the cleanup cleared b's entered flag.
    EXPECT_EQ(Take(), QStringList({"validate:a", "leaveForward:a", "first:b", "entry:b"}));

    // A restart cleans up every page visited, so the first forward entry runs again.
    m_wizard.restart();
    EXPECT_EQ(Take(), QStringList({"cleanup:b", "cleanup:a", "first:a", "entry:a"}));
    m_wizard.next();
    EXPECT_EQ(Take(), QStringList({"validate:a", "leaveForward:a", "first:b", "entry:b"}));
}

TEST_F(KitWizardTest, CancelCleansUpEveryVisitedPage)
{
    for (bool independent : {true, false}) {
        SCOPED_TRACE(independent);
        KitWizard wizard;
        wizard.setOption(QWizard::IndependentPages, independent);
        QStringList log;
        for (const char* name : {"a", "b", "c"})
            wizard.addPage(new RecordingPage(QString::fromLatin1(name), &log));
        wizard.restart();
        wizard.next();
        wizard.next();
        // After this, c is entered but no longer in the history.
        wizard.back();
        log.clear();

        wizard.reject();
        // With independent pages, c kept its state on Back, so Cancel must clean it up too.
        // Without them, c was already cleaned up on Back.
        QStringList expected = independent ? QStringList({"cleanup:c", "cleanup:b", "cleanup:a"})
                                           : QStringList({"cleanup:b", "cleanup:a"});
        EXPECT_EQ(log, expected);
        EXPECT_EQ(wizard.result(), int(QDialog::Rejected));
    }
}

TEST_F(KitWizardTest, RefusedValidationLeavesNothing)
{
    Build(true);
    Take();
    m_pages[0]->m_bAccept = false;
    m_wizard.next();
    // Refused validation means no leaveForward and no page change.
    EXPECT_EQ(Take(), QStringList({"validate:a"}));
    EXPECT_EQ(m_wizard.currentId(), 0);
}

TEST_F(KitWizardTest, ValidationThatRestartsEndsTheMove)
{
    Build(false);
    m_wizard.next();
    // Set after b is shown, so the restart happens inside validation of b.
    m_pages[1]->m_onValidate = [this] { m_wizard.restart(); };
    Take();

    m_wizard.next();
    // Leaving forward still reaches the page that was left; Next moves no further.
    EXPECT_EQ(Take(), QStringList({"validate:b", "cleanup:b", "cleanup:a", "first:a", "entry:a", "leaveForward:b"}));
    // validateCurrentPage returned false because the count changed, so Next stayed on a.
    EXPECT_EQ(m_wizard.currentId(), 0);
}

TEST_F(KitWizardTest, AnArrivalThatGoesBackAgainArrivesOnlyOnce)
{
    Build(true);
    m_wizard.next();
    m_wizard.next();
    // Like the scan page, b is skipped when the user moves backwards over it.
    QObject::connect(&m_wizard, &QWizard::currentIdChanged, &m_wizard, [this](int id) {
        // The nested back() runs while the outer QWizard::back is still in progress.
        if (id == 1)
            m_wizard.back();
    });
    Take();

    ClickBack();
    // b leaves backward through the nested back(). The outer back() sees the count rise by two, so
    // only a gets arriveBack.
    EXPECT_EQ(Take(), QStringList({"leaveBack:c", "leaveBack:b", "arriveBack:a"}));
    EXPECT_EQ(m_wizard.currentId(), 0);
}
