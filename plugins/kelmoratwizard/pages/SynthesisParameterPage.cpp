/*
 * Sets up the parameter form and registers its three spin boxes as wizard fields; entering the
 * page focuses the results box.
 */
#include "SynthesisParameterPage.h"

#include "KelmoratPages.h"
#include "ui_SynthesisParameterPage.h"

SynthesisParameterPage::SynthesisParameterPage(QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::SynthesisParameterPage>())
{
    m_ui->setupUi(this);
    setTitle(tr("Synthesis Parameters"));
    setSubTitle(tr("Enter synthesis parameters. Click the Next button to start synthesizing frequencies."));
    // The field names are the boxes' object names, so renaming a box in the form also renames its
    // field.
    for (QSpinBox* box : {m_ui->nResultsSB, m_ui->nExperimentsSB, m_ui->randomSeedSB})
        registerField(box->objectName(), box);
}

SynthesisParameterPage::~SynthesisParameterPage() = default;

void SynthesisParameterPage::pageEntry()
{
    SetCurrentPageHelpId(533);
    m_ui->nResultsSB->setFocus();
}
