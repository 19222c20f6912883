#include "KitWizardPage.h"

#include "KitWizard.h"

KitWizardPage::KitWizardPage(QWidget* parent)
    : QWizardPage(parent)
{
}

KitWizardPage::~KitWizardPage() = default;

KitWizard* KitWizardPage::kitWizard() const
{
    return qobject_cast<KitWizard*>(wizard());
}

void KitWizardPage::initializePage()
{
    if (!m_bEntered) {
        m_bEntered = true;
        firstForwardEntry();
    }
    pageEntry();
}

void KitWizardPage::cleanupPage()
{
    m_bEntered = false;
    pageCleanup();
    // Qt's part: the page's fields go back to their first values.
    QWizardPage::cleanupPage();
}
