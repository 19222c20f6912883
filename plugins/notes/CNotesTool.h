#pragma once

#include "CPrintPageLayout.h"
#include "CToolControl.h"
#include "NoteData.h"

#include <QFont>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <memory>

class NotesHeader;
class NotesListView;
class QScrollArea;
class QToolButton;

// Class id of the Notes Manager tool.
inline constexpr GUID CLSID_NotesTool = {0x57AA4642, 0xB7B1, 0x4F3B, {0x9F, 0xFF, 0x09, 0xA6, 0x6B, 0x16, 0xBA, 0xD9}};

// The Notes Manager window: the notes of the store as a list (receiver, the
// first lines of the text, date), with commands to write, edit, print and
// delete notes, and the notes report.
class CNotesTool : public CToolControl
{
    Q_OBJECT

public:
    explicit CNotesTool(QWidget* parent = nullptr);
    ~CNotesTool() override;

    // What the header and the rows draw with.
    const QFont& PlainFont() const { return m_plainFont; }
    const QFont& NotesFont() const { return m_notesFont; }
    const QFont& BoldFont() const { return m_boldFont; }
    int HeaderHeight() const { return m_nHeaderHeight; }
    const QRect& ReceiverColumn() const { return m_rcReceiver; }
    const QRect& NotesColumn() const { return m_rcNotes; }
    const QRect& DateColumn() const { return m_rcDate; }

    NotesListView* List() const { return m_pList; }
    // The first notes tool among the widget and its ancestors, or null.
    static CNotesTool* Enclosing(const QWidget* widget);

    // The report's lines by page (from 0), as the last PreparePrinting laid them out.
    const QMap<int, QStringList>& PageTexts() const { return m_pageTexts; }

    using CComponentControl::PreparePrinting;
    void PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount) override;
    bool PrintPage(QPainter* painter, int page) override;

signals:
    void closed();

public slots:
    void OnSelChangeList();
    void NewNote();
    void EditNote();
    // Prints one note, as given, with the print dialog.
    void PrintNote(NoteData note);
    // The selected notes, or all when none is selected.
    void PrintSelected();
    void DeleteNote();

protected:
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    void ComponentChanged(IZarvoComponent* component) override;
    bool SetOption(int option, int value, int reserved) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class PrintMode
    {
        List,
        SingleNote
    };

    // Brings the list in line with the store, keeping unchanged items.
    void Refresh();
    void UpdateColumns();

    bool m_bEditingAllowed = false;
    PrintMode m_printMode = PrintMode::List;
    NoteData m_printNote;
    QMap<int, QStringList> m_pageTexts;
    std::unique_ptr<CPrintPageLayout> m_pPageLayout;
    QFont m_titlePrintFont;
    QFont m_dataPrintFont;
    int m_nTitleLineHeight = 0;
    int m_nDataLineHeight = 0;
    int m_nTitleRowHeight = 0;

    QFont m_plainFont;
    QFont m_notesFont;
    QFont m_boldFont;
    int m_nHeaderHeight = 0;
    int m_nReceiverColumnWidth = 0;
    int m_nDateColumnWidth = 0;
    int m_nMinNotesWidth = 0;
    QRect m_rcReceiver;
    QRect m_rcNotes;
    QRect m_rcDate;

    QToolButton* m_pNewButton = nullptr;
    QToolButton* m_pEditButton = nullptr;
    QToolButton* m_pPrintButton = nullptr;
    QToolButton* m_pDeleteButton = nullptr;
    NotesHeader* m_pHeader = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    NotesListView* m_pList = nullptr;
};
