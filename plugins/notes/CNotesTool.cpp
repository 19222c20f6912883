/*
 * Shows the shared CNoteStore's notes as a list under a header, with a row of New, Edit, Print and
 * Delete buttons, and prints them. Initialize registers the tool with the store and fills the
 * list. After that, each store change arrives as ComponentChanged, and Refresh brings the list in
 * line; Shutdown or the destructor unregisters the tool. Edit and Delete act only while the
 * editing permission, set through SetOption, is on. Printing has two steps: PreparePrinting lays
 * the chosen notes out into pages of tagged lines held in m_pageTexts, and PrintPage draws one
 * such page using the layout kept from that step.
 */
#include "CNotesTool.h"

#include "CEditNoteDlg.h"
#include "CNoteStore.h"
#include "IZarvoFramework.h"
#include "NotesHeader.h"
#include "NotesListView.h"
#include "ZarvoPrompt.h"
#include "ZarvoVersion.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <set>

// The button pictures live in the plug-in library's resources, which a static
// library has to register itself (outside any namespace).
static void InitResources()
{
    // The static's initializer runs only once, so the resources are registered on the first call
    // no matter how many tools are built.
    static const bool done = [] {
        Q_INIT_RESOURCE(Notes);
        return true;
    }();
    Q_UNUSED(done);
}

