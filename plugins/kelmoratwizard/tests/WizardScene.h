#pragma once

#include "CoordinationScene.h"
#include "FakeComponents.h"
#include "InterfaceIds.h"
#include "KelmoratPages.h"
#include "KelmoratWizard.h"
#include "ScriptedPrompt.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

// A coordination scene with the coordination wizard over it. The wizard reads
// the engine data shipped with the program; every box it shows is answered
// by the scripted prompt.
class WizardScene : public CoordinationScene
{
protected:
    WizardScene()
        : m_calvexChannel(nullptr, IID_ICalvexChannel)
    {
        m_framework.m_strCompatibilityDirectory = QStringLiteral(ZARVO_BIN_DIR "/Compatibility");
    }
    ~WizardScene() override
    {
        // Before the scene's tools go.
        m_wizard.reset();
    }

    // Live, with a networked receiver channel in the scene: the mode page
    // offers every mode.
    void GoLiveWithReceiverChannel()
    {
        m_framework.m_bLive = true;
        FakeChannelTool* tool = AddTool();
        m_calvexChannel.m_pOwner = tool->GetComponentInterface();
        tool->Provide(IID_ICalvexChannel, &m_calvexChannel);
    }

    // Built on the first call, with the scene as it is then.
    KelmoratWizard* Wizard()
    {
        if (!m_wizard)
            m_wizard = std::make_unique<KelmoratWizard>(&m_framework);
        return m_wizard.get();
    }
    KelmoratCore* Model() { return Wizard()->model(); }

    // Shown on its start page.
    KelmoratWizard* OpenWizard()
    {
        KelmoratWizard* wizard = Wizard();
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
        return wizard;
    }

    QRadioButton* ModeButton(const char* name)
    {
        return Wizard()->findChild<QRadioButton*>(QString::fromLatin1(name));
    }
    void ClickNext() { QTest::mouseClick(Wizard()->button(QWizard::NextButton), Qt::LeftButton); }
    void ClickBack() { QTest::mouseClick(Wizard()->button(QWizard::BackButton), Qt::LeftButton); }
    // A receiver channel that can scan right now (live mode lists it).
    FakeScanner* AddLiveScanner(const QString& series, const QString& band, const QString& receiver,
                                bool selected, FakeChannelTool* tool = nullptr)
    {
        FakeScanner* scanner = AddScanner(series, band, receiver, {0.025f}, tool);
        scanner->m_nUsableOffline = 0;
        scanner->m_bSelected = selected;
        return scanner;
    }

    ScriptedPrompt m_prompt;
    FakeInterface m_calvexChannel;
    std::unique_ptr<KelmoratWizard> m_wizard;
};
