/*
 * An application-modal dialog asking which way to copy on going live: the scene to the hardware or
 * the hardware to the scene. DoModal runs it through ZarvoPrompt and returns CopySceneToHardware,
 * CopyHardwareToScene, or the reject code from Cancel; Help opens the help page m_nHelpId without
 * closing it.
 */
#include "GoingLiveDialog.h"

#include "ZarvoHelpClient.h"
#include "ZarvoPrompt.h"

#include <algorithm>

COnlineDlg::COnlineDlg(QWidget* parent)
    : QDialog(parent)
    , m_nHelpId(506)
{
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("COnlineDlg"));
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());

    // The three choices stand as one column of equal buttons.
    QPushButton* const choices[] = {sceneToHardwarePB, hardwareToScenePB, cancelPB};
    // The widest size hint of the three becomes each button's minimum width, so they line up as
    // equals whatever their captions.
    int width = 0;
    for (const QPushButton* button : choices)
        width = std::max(width, button->sizeHint().width());
    for (QPushButton* button : choices) {
        button->setMinimumWidth(width);
        button->setMinimumHeight(button->sizeHint().height());
    }

    connect(sceneToHardwarePB, &QPushButton::clicked, this, &COnlineDlg::OnYes);
    connect(hardwareToScenePB, &QPushButton::clicked, this, &COnlineDlg::OnNo);
    connect(cancelPB, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpPB, &QPushButton::clicked, this, &COnlineDlg::OnClickedButtonHelp);
}

int COnlineDlg::DoModal()
{
    // The result is the code passed to done or reject by the button handlers below.
    return ZarvoPrompt::Instance().ExecDialog(this);
}

void COnlineDlg::OnYes()
{
    done(CopySceneToHardware);
}

void COnlineDlg::OnNo()
{
    done(CopyHardwareToScene);
}

void COnlineDlg::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(m_nHelpId);
}