namespace
{
// Options of IZarvoComponent::SetOption the tool reacts to.
constexpr int OptionFocusNewNote = 2;
constexpr int OptionEditing = 4;

const QString TitleTag = QStringLiteral("<Title>");
const QString DataTag = QStringLiteral("<Data>");

QFont PointFont(int pointSize, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

// The screen-to-printer scale as a whole number, as the report measures with;
// a printer coarser than the screen keeps its real scale, never 0.
double WholeScale(double scale)
{
    // For example, 2.7 becomes 2 and 0.5 stays 0.5. Zero or a negative scale becomes 1, so the
    // later division in PreparePrinting never divides by zero.
    if (scale >= 1.0)
        return double(int(scale));
    return scale > 0.0 ? scale : 1.0;
}

QToolButton* CommandButton(const QString& text, const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}
}

CNotesTool::CNotesTool(QWidget* parent)
    : CToolControl(parent)
    , m_plainFont(PointFont(10))
    , m_notesFont(tr("Tahoma"), 10)
    , m_boldFont(PointFont(10, QFont::Bold))
{
    m_strDisplayName = tr("Notes Manager");
    m_description.m_strDisplayName = m_strDisplayName;
    m_description.m_classId = CLSID_NotesTool;
    m_description.m_strBuildDate = QStringLiteral("Dec  3 2007");
    const ZarvoVersion version;
    m_description.m_version[0] = 5;
    m_description.m_version[1] = 0;
    m_description.m_version[2] = version.GetPart(2);
    m_description.m_version[3] = version.GetPart(3);
    m_description.m_nSortOrder = 310;
    m_description.m_nHelpTopic = 705;
    m_description.m_nSizeHintWidth = 363;
    m_description.m_nSizeHintHeight = 400;
    m_description.m_nMinWidth = 100;
    m_description.m_nMinHeight = 100;
    m_description.m_nMaxWidth = 400;
    m_description.m_nMaxHeight = 800;
    const quint8 flags[] = {1, 1, 1, 1, 0, 1};
    std::copy(std::begin(flags), std::end(flags), m_description.m_windowFlags);
    m_description.m_placement[CComponentDescription::PlacementLocation] = 1;
    m_description.m_placement[CComponentDescription::PlacementAllowedAreas] = 19;
    m_description.m_placement[CComponentDescription::PlacementInitialArea] = 1;

    // For example, a font 16 pixels high gives a header 24 pixels high.
    m_nHeaderHeight = qRound(1.5 * QFontMetrics(m_plainFont).height());
    m_nReceiverColumnWidth = QFontMetrics(m_boldFont).horizontalAdvance(tr("Receiver Name"));
    const QFontMetrics notesMetrics(m_notesFont);
    // The date column is sized to whichever of the time and date patterns is wider.
    m_nDateColumnWidth =
        std::max(notesMetrics.horizontalAdvance(tr("00:00:00")), notesMetrics.horizontalAdvance(tr("00/00/00")));
    // The width UpdateColumns tries to keep for the notes column: 8 pixels wider than the word
    // "Notes".
    m_nMinNotesWidth = notesMetrics.horizontalAdvance(tr("Notes")) + 8;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    InitResources();
    m_pNewButton = CommandButton(tr("New Note"), QStringLiteral(":/Images/Resources/new.png"), this);
    m_pEditButton = CommandButton(tr("Edit Note"), QStringLiteral(":/Images/Resources/edit.png"), this);
    m_pPrintButton = CommandButton(tr("Print Note"), QStringLiteral(":/Images/Resources/print.png"), this);
    m_pDeleteButton = CommandButton(tr("Delete"), QStringLiteral(":/Images/Resources/delete.png"), this);
    m_pDeleteButton->setMinimumWidth(m_pNewButton->sizeHint().width());
    grid->addWidget(m_pNewButton, 0, 0);
    grid->addWidget(m_pEditButton, 0, 1);
    grid->addWidget(m_pPrintButton, 0, 2);
    grid->addWidget(m_pDeleteButton, 0, 3);
    grid->setColumnStretch(4, 1);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_pHeader = new NotesHeader(this);
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setWidgetResizable(true);
    m_pList = new NotesListView(m_pScrollArea);
    m_pScrollArea->setWidget(m_pList);
    column->addWidget(m_pHeader);
    column->addWidget(m_pScrollArea);
    grid->addLayout(column, 1, 0, 2, 5);

    connect(m_pNewButton, &QToolButton::clicked, this, &CNotesTool::NewNote);
    connect(m_pEditButton, &QToolButton::clicked, this, &CNotesTool::EditNote);
    connect(m_pPrintButton, &QToolButton::clicked, this, &CNotesTool::PrintSelected);
    connect(m_pDeleteButton, &QToolButton::clicked, this, &CNotesTool::DeleteNote);
    connect(m_pList, &NotesListView::selectionChanged, this, &CNotesTool::OnSelChangeList);
    connect(m_pList, &NotesListView::insertPressed, this, &CNotesTool::NewNote);
    // Return and double-click both go through the Edit button's click, so they do nothing while
    // that button is disabled.
    connect(m_pList, &NotesListView::returnPressed, m_pEditButton, &QToolButton::click);
    connect(m_pList, &NotesListView::doubleClicked, m_pEditButton, &QToolButton::click);
    connect(m_pList, &NotesListView::deletePressed, this, &CNotesTool::DeleteNote);

    // The columns are laid out and the button states set before any note is listed.
    UpdateColumns();
    OnSelChangeList();
}

CNotesTool::~CNotesTool()
{
    // A tool destroyed without its Shutdown must not stay behind in the store.
    CNoteStore::Instance().RemoveTool(this);
}

bool CNotesTool::Initialize(const QString& name)
{
    SetName(name);
    CNoteStore::Instance().AddTool(this);
    // Fills the list from the notes the store already holds.
    Refresh();
    return true;
}

void CNotesTool::Shutdown()
{
    CNoteStore::Instance().RemoveTool(this);
}

void CNotesTool::ComponentChanged(IZarvoComponent*)
{
    // The store calls this with nullptr on every change, and the argument is unused.
    Refresh();
}

bool CNotesTool::SetOption(int option, int value, int)
{
    // Option 2 moves focus to the New button. Option 4 sets the permission and updates the
    // buttons. Any other option is accepted and ignored.
    if (option == OptionFocusNewNote) {
        m_pNewButton->setFocus();
    } else if (option == OptionEditing) {
        m_bEditingAllowed = value > 0;
        OnSelChangeList();
    }
    return true;
}

void CNotesTool::resizeEvent(QResizeEvent* event)
{
    CToolControl::resizeEvent(event);
    UpdateColumns();
}

void CNotesTool::closeEvent(QCloseEvent* event)
{
    emit closed();
    CToolControl::closeEvent(event);
}

void CNotesTool::UpdateColumns()
{
    const int w = width() - 1;
    const int top = 0;
    const int bottom = height() - 1;
    // Example with a width of 201, a receiver width of 80 and a date width of 50: the receiver
    // column spans 4 to 83, the date column 126 to 176, and the notes column 87 to 122, which is
    // 36 wide.
    m_rcReceiver = QRect(QPoint(4, top), QPoint(m_nReceiverColumnWidth + 3, bottom));
    m_rcDate = QRect(QPoint(w - m_nDateColumnWidth - 24, top), QPoint(w - 24, bottom));
    m_rcNotes = QRect(QPoint(m_nReceiverColumnWidth + 7, top), QPoint(m_rcDate.left() - 4, bottom));

    // A narrow window takes the notes' room from the receiver column first,
    // then from the date column.
    int shortfall = m_nMinNotesWidth - m_rcNotes.width();
    // With a minimum of 40, the shortfall is 4, so the notes column starts at 83 and the receiver
    // column ends at 79. The date column is changed only if the receiver column could not give
    // enough room.
    if (shortfall > 0) {
        const int move = std::min(shortfall, m_nReceiverColumnWidth);
        m_rcNotes.setLeft(m_rcNotes.left() - move);
        m_rcReceiver.setRight(m_rcReceiver.right() - move);
        shortfall = m_nMinNotesWidth - m_rcNotes.width();
    }
    if (shortfall > 0) {
        const int move = std::min(shortfall, m_nDateColumnWidth);
        m_rcNotes.setRight(m_rcNotes.right() + move);
        m_rcDate.setLeft(m_rcDate.left() + move);
    }
    if (m_pHeader)
        m_pHeader->update();
    if (m_pList)
        m_pList->update();
}

void CNotesTool::Refresh()
{
    const QVector<NoteData>& notes = CNoteStore::Instance().GetNotes();

    // Items of deleted notes go first, so that the items after them stay
    // untouched and keep their selection.
    std::set<GUID> stored;
    for (const NoteData& note : notes)
        stored.insert(note.m_id);
    // Runs backwards so that removing an item does not shift the indexes still to be visited.
    for (int i = m_pList->count() - 1; i >= 0; --i)
        if (stored.count(m_pList->GetNote(i).m_id) == 0)
            m_pList->RemoveItem(i);

    int i = 0;
    for (int k = 0; k < notes.size(); ++k, ++i) {
        const NoteData& note = notes.at(k);
        // After the removals, every id in the list is one the store holds. The loop walks the
        // store and the list together, and a list id that differs from the store note at the same
        // position means that note is new, so it is inserted there. Example: with list A, C and
        // store A, B, C, B is inserted at 1, and C then matches at 2.
        if (i >= m_pList->count() || m_pList->GetNote(i).m_id != note.m_id) {
            m_pList->InsertItem(note, i);
        } else if (!m_pList->GetNote(i).SameContent(note)) {
            qDebug() << "updating existing Note" << i;
            m_pList->InsertItem(note, i);
            m_pList->RemoveItem(i + 1);
        }
    }
    // Any items past the last store note are dropped.
    while (m_pList->count() > i)
        m_pList->RemoveItem(i);
    OnSelChangeList();
}

void CNotesTool::OnSelChangeList()
{
    // Edit needs exactly one selected note and Delete needs at least one, and both need the
    // editing permission. Print needs only a non-empty list, because it prints every note when
    // nothing is selected.
    const int selected = m_pList->GetSelectedIndexes().size();
    m_pEditButton->setEnabled(selected == 1 && m_bEditingAllowed);
    m_pPrintButton->setEnabled(m_pList->count() > 0);
    m_pDeleteButton->setEnabled(selected >= 1 && m_bEditingAllowed);
}

void CNotesTool::NewNote()
{
    // A null id opens the dialog for writing new notes. The editing permission is not checked
    // here.
    CEditNoteDlg dialog(this, GUID{}, this);
    ZarvoPrompt::Instance().ExecDialog(&dialog);
}

void CNotesTool::EditNote()
{
    if (!m_bEditingAllowed)
        return;
    const QList<int> selected = m_pList->GetSelectedIndexes();
    if (selected.isEmpty())
        return;
    // When several notes are selected, only the first selected index is edited.
    CEditNoteDlg dialog(this, m_pList->GetNote(selected.first()).m_id, this);
    ZarvoPrompt::Instance().ExecDialog(&dialog);
}

void CNotesTool::DeleteNote()
{
    if (!m_bEditingAllowed)
        return;
    std::set<GUID> ids;
    // A set, so a note selected twice is counted once in the question.
    for (int index : m_pList->GetSelectedIndexes())
        ids.insert(m_pList->GetNote(index).m_id);
    if (ids.empty())
        return;
    const int n = int(ids.size());
    const QString question = n == 1 ? tr("Delete 1 note?") : tr("Delete %n notes?", "", n);
    if (ZarvoPrompt::Question(this, tr("Notes Manager"), question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::NoButton)
        != QMessageBox::Yes)
        return;
    CNoteStore::Instance().DeleteNotes(ids);
    // The scene is marked as modified only after a confirmed deletion.
    if (m_pFramework)
        m_pFramework->SetModified(true);
}

void CNotesTool::PrintNote(NoteData note)
{
    m_printNote = note;
    // PreparePrinting reads this mode. It is set back to List afterwards so the Print button
    // prints the list again.
    m_printMode = PrintMode::SingleNote;
    Print(true);
    m_printMode = PrintMode::List;
}

void CNotesTool::PrintSelected()
{
    m_printMode = PrintMode::List;
    Print(true);
}

void CNotesTool::PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount)
{
    if (!page || !pageCount)
        return;
    *pageCount = 0;
    // Example: a page 1200 pixels high gives u = 100 and m = 400 / 72 = 5, using integer division.
    const int u = (page->bottom() - page->top() + 1) / 12;
    m_pPageLayout = std::make_unique<CPrintPageLayout>(*page, yScale);

    m_titlePrintFont = PointFont(14, QFont::DemiBold);
    m_nTitleLineHeight = qRound(QFontMetrics(m_titlePrintFont).lineSpacing() * yScale);
    m_dataPrintFont = PointFont(10);
    m_nDataLineHeight = qRound(QFontMetrics(m_dataPrintFont).lineSpacing() * yScale);

    QRect body;
    m_pPageLayout->GetBodyRect(&body);
    m_pPageLayout->DrawPage(nullptr, &body, tr("Notes"), false);
    const int m = u * 4 / 72;
    // The title row adds m above and below the title line, so a 20-pixel line with m = 5 gives a
    // row of 30.
    m_nTitleRowHeight = m_nTitleLineHeight + 2 * m;
    body.setTop(body.top() + m);
    body.setBottom(body.bottom() - m);

    QVector<NoteData> notes;
    if (m_printMode == PrintMode::SingleNote) {
        notes.append(m_printNote);
    } else {
        QList<int> indexes = m_pList->GetSelectedIndexes();
        // When nothing is selected, every note in the list is printed, in list order.
        if (indexes.isEmpty())
            for (int i = 0; i < m_pList->count(); ++i)
                indexes.append(i);
        for (int index : indexes)
            notes.append(m_pList->GetNote(index));
    }

    const double widthScale = WholeScale(xScale);
    const double heightScale = WholeScale(yScale);
    // Example: a body 2400 wide at an xScale of 6.3 uses a scale of 6, so text is measured 400
    // wide. The measured height is then multiplied back by the whole y scale.
    const int measureWidth = int((body.right() - body.left() + 1) / widthScale);

    m_pageTexts.clear();
    int pageIndex = 0;
    QStringList lines;
    int y = body.top();
    // Stores the collected lines as page pageIndex, counting from 0, and restarts at the top of
    // the body.
    auto flush = [&] {
        m_pageTexts.insert(pageIndex, lines);
        ++pageIndex;
        lines.clear();
        y = body.top();
    };
    for (const NoteData& note : notes) {
        // A title that would pass the bottom of the body starts a new page. Each paragraph is
        // checked the same way, so a note can run over several pages, but a paragraph never breaks
        // across two.
        if (y + m_nTitleRowHeight > body.bottom())
            flush();
        lines.append(TitleTag + note.m_date.toString(QStringLiteral("MM/dd/yy hh:mm:ss")) + QLatin1Char(' ')
                     + note.m_strReceiverName);
        y += m_nTitleRowHeight;
        // Empty lines are dropped, so blank lines inside a note are not printed.
        const QStringList parts = note.m_strText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            const int h =
                int(TextBoundingRect(nullptr, &m_dataPrintFont, part, measureWidth).height() * heightScale);
            if (y + h > body.bottom())
                flush();
            lines.append(DataTag + part);
            // A quarter of a data line goes between paragraphs, and a full data line after each
            // note.
            y += h + m_nDataLineHeight / 4;
        }
        y += m_nDataLineHeight;
    }
    if (!lines.isEmpty())
        flush();
    *pageCount = std::max(pageIndex, 1);
}

