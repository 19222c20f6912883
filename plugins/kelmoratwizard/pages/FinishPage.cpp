/*
 * Sets the last page's title and text, and on each entry sets a help id that depends on whether
 * the core is in Synthesis mode.
 */
#include "FinishPage.h"

#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "ui_FinishPage.h"

FinishPage::FinishPage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::FinishPage>())
    , core(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Vantrel Frequency Compatibility"));
    setSubTitle(QStringLiteral(" "));
    // The form names the button "Done"; the wizard's button says Finish.
    m_ui->label->setText(m_ui->label->text().replace(QStringLiteral(" Done "), QStringLiteral(" Finish ")));
}

FinishPage::~FinishPage() = default;

void FinishPage::pageEntry()
{
    SetCurrentPageHelpId(core->mode() == KelmoratCore::Synthesis ? 537 : 800);
}
