#pragma once

#include "GUID.h"
#include "NoteData.h"

#include <QDialog>

class CNotesTool;
class NotesTextEdit;
class QComboBox;
class QPushButton;

// Writes a new note (opened with a null id; Save stores it and starts the
// next one on the same receiver) or edits an existing one (its receiver fixed;
// Save stores it and closes).
class CEditNoteDlg : public QDialog
{
    Q_OBJECT

public:
    CEditNoteDlg(CNotesTool* tool, GUID id, QWidget* parent = nullptr);

    // The note as the dialog holds it, for tests.
    const NoteData& WorkingNote() const { return m_note; }
    QComboBox* ReceiverBox() const { return m_pReceivers; }
    NotesTextEdit* TextBox() const { return m_pText; }
    QPushButton* PrintButton() const { return m_pPrint; }
    QPushButton* SaveButton() const { return m_pSave; }
    QPushButton* CloseButton() const { return m_pClose; }

private slots:
    void OnButtonPrint();
    void OnButtonSave();
    void OnEditChange();

private:
    void InitDialog();
    void ReadControls();
    void StartNewNote();

    CNotesTool* m_pTool;
    NoteData m_note;
    GUID m_id;
    QComboBox* m_pReceivers = nullptr;
    NotesTextEdit* m_pText = nullptr;
    QPushButton* m_pPrint = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pClose = nullptr;
};
