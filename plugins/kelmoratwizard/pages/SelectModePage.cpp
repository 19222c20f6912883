/*
 * First page: five mode radio buttons, each registered as a wizard field under its object name,
 * and any click pushes the resulting mode to the model. selectedMode returns the mode of the first
 * checked field in a fixed order. It returns Analysis when none is checked or the page has no
 * wizard. On entry, the receiver-dependent modes may be enabled before the mode is pushed.
 */
#include "SelectModePage.h"

#include "CKelmoratWizardPrototype.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "KelmoratCore.h"
#include "KelmoratPages.h"
#include "ui_SelectModePage.h"

SelectModePage::SelectModePage(KelmoratCore* core, QWidget* parent)
    : KitWizardPage(parent)
    , m_ui(std::make_unique<Ui::SelectModePage>())
    , core(core)
{
    m_ui->setupUi(this);
    setTitle(tr("Vantrel Frequency Compatibility"));
    setSubTitle(tr("Select one of the following five options. Click Next to proceed."));
    for (QRadioButton* button : {m_ui->singleChannelRB, m_ui->singleBandRB, m_ui->analysisModeRB,
                                 m_ui->synthesisModeRB, m_ui->backupModeRB}) {
        // selectedMode looks fields up by these object names, so its strings must match the names
        // set in the form.
        registerField(button->objectName(), button);
        connect(button, &QAbstractButton::clicked, this, &SelectModePage::setMode);
    }
}

SelectModePage::~SelectModePage() = default;

int SelectModePage::selectedMode() const
{
    static const struct
    {
        const char* field;
        KelmoratCore::Mode mode;
    } order[] = {{"singleChannelRB", KelmoratCore::SingleChannel},
                 {"singleBandRB", KelmoratCore::SingleBandGroup},
                 {"backupModeRB", KelmoratCore::Backup},
                 {"analysisModeRB", KelmoratCore::Analysis},
                 {"synthesisModeRB", KelmoratCore::Synthesis}};
    if (wizard())
        for (const auto& entry : order)
            if (field(QString::fromLatin1(entry.field)).toBool())
                return entry.mode;
    return KelmoratCore::Analysis;
}

void SelectModePage::setMode()
{
    core->setMode(KelmoratCore::Mode(selectedMode()));
}

void SelectModePage::pageEntry()
{
    // setChecked emits no clicked signal, so the mode is pushed by hand after offerReceiverModes
    // may have checked single channel.
    offerReceiverModes();
    setMode();
    SetCurrentPageHelpId(531);
}

void SelectModePage::offerReceiverModes()
{
    CKelmoratWizardPrototype* prototype = CKelmoratWizardPrototype::instance();
    if (!prototype || !prototype->IsLive())
        return;
    IZarvoFramework* framework = prototype->GetFramework();
    if (!framework)
        return;
    if (framework->GetComponents(IID_ICalvexChannel, 1).isEmpty()
        && framework->GetConnectionCandidates(IID_IW6Channel, 1).isEmpty())
        return;
    // Once offered they stay, also when the receivers go later.
    m_ui->singleChannelRB->setEnabled(true);
    m_ui->singleBandRB->setEnabled(true);
    m_ui->backupModeRB->setEnabled(true);
    // Each entry with receivers found checks single channel again, which replaces an earlier
    // choice.
    m_ui->singleChannelRB->setChecked(true);
}
