#pragma once

#include <QWizardPage>

class KitWizard;

// A page of the wizard kit. Pages override the hooks of the roles they play;
// each default does nothing. Validation, completeness and the next-page
// choice are QWizardPage's validatePage(), isComplete() (emit
// completeChanged() when it may have changed) and nextId(); fields are
// QWizardPage's registerField().
//
// Order on Next: validation of the page shown, leaving forward on it, then
// (first forward entry when the page was not entered since its last
// clean-up) page entry on the next page. On Back: leaving backward, the
// clean-up (not with independent pages), arriving back on the page shown.
class KitWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit KitWizardPage(QWidget* parent = nullptr);
    ~KitWizardPage() override;

    // The kit wizard the page belongs to, or null.
    KitWizard* kitWizard() const;
    // Entered going forward since its last clean-up.
    bool wasEntered() const { return m_bEntered; }

    // QWizard's calls, mapped to the hooks; not for pages to override.
    void initializePage() final;
    void cleanupPage() final;

protected:
    // The page is shown going forward and was not entered since its last clean-up.
    virtual void firstForwardEntry() {}
    // The page is shown going forward (every time, after the first forward entry).
    virtual void pageEntry() {}
    // Going back from this page (without independent pages), a restart, Cancel.
    virtual void pageCleanup() {}
    // Next leaves this page, after it accepted; cannot refuse.
    virtual void leavingForward() {}
    // Back leaves this page.
    virtual void leavingBackward() {}
    // Back returned to this page.
    virtual void arrivingBack() {}

private:
    friend class KitWizard;

    bool m_bEntered = false;
};
