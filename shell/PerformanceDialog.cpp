/*
 * Edits the stored software timer multiplier. EditPerformanceSettings reads the setting into the
 * dialog's public fields, exec copies them onto the controls and runs the dialog through the
 * prompt service, and OnOK copies them back. Only an accepted dialog is written. A stored 1 means
 * automatic; any other value is the multiplier itself.
 */
#include "PerformanceDialog.h"

#include "ZarvoPrompt.h"

#include <QSettings>

namespace
{
const QString kMultiplierKey = QStringLiteral("Auto Software Timer Multiplier");
}

CPerformanceDlg::CPerformanceDlg(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowModality(Qt::ApplicationModal);
    setupUi(this);
    // The automatic check box stays hidden, so OnOK reads back the state that exec set from
    // m_bAutomatic.
    m_wndCheckAuto->hide();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());
}

void CPerformanceDlg::EditPerformanceSettings(QWidget* parent)
{
    CPerformanceDlg dialog(parent);
    QSettings settings;
    // A missing setting reads as 100, and text that is not a number reads as 0.
    const int value = settings.value(kMultiplierKey, QStringLiteral("100")).toString().toInt();
    dialog.m_bAutomatic = value == 1;
    dialog.m_nMultiplier = value;
    if (dialog.exec() != 1)
        return;
    // This first writes 1 or 0; a manual choice then replaces that with the slider's value, for
    // example 250.
    settings.setValue(kMultiplierKey, dialog.m_bAutomatic ? QStringLiteral("1") : QStringLiteral("0"));
    if (!dialog.m_bAutomatic)
        settings.setValue(kMultiplierKey, dialog.m_nMultiplier);
}

int CPerformanceDlg::exec()
{
    // The prompt service runs the modal loop through exec() again.
    if (m_bInModalLoop)
        return QDialog::exec();

    m_wndCheckAuto->setChecked(m_bAutomatic);
    // setValue clamps into 20..1000, so an automatic value of 1 shows as 20.
    m_wndSlider->setRange(20, 1000);
    m_wndSlider->setTickInterval(100);
    m_wndSlider->setValue(m_nMultiplier);
    m_wndSlider->setEnabled(!m_bAutomatic);
    // UniqueConnection keeps a repeated exec from connecting the slots twice.
    connect(m_wndCheckAuto, &QCheckBox::clicked, this, &CPerformanceDlg::OnClickedCheckAuto, Qt::UniqueConnection);
    connect(m_btnOK, &QPushButton::clicked, this, &CPerformanceDlg::OnOK, Qt::UniqueConnection);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject, Qt::UniqueConnection);

    // The flag is set only around the prompt service's call, so that call's inner exec goes
    // straight to QDialog::exec without copying the fields again.
    m_bInModalLoop = true;
    const int result = ZarvoPrompt::Instance().ExecDialog(this);
    m_bInModalLoop = false;
    return result;
}

void CPerformanceDlg::OnClickedCheckAuto()
{
    m_bAutomatic = m_wndCheckAuto->isChecked();
    m_wndSlider->setEnabled(!m_bAutomatic);
}

void CPerformanceDlg::OnOK()
{
    m_bAutomatic = m_wndCheckAuto->isChecked();
    m_nMultiplier = m_wndSlider->value();
    accept();
}
