#pragma once

#include "CNoteStore.h"
#include "CNotesTool.h"
#include "FakeFramework.h"
#include "GuidText.h"
#include "IZarvoComponent.h"
#include "NotesListView.h"
#include "NotesListViewItem.h"
#include "NotesPlugin.h"
#include "ScriptedPrompt.h"

#include <QDateTime>
#include <QToolButton>

#include <gtest/gtest.h>

// A notes tool that counts how often the store told it about a change.
class CountingNotesTool : public CNotesTool
{
public:
    int m_nChanges = 0;

protected:
    void ComponentChanged(IZarvoComponent* component) override
    {
        ++m_nChanges;
        CNotesTool::ComponentChanged(component);
    }
};

// Every test starts and ends with an empty store and scripts its dialogs; the
// notes plug-in's prototype and tools live in a fake framework.
class NotesTest : public ::testing::Test
{
protected:
    NotesTest()
    {
        CNoteStore::Instance().Clear();
        m_pPrototype = m_plugin.GetPrototypeComponent();
        m_framework.AddComponent(m_pPrototype);
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) -> IZarvoComponent* {
            ++m_nCreated;
            return classId == CLSID_NotesTool && m_bCreateTools ? m_plugin.CreateTool(name, location) : nullptr;
        };
    }
    ~NotesTest() override
    {
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component != m_pPrototype)
                m_framework.RemoveComponent(component);
        CNoteStore::Instance().Clear();
    }

    static NoteData Note(const QString& receiver, const QString& text, qint64 seconds = 1577836800)
    {
        NoteData note;
        note.m_id = CreateRandomGUID();
        note.m_strReceiverName = receiver;
        note.m_strText = text;
        note.m_date = QDateTime::fromSecsSinceEpoch(seconds);
        return note;
    }
    // Adds notes with the texts given, all about "General", a minute apart.
    static QList<NoteData> AddNotes(const QStringList& texts)
    {
        QList<NoteData> notes;
        for (const QString& text : texts) {
            notes.append(Note(QStringLiteral("General"), text, 1577836800 + 60 * notes.size()));
            CNoteStore::Instance().AddOrReplaceNote(notes.last());
        }
        return notes;
    }

    static QToolButton* Button(const QWidget* tool, const QString& text)
    {
        for (QToolButton* button : tool->findChildren<QToolButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // The notes tool the plug-in makes, created and initialized by the framework.
    CNotesTool* OpenTool(bool editingAllowed = true)
    {
        IZarvoComponent* component = m_framework.CreateComponent(CLSID_NotesTool, QStringLiteral("NotesTool"), 1);
        if (!component)
            return nullptr;
        component->SetOption(4, editingAllowed ? 1 : 0, 0);
        auto* tool = qobject_cast<CNotesTool*>(component->GetWidget());
        tool->resize(363, 400);
        tool->show();
        return tool;
    }
    // A counting tool registered with the store as the framework would.
    CountingNotesTool* OpenCountingTool()
    {
        auto* tool = new CountingNotesTool;
        m_framework.AddComponent(tool->GetComponentInterface());
        tool->GetComponentInterface()->Initialize(QStringLiteral("Counting"));
        return tool;
    }

    ScriptedPrompt m_prompt;
    NotesPlugin m_plugin;
    FakeFramework m_framework;
    IZarvoComponent* m_pPrototype = nullptr;
    bool m_bCreateTools = true;
    int m_nCreated = 0;
};
