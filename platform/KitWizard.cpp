/*
 * Extends QWizard so that page hooks run in a fixed order, and keeps the independent-pages option
 * for itself. Back, validation and cleanup each record the current page and a count of page
 * changes before calling a hook. If the hook moved the wizard, the move in progress stops. While
 * QWizard's back() runs, the page being left is remembered, so cleanupPage can skip it under
 * independent pages. A restart or Cancel later cleans up pages skipped this way.
 */
#include "KitWizard.h"

#include "KitWizardPage.h"

#include <QAbstractButton>

KitWizard::KitWizard(QWidget* parent, Qt::WindowFlags flags)
    : QWizard(parent, flags)
{
    // QWizard wires its Back button to its own back(), which no hook sees.
    QAbstractButton* backButton = button(QWizard::BackButton);
    // Drops the button's existing connections to this wizard, so a click reaches only
    // KitWizard::back.
    disconnect(backButton, &QAbstractButton::clicked, this, nullptr);
    connect(backButton, &QAbstractButton::clicked, this, &KitWizard::back);
    // Also counts changes that a hook causes in the middle of a call, which is how back() and
    // validateCurrentPage detect them.
    connect(this, &QWizard::currentIdChanged, this, [this] { ++m_nPageChanges; });
}

KitWizard::~KitWizard() = default;

void KitWizard::setOption(WizardOption option, bool on)
{
    if (option == QWizard::IndependentPages)
        m_bIndependentPages = on;
    else
        QWizard::setOption(option, on);
}

bool KitWizard::testOption(WizardOption option) const
{
    if (option == QWizard::IndependentPages)
        return m_bIndependentPages;
    return QWizard::testOption(option);
}

void KitWizard::setOptions(WizardOptions options)
{
    m_bIndependentPages = options.testFlag(QWizard::IndependentPages);
    // The bit is stripped so that QWizard never applies its own initialise-once behaviour.
    QWizard::setOptions(options & ~WizardOptions(QWizard::IndependentPages));
}

QWizard::WizardOptions KitWizard::options() const
{
    WizardOptions all = QWizard::options();
    all.setFlag(QWizard::IndependentPages, m_bIndependentPages);
    return all;
}

KitWizardPage* KitWizard::kitPage(int id) const
{
    return qobject_cast<KitWizardPage*>(page(id));
}

void KitWizard::back()
{
    if (visitedIds().size() < 2)
        return;
    QWizardPage* left = currentPage();
    const quint64 changes = m_nPageChanges;
    if (auto* page = qobject_cast<KitWizardPage*>(left))
        page->leavingBackward();
    // leavingBackward already moved the wizard itself, so QWizard's Back must not move it again.
    if (currentPage() != left || m_nPageChanges != changes)
        return;

    // Saved and restored so that a nested back(), started by a hook during QWizard::back, does not
    // overwrite the outer page.
    QWizardPage* outer = m_pPageLeftBack;
    m_pPageLeftBack = left;
    QWizard::back();
    // One change means Back landed where it aimed. If a hook went back again, the count is changes
    // + 2: the page passed through gets no arrivingBack, and the nested back() delivers the hook
    // instead.
    m_pPageLeftBack = outer;

    // A page whose arrival moved the wizard on (the scan page goes back once
    // more) was not really arrived at.
    if (m_nPageChanges == changes + 1)
        if (KitWizardPage* page = kitPage(currentId()))
            page->arrivingBack();
}

void KitWizard::restart()
{
    // Must run before QWizard::restart empties the history, because the history tells which
    // entered pages QWizard will not clean up itself.
    cleanUpPagesLeftBehind();
    QWizard::restart();
}

bool KitWizard::validateCurrentPage()
{
    // Taken first: a hook may restart the wizard.
    QWizardPage* left = currentPage();
    const quint64 changes = m_nPageChanges;
    if (!QWizard::validateCurrentPage())
        return false;
    if (auto* page = qobject_cast<KitWizardPage*>(left))
        page->leavingForward();
    // A validatePage or leavingForward that restarts leaves page 0 current and raises the count,
    // so the answer is false and Next does not advance.
    return currentPage() == left && m_nPageChanges == changes;
}

void KitWizard::cleanupPage(int id)
{
    QWizardPage* cleaned = page(id);
    if (!cleaned)
        return; // a page being removed
    // Only Back's cleanup is skipped. Restart and Cancel arrive here with m_pPageLeftBack null and
    // clean up normally.
    if (cleaned == m_pPageLeftBack) {
        m_pPageLeftBack = nullptr;
        if (m_bIndependentPages)
            return;
    }
    QWizard::cleanupPage(id);
}

void KitWizard::done(int result)
{
    // An accepted finish keeps every page's state.
    if (result == QDialog::Rejected)
        cleanUpPagesLeftBehind();
    QWizard::done(result);
}

void KitWizard::cleanUpPagesLeftBehind()
{
    const QList<int> history = visitedIds();
    for (int id : pageIds()) {
        KitWizardPage* page = kitPage(id);
        // Calls QWizard::cleanupPage directly, bypassing the independent-pages check. Pages still
        // in the history are left for QWizard to clean up.
        if (page && page->wasEntered() && !history.contains(id))
            QWizard::cleanupPage(id);
    }
}
