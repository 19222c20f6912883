/*
 * Builds the network dialog in code. One group shows the store's MAC and current addresses
 * read-only; another has DHCP and Manual radios over three masked address edits. InitDialog, run
 * by the constructor, sets the radios from the stored IP mode. OnClickedRadio fills and enables
 * the edits only in manual mode, refilling them from the store on each switch. OnOK stores the
 * chosen mode first and, in manual mode, stores the three addresses only after all of them pass
 * the full-address check.
 */
#include "CIPAddressDlg.h"

#include "CCalvexPropertyStore.h"
#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace
{
constexpr int ModeManual = 1;
// These are the mode codes GetIpMode and SetIpMode use; any other stored code shows neither radio
// checked.
constexpr int ModeDhcp = 3;

// Four parts of one to three digits, each at most 255; leading zeros allowed.
bool IsFullAddress(const QString& text)
{
    static const QRegularExpression address(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])")));
    return address.match(text).hasMatch();
}

QString WithoutBlanks(const QLineEdit* edit)
{
    QString text = edit->text();
    text.remove(QLatin1Char(' '));
    return text;
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* AddressEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    // Each 0 in the mask takes an optional digit, so a part may hold 0-999 or be left short;
    // IsFullAddress settles both at OK.
    edit->setInputMask(QStringLiteral("000.000.000.000"));
    return edit;
}
}

CIPAddressDlg::CIPAddressDlg(CCalvexPropertyStore* store, QWidget* parent)
    : ZarvoModalDialog(parent)
    , m_pStore(store)
{
    setWindowTitle(tr("KT7 Network Settings"));
    SetDeviceDialogLook(false);

    auto* current = new QGroupBox(tr("Current Settings"), this);
    auto* currentGrid = new QGridLayout(current);
    m_wndLabelMacAddress = new QLabel(current);
    m_wndLabelCurrentIpAddress = new QLabel(current);
    m_wndLabelCurrentSubnet = new QLabel(current);
    m_wndLabelCurrentGateway = new QLabel(current);
    const QString currentCaptions[] = {tr("MAC Address:"), tr("IP Address:"), tr("Subnet Mask:"), tr("Gateway:")};
    QLabel* const currentValues[] = {m_wndLabelMacAddress, m_wndLabelCurrentIpAddress, m_wndLabelCurrentSubnet,
                                     m_wndLabelCurrentGateway};
    for (int row = 0; row < 4; ++row) {
        currentGrid->addWidget(Caption(currentCaptions[row], current), row, 0);
        currentGrid->addWidget(currentValues[row], row, 1);
    }

    auto* after = new QGroupBox(tr("Settings After Restart"), this);
    auto* afterGrid = new QGridLayout(after);
    m_wndRadioDhcp = new QRadioButton(tr("Automatic (DHCP)"), after);
    m_wndRadioManual = new QRadioButton(tr("Manual"), after);
    afterGrid->addWidget(m_wndRadioDhcp, 0, 1);
    afterGrid->addWidget(m_wndRadioManual, 0, 2);
    m_wndEditIpAddress = AddressEdit(after);
    m_wndEditSubnet = AddressEdit(after);
    m_wndEditGateway = AddressEdit(after);
    const QString afterCaptions[] = {tr("IP Address:"), tr("Subnet Mask:"), tr("Gateway:")};
    QLineEdit* const edits[] = {m_wndEditIpAddress, m_wndEditSubnet, m_wndEditGateway};
    for (int row = 0; row < 3; ++row) {
        afterGrid->addWidget(Caption(afterCaptions[row], after), row + 1, 0);
        afterGrid->addWidget(edits[row], row + 1, 1, 1, 2);
    }

    okPB = new QPushButton(tr("OK"), this);
    cancelPB = new QPushButton(tr("Cancel"), this);
    helpPB = new QPushButton(tr("Help"), this);
    helpPB->setShortcut(QKeySequence::HelpContents);

    auto* grid = new QGridLayout(this);
    grid->addWidget(current, 0, 0, 1, 4);
    grid->addWidget(after, 1, 0, 1, 4);
    grid->addWidget(okPB, 2, 1);
    grid->addWidget(cancelPB, 2, 2);
    grid->addWidget(helpPB, 2, 3);

    connect(m_wndRadioDhcp, &QRadioButton::toggled, this, &CIPAddressDlg::OnClickedRadio);
    connect(m_wndRadioManual, &QRadioButton::toggled, this, &CIPAddressDlg::OnClickedRadio);
    connect(okPB, &QPushButton::clicked, this, &CIPAddressDlg::OnOK);
    connect(cancelPB, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPB, &QPushButton::clicked, this, &CIPAddressDlg::OnClickedButtonHelp);

    // Runs only once every label, radio and edit exists, since InitDialog uses all of them.
    InitDialog();
}