bool CNotesTool::PrintPage(QPainter* painter, int page)
{
    if (!painter || !m_pPageLayout)
        return true;
    QRect body;
    m_pPageLayout->GetBodyRect(&body);
    m_pPageLayout->DrawPage(painter, &body, tr("Notes"), true);
    const QFont savedFont = painter->font();

    painter->drawRect(body);
    // The same kind of margin as in PreparePrinting, but here it is derived from the device's
    // height.
    const int m = (painter->device()->height() / 12) * 4 / 72;
    const int left = body.left() + m;
    const int right = body.right() - m;
    int y = body.top() + m;

    // page counts from 1 while m_pageTexts keys count from 0. A page with no entry gets no lines.
    const QStringList lines = m_pageTexts.value(page - 1);
    bool firstLine = true;
    for (const QString& line : lines) {
        const bool title = line.startsWith(TitleTag);
        // Any line without a known tag is skipped.
        if (!title && !line.startsWith(DataTag))
            continue;
        const QString text = line.mid(title ? TitleTag.size() : DataTag.size());
        int limit = 0;
        if (title) {
            painter->setFont(m_titlePrintFont);
            // Every title after the first gets an extra m of space above its box.
            if (!firstLine)
                y += m;
            painter->drawRect(QRect(QPoint(left - m, y - m), QPoint(right + m, y + m_nTitleRowHeight - 1 - m)));
            limit = y + m_nTitleRowHeight - 1;
        } else {
            painter->setFont(m_dataPrintFont);
            // Data text may wrap over up to 200 data lines. Afterwards, y follows the text's real
            // bottom plus a quarter of a line.
            limit = y + 200 * m_nDataLineHeight - 1;
        }
        QRect bounding;
        painter->drawText(QRect(QPoint(left, y), QPoint(right, limit)),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &bounding);
        y = title ? limit : bounding.bottom() + m_nDataLineHeight / 4;
        firstLine = false;
    }
    // Gives the painter back the font it had on entry.
    painter->setFont(savedFont);
    return true;
}

CNotesTool* CNotesTool::Enclosing(const QWidget* widget)
{
    // The search starts at the parent, so a tool passed in directly is not returned, and the
    // nearest CNotesTool ancestor wins.
    for (QWidget* ancestor = widget ? widget->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget())
        if (auto* tool = qobject_cast<CNotesTool*>(ancestor))
            return tool;
    return nullptr;
}
