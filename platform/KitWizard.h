#pragma once

#include <QWizard>

class KitWizardPage;

// The wizard kit the coordination and settings wizards are written against:
// QWizard with page hooks named by role (see KitWizardPage). Buttons,
// options, styles and pixmaps keep Qt's names.
//
// Independent pages are the kit's own option and never reach QWizard (which
// would initialise a page once only): with it, a page's first forward entry
// runs once until a restart cleans it up, and Back cleans nothing up; without
// it, Back cleans up the page left and resets its fields, so its first
// forward entry runs again.
//
// Back, restart and the option calls must go through this class (the Back
// button does); QWizard's own back() and restart() are not virtual.
class KitWizard : public QWizard
{
    Q_OBJECT

public:
    explicit KitWizard(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KitWizard() override;

    // IndependentPages is kept here; every other option goes to QWizard.
    void setOption(WizardOption option, bool on = true);
    bool testOption(WizardOption option) const;
    void setOptions(WizardOptions options);
    WizardOptions options() const;

    // The kit page under id, or null (no page, or not a kit page).
    KitWizardPage* kitPage(int id) const;

public slots:
    // Leaving backward on the page shown, then Qt's Back (with the page's
    // clean-up unless pages are independent), then arriving back on the page
    // Back returned to, unless a hook moved the wizard on meanwhile.
    void back();
    // Cleans up every page visited (also those left backward), then shows
    // the start page.
    void restart();

protected:
    // The current page's validation; when it accepts, leaving forward on
    // that page. A hook that moved the wizard itself (a restart) ends the
    // move: false, so Next does not move it again.
    bool validateCurrentPage() override;
    // Called by QWizard on Back (the page left) and on restart and Cancel
    // (every page of the history).
    void cleanupPage(int id) override;
    // Cancel cleans up every page visited, as a restart does.
    void done(int result) override;

private:
    // Pages entered and left backward keep their state with independent
    // pages; QWizard does not know them, so a restart cleans them up here.
    void cleanUpPagesLeftBehind();

    bool m_bIndependentPages = false;
    // The page Back is leaving, while QWizard cleans it up.
    QWizardPage* m_pPageLeftBack = nullptr;
    // Counts page changes, so a move can tell that a hook made another.
    quint64 m_nPageChanges = 0;
};