void CIPAddressDlg::InitDialog()
{
    m_wndLabelMacAddress->setText(m_pStore->GetMacAddr());
    m_wndLabelCurrentIpAddress->setText(m_pStore->GetCurrentIpAddr());
    m_wndLabelCurrentSubnet->setText(m_pStore->GetCurrentSubnet());
    m_wndLabelCurrentGateway->setText(m_pStore->GetCurrentGateway());

    const int mode = m_pStore->GetIpMode();
    if (mode == ModeDhcp) {
        m_wndRadioDhcp->setChecked(true);
    } else if (mode == ModeManual) {
        m_wndRadioManual->setChecked(true);
    } else {
        // Exclusive buttons cannot be unchecked one by one.
        for (QRadioButton* radio : {m_wndRadioDhcp, m_wndRadioManual}) {
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
    }
    // Called directly because no toggled signal fires when neither radio is checked, and the edits
    // must still be cleared and disabled.
    OnClickedRadio();
}

void CIPAddressDlg::OnClickedRadio()
{
    // Both radios' toggled signals land here, so one click runs this twice. Each run depends only
    // on the Manual radio, so both give the same result. Switching to DHCP and back discards typed
    // addresses and reloads the stored ones.
    const bool manual = m_wndRadioManual->isChecked();
    m_wndEditIpAddress->setText(manual ? m_pStore->GetIpAddr() : QString());
    m_wndEditSubnet->setText(manual ? m_pStore->GetSubnet() : QString());
    m_wndEditGateway->setText(manual ? m_pStore->GetGateway() : QString());
    for (QLineEdit* edit : {m_wndEditIpAddress, m_wndEditSubnet, m_wndEditGateway})
        edit->setEnabled(manual);
}

void CIPAddressDlg::OnOK()
{
    // The mode is -1 when neither radio is checked.
    const int mode = m_wndRadioManual->isChecked() ? ModeManual : m_wndRadioDhcp->isChecked() ? ModeDhcp : -1;
    // Kept in the copy even when an address below is refused.
    if (mode != m_pStore->GetIpMode())
        m_pStore->SetIpMode(mode);
    // For DHCP or no mode, the edits are not checked and the stored addresses stay as they were.
    if (mode != ModeManual) {
        accept();
        return;
    }
    const QString texts[] = {WithoutBlanks(m_wndEditIpAddress), WithoutBlanks(m_wndEditSubnet),
                             WithoutBlanks(m_wndEditGateway)};
    const QString refusals[] = {tr("The IP Address must be fully specified."),
                                tr("The Subnet Mask must be fully specified."),
                                tr("The Gateway must be fully specified.")};
    for (int i = 0; i < 3; ++i) {
        // The first failing address is reported, and the dialog stays open with none of the
        // addresses stored.
        if (!IsFullAddress(texts[i])) {
            ZarvoPrompt::Critical(this, windowTitle(), refusals[i]);
            return;
        }
    }
    // Reached only when all three passed, so this dialog never stores a partial address set.
    m_pStore->SetIpAddr(texts[0]);
    m_pStore->SetSubnet(texts[1]);
    m_pStore->SetGateway(texts[2]);
    accept();
}

void CIPAddressDlg::OnClickedButtonSaveAndRestart()
{
    // Runs the same checks and storing as OK, including accepting on success.
    OnOK();
}

void CIPAddressDlg::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopic);
}
