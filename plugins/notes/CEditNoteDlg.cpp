/*
 * Edits one note in a modal dialog made of a receiver box, a text box limited to MaxNoteLength,
 * and Print, Save and Close buttons. The constructor builds the widgets and connects them, then
 * InitDialog fills them. For a non-null id it loads the stored note with that id; for a null id it
 * lists the framework's tunable receivers plus a final "General" entry. Print and Save first copy
 * the controls into m_note through ReadControls. Save then hands the note to the shared
 * CNoteStore, which tells every open notes tool.
 */
#include "CEditNoteDlg.h"

#include "CNoteStore.h"
#include "CNotesTool.h"
#include "GuidText.h"
#include "ITunable.h"
#include "IZarvoComponent.h"
#include "IZarvoFramework.h"
#include "InterfaceIds.h"
#include "NotesTextEdit.h"
#include "ZarvoClock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int MaxNoteLength = 400;

// Now, to the second, as notes keep their time.
QDateTime Now()
{
    // Whole seconds because the scene form stores only seconds. Integer division drops the
    // milliseconds (for example 12345678999 ms gives 12345678 s), so a note keeps the same time
    // after it is saved and loaded again.
    return QDateTime::fromSecsSinceEpoch(ZarvoClock::Current()->UtcMsSinceEpoch() / 1000);
}
}

CEditNoteDlg::CEditNoteDlg(CNotesTool* tool, GUID id, QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint)
    , m_pTool(tool)
    , m_id(id)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parentWidget())
        setWindowIcon(parentWidget()->windowIcon());

    auto* grid = new QGridLayout(this);
    m_pReceivers = new QComboBox(this);
    m_pText = new NotesTextEdit(this);
    m_pPrint = new QPushButton(tr("Print"), this);
    m_pSave = new QPushButton(tr("Save"), this);
    m_pClose = new QPushButton(tr("Close"), this);
    grid->addWidget(new QLabel(tr("Receiver:"), this), 0, 0);
    grid->addWidget(m_pReceivers, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Note:"), this), 1, 0);
    grid->addWidget(m_pText, 1, 1, 2, 4);
    grid->addWidget(m_pPrint, 3, 2);
    grid->addWidget(m_pSave, 3, 3);
    grid->addWidget(m_pClose, 3, 4);
    grid->setRowStretch(2, 1);

    connect(m_pPrint, &QPushButton::clicked, this, &CEditNoteDlg::OnButtonPrint);
    connect(m_pSave, &QPushButton::clicked, this, &CEditNoteDlg::OnButtonSave);
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pText, &QTextEdit::textChanged, this, &CEditNoteDlg::OnEditChange);

    InitDialog();
}

void CEditNoteDlg::InitDialog()
{
    const GUID none{};
    // An all-zero id means a new note. Any other id edits the stored note, whose receiver becomes
    // the box's only entry, so the box ends up disabled.
    if (m_id != none) {
        if (CNoteStore::Instance().FindNote(m_id, &m_note))
            m_pReceivers->addItem(m_note.m_strReceiverName);
        setWindowTitle(tr("Edit Note"));
    } else {
        IZarvoFramework* framework = m_pTool ? m_pTool->GetFramework() : nullptr;
        // Without a tool or a framework the candidate list is empty, and the box holds only
        // "General".
        const QList<CConnectionCandidate> candidates =
            framework ? framework->GetConnectionCandidates(IID_ITunable, 1) : QList<CConnectionCandidate>();
        for (const CConnectionCandidate& candidate : candidates)
            m_pReceivers->addItem(candidate.m_strName);

        // The receiver selected in the Device Manager, if any, is the one written about.
        int selected = -1;
        // The loop stops at the first candidate whose tunable reports itself selected. A candidate
        // with no component, or one that gives no interface, is skipped.
        for (int i = 0; i < candidates.size() && selected < 0; ++i) {
            IZarvoComponent* component = candidates.at(i).m_pComponent;
            IZarvoInterface* object =
                component ? component->Connect(nullptr, IID_ITunable, candidates.at(i).m_strHint) : nullptr;
            if (!object)
                continue;
            if (auto* tunable = dynamic_cast<ITunable*>(object); tunable && tunable->IsSelected())
                selected = i;
            // Drops the count on the connected object once its state has been read, whether or not
            // it turned out to be a tunable.
            --object->m_nRefCount;
        }
        m_pReceivers->addItem(tr("General"));
        // "General" is the fallback: with candidates A and B and neither selected, the items are
        // A, B, General, and index 2 is chosen.
        m_pReceivers->setCurrentIndex(selected >= 0 ? selected : m_pReceivers->count() - 1);

        m_note.m_id = CreateRandomGUID();
        m_note.m_date = Now();
        // Read from the box now so that WorkingNote reports a receiver before any button is
        // pressed.
        m_note.m_strReceiverName = m_pReceivers->currentText();
        setWindowTitle(tr("New Note"));
    }
    // A single entry leaves nothing to choose.
    m_pReceivers->setEnabled(m_pReceivers->count() > 1);

    m_pText->setPlainText(m_note.m_strText);
    m_pText->SetMaxLength(MaxNoteLength);
    OnEditChange();
    m_pText->setFocus();
}

void CEditNoteDlg::OnEditChange()
{
    // Print and Save both need text, so a note with no characters can be neither stored nor
    // printed from here.
    const bool hasText = !m_pText->toPlainText().isEmpty();
    m_pPrint->setEnabled(hasText);
    m_pSave->setEnabled(hasText);
}

void CEditNoteDlg::ReadControls()
{
    m_note.m_strReceiverName = m_pReceivers->currentText();
    m_note.m_strText = m_pText->toPlainText();
}

void CEditNoteDlg::OnButtonPrint()
{
    // The controls are read first so the printout shows the receiver and text as they are on
    // screen, even when unsaved.
    ReadControls();
    if (m_pTool)
        m_pTool->PrintNote(m_note);
}

void CEditNoteDlg::OnButtonSave()
{
    ReadControls();
    CNoteStore::Instance().AddOrReplaceNote(m_note);
    if (IZarvoFramework* framework = m_pTool ? m_pTool->GetFramework() : nullptr)
        framework->SetModified(true);

    const GUID none{};
    // An existing note closes the dialog once saved, while a new note keeps the dialog open for
    // the next one.
    if (m_id != none) {
        accept();
        return;
    }
    StartNewNote();
}

void CEditNoteDlg::StartNewNote()
{
    // A fresh id makes the next Save append a new note instead of overwriting the one just stored.
    // The receiver choice stays as it was.
    m_note.m_id = CreateRandomGUID();
    m_note.m_date = Now();
    m_note.m_strText.clear();
    m_pText->clear();
    OnEditChange();
}
