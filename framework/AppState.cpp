/*
 * Saves and loads application state as XML rooted at ZVTDoc. ToXml writes the rectangle, maximized
 * flag, extra contexts, components and dock state through CXmlWriter, and Save writes the bytes
 * through QSaveFile. Load reads at most MaxFileSize + 1 bytes and passes them to Parse. Parse
 * decodes the bytes and reads every element into a CDocument using ReadFields and ReadEach, then
 * copies the results into the AppState. Parse sets the rectangle, flag and contexts before it
 * checks the components, and the components before it checks the dock state, so a false result can
 * leave some members set.
 */
#include "AppState.h"

#include "SceneGuid.h"
#include "TextConversions.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <functional>
#include <initializer_list>
#include <vector>

namespace
{
// Writes the document as indented XML. Containers without content and
// empty texts become empty elements.
class CXmlWriter
{
public:
    CXmlWriter()
        : m_text(QStringLiteral("<?xml version=\"1.0\"?>\n"))
    {
    }

    void Open(const char* name)
    {
        // Records where this element's text begins, so Close can take it back if nothing was
        // written inside.
        m_open.push_back(m_text.size());
        Indent();
        m_text += QLatin1Char('<') + QLatin1String(name) + QStringLiteral(">\n");
        ++m_nDepth;
    }

    void Close(const char* name)
    {
        --m_nDepth;
        const qsizetype start = m_open.back();
        m_open.pop_back();
        // This is the length of the opening line: 2·depth spaces, '<', the name, '>' and a
        // newline. For "Bars" at depth 2 that is 4 + 4 + 3 = 11. If the text still ends there, the
        // element is rewritten as <Bars/>.
        const qsizetype openEnd = start + 2 * m_nDepth + qsizetype(qstrlen(name)) + 3;
        if (m_text.size() == openEnd) {
            m_text.truncate(start);
            Empty(name);
            return;
        }
        Indent();
        m_text += QStringLiteral("</") + QLatin1String(name) + QStringLiteral(">\n");
    }

    void Text(const char* name, const QString& text)
    {
        const QString escaped = Escape(text);
        // Text whose every character was left out also becomes an empty element.
        if (escaped.isEmpty()) {
            Empty(name);
            return;
        }
        Indent();
        m_text += QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + escaped + QStringLiteral("</")
                  + QLatin1String(name) + QStringLiteral(">\n");
    }

    void Int(const char* name, int value) { Text(name, IntToString(value)); }
    void Guid(const char* name, const GUID& id) { Text(name, SceneGUIDToString(id)); }

    void Size(const char* name, const QSize& size)
    {
        Open(name);
        Int("CX", size.width());
        Int("CY", size.height());
        Close(name);
    }

    void Point(const char* name, const QPoint& point)
    {
        Open(name);
        Int("X", point.x());
        Int("Y", point.y());
        Close(name);
    }

    void Settings(const AppState::Settings& settings)
    {
        Open("Extra");
        for (const auto& item : settings) {
            Open("Item");
            Text("Key", item.first);
            Text("Value", item.second);
            Close("Item");
        }
        Close("Extra");
    }

    // The declaration names no encoding, and XML readers take that to mean UTF-8, which this
    // writes.
    QByteArray Bytes() const { return m_text.toUtf8(); }

private:
    void Indent() { m_text += QString(2 * m_nDepth, QLatin1Char(' ')); }
    void Empty(const char* name)
    {
        Indent();
        m_text += QLatin1Char('<') + QLatin1String(name) + QStringLiteral("/>\n");
    }

    // Characters that XML cannot carry at all (control characters, unpaired
    // surrogates, U+FFFE and U+FFFF) are left out: written, they would make
    // the whole file unreadable. A carriage return is written as a reference
    // so that reading does not turn it into a line feed.
    static QString Escape(const QString& text)
    {
        QString escaped;
        escaped.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const char16_t u = c.unicode();
            // A surrogate pair is copied whole. A lone surrogate fails every test below and is
            // dropped.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                escaped += c;
                escaped += text.at(++i);
            } else if (u == '&') {
                escaped += QStringLiteral("&amp;");
            } else if (u == '<') {
                escaped += QStringLiteral("&lt;");
            } else if (u == '>') {
                escaped += QStringLiteral("&gt;");
            } else if (u == '\r') {
                escaped += QStringLiteral("&#13;");
            } else if (u == '\t' || u == '\n' || (u >= 0x20 && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF)) {
                escaped += c;
            }
        }
        return escaped;
    }

    QString m_text;
    int m_nDepth = 0;
    // Text offsets of the open elements, innermost last, used by Close.
    std::vector<qsizetype> m_open;
};

// Everything a document holds, read before any of it is taken.
struct CDocument
{
    // A missing placement reads as all four values 0.
    QRect appRect{QPoint(0, 0), QPoint(0, 0)};
    bool maximized = false;
    QList<QPair<GUID, AppState::Settings>> extraContexts;
    QList<CComponentRecord> components;
    // Turns false when any component has a coordinate out of range, but the later components are
    // still read and appended.
    bool componentsValid = true;
    // Stays empty unless a DockState element is present.
    std::optional<DockState> dockState;
    bool dockStateValid = true;
};

bool InRange(int value)
{
    return value >= -AppState::MaxCoordinate && value <= AppState::MaxCoordinate;
}

// Reads the children of the current element: read takes those it wants and
// answers true; the others are skipped. Returns at the element's end.
template <class Read>
void ReadChildren(QXmlStreamReader& xml, Read read)
{
    // readNextStartElement returns false at the current element's end tag, so the loop stops
    // there. A reader that accepts a child must consume it up to its end, as the Read helpers do.
    while (xml.readNextStartElement())
        if (!read(xml.name()))
            xml.skipCurrentElement();
}

// Reads every child named name, in document order, with readOne.
template <class ReadOne>
void ReadEach(QXmlStreamReader& xml, const char* name, ReadOne readOne)
{
    ReadChildren(xml, [&](QStringView child) {
        if (child != QLatin1String(name))
            return false;
        readOne();
        return true;
    });
}

struct CField
{
    const char* name;
    std::function<void()> read;
};

// Reads the first child of each field's name with the field's reader, in any
// order; later children of that name and unknown ones are skipped.
void ReadFields(QXmlStreamReader& xml, std::initializer_list<CField> fields)
{
    // Marks the fields already read, by their index in fields, so a repeated child of the same
    // name is skipped.
    std::vector<bool> seen(fields.size());
    ReadChildren(xml, [&](QStringView name) {
        size_t i = 0;
        for (const CField& field : fields) {
            if (!seen[i] && name == QLatin1String(field.name)) {
                seen[i] = true;
                field.read();
                return true;
            }
            ++i;
        }
        return false;
    });
}

QString ReadText(QXmlStreamReader& xml)
{
    // IncludeChildElements takes in the text of nested elements rather than stopping with an error
    // at them.
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

int ReadInt(QXmlStreamReader& xml, int fallback)
{
    int value = 0;
    // Text that ParseInt rejects yields fallback.
    return ParseInt(ReadText(xml), &value) ? value : fallback;
}

GUID ReadGuid(QXmlStreamReader& xml)
{
    return SceneStringToGUID(ReadText(xml));
}

// Missing values of a size, point or rectangle read as 0.
QSize ReadSize(QXmlStreamReader& xml)
{
    QSize size(0, 0);
    ReadFields(xml, {{"CX", [&] { size.setWidth(ReadInt(xml, 0)); }},
                     {"CY", [&] { size.setHeight(ReadInt(xml, 0)); }}});
    return size;
}

QPoint ReadPoint(QXmlStreamReader& xml)
{
    QPoint point(0, 0);
    ReadFields(xml, {{"X", [&] { point.setX(ReadInt(xml, 0)); }}, {"Y", [&] { point.setY(ReadInt(xml, 0)); }}});
    return point;
}

// Not valid when a value is beyond MaxCoordinate.
QRect ReadRect(QXmlStreamReader& xml)
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    ReadFields(xml, {{"Left", [&] { left = ReadInt(xml, 0); }},
                     {"Top", [&] { top = ReadInt(xml, 0); }},
                     {"Right", [&] { right = ReadInt(xml, 0); }},
                     {"Bottom", [&] { bottom = ReadInt(xml, 0); }}});
    // A coordinate beyond MaxCoordinate makes the result a null QRect. Its right is below its
    // left, so ToXml does not write it.
    for (int value : {left, top, right, bottom})
        if (!InRange(value))
            return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

AppState::Settings ReadSettings(QXmlStreamReader& xml)
{
    AppState::Settings settings;
    ReadEach(xml, "Item", [&] {
        QPair<QString, QString> item;
        ReadFields(xml, {{"Key", [&] { item.first = ReadText(xml); }},
                         {"Value", [&] { item.second = ReadText(xml); }}});
        settings.append(item);
    });
    return settings;
}

QList<QPair<GUID, AppState::Settings>> ReadExtraContexts(QXmlStreamReader& xml)
{
    QList<QPair<GUID, AppState::Settings>> contexts;
    ReadEach(xml, "ExtraContext", [&] {
        QPair<GUID, AppState::Settings> context(SceneStringToGUID(QString()), {});
        ReadFields(xml, {{"CLSID", [&] { context.first = ReadGuid(xml); }},
                         {"Extra", [&] { context.second = ReadSettings(xml); }}});
        contexts.append(context);
    });
    return contexts;
}

QList<CConnectionRecord> ReadConnections(QXmlStreamReader& xml)
{
    QList<CConnectionRecord> connections;
    ReadEach(xml, "Connection", [&] {
        CConnectionRecord connection;
        connection.m_iid = SceneStringToGUID(QString());
        ReadFields(xml, {{"SerialID", [&] { connection.m_nSerialId = ReadInt(xml, 0); }},
                         {"IID", [&] { connection.m_iid = ReadGuid(xml); }},
                         {"Hint", [&] { connection.m_strHint = ReadText(xml); }}});
        connections.append(connection);
    });
    return connections;
}

// False when a window position or size is beyond MaxCoordinate.
bool ReadComponent(QXmlStreamReader& xml, CComponentRecord* record)
{
    // Numbers missing from the element read as 0. A missing CLSID is parsed from an empty string,
    // as in ReadConnections.
    record->m_nSerialId = 0;
    record->m_nLocation = 0;
    record->m_nControlId = 0;
    record->m_classId = SceneStringToGUID(QString());
    ReadFields(xml, {{"Name", [&] { record->m_strName = ReadText(xml); }},
                     {"Hint", [&] { record->m_strHint = ReadText(xml); }},
                     {"SerialID", [&] { record->m_nSerialId = ReadInt(xml, 0); }},
                     {"CLSID", [&] { record->m_classId = ReadGuid(xml); }},
                     {"Location", [&] { record->m_nLocation = ReadInt(xml, 0); }},
                     {"ControlID", [&] { record->m_nControlId = ReadInt(xml, 0); }},
                     {"SurfaceOffset", [&] { record->m_surfaceOffset = ReadPoint(xml); }},
                     {"SurfaceSize", [&] { record->m_surfaceSize = ReadSize(xml); }},
                     {"ToolbarHorzSize", [&] { record->m_toolbarHorzSize = ReadSize(xml); }},
                     {"ToolbarVertSize", [&] { record->m_toolbarVertSize = ReadSize(xml); }},
                     {"ToolbarFloatSize", [&] { record->m_toolbarFloatSize = ReadSize(xml); }},
                     {"Connections", [&] { record->m_connections = ReadConnections(xml); }},
                     {"Extra", [&] { record->m_extra = ReadSettings(xml); }},
                     {"Comment", [&] { record->m_strComment = ReadText(xml); }}});
    // The range test covers only the surface offset and surface size.
    return InRange(record->m_surfaceOffset.x()) && InRange(record->m_surfaceOffset.y())
           && InRange(record->m_surfaceSize.width()) && InRange(record->m_surfaceSize.height());
}

// Of a control-bar record only what a scene needs to lay out its dock
// windows is read; the rest keeps the values of a new record. False when a
// position is beyond MaxCoordinate.
bool ReadControlBar(QXmlStreamReader& xml, CControlBarInfo* bar)
{
    // XPos and YPos fall back to −1 when unparsable. ToXml leaves −1 positions unwritten.
    ReadFields(xml, {{"BarID", [&] { bar->m_nBarId = ReadInt(xml, 0); }},
                     {"XPos", [&] { bar->m_nXPos = ReadInt(xml, -1); }},
                     {"YPos", [&] { bar->m_nYPos = ReadInt(xml, -1); }},
                     {"Bars", [&] { ReadEach(xml, "BarID", [&] { bar->m_bars.append(ReadInt(xml, 0)); }); }}});
    return InRange(bar->m_nXPos) && InRange(bar->m_nYPos);
}

// False when a record is invalid.
bool ReadDockState(QXmlStreamReader& xml, DockState* state)
{
    bool valid = true;
    ReadFields(xml, {{"ScreenSize", [&] { state->m_screenSize = ReadSize(xml); }},
                     {"ControlBarInfoList", [&] {
                          ReadEach(xml, "ControlBarInfo", [&] {
                              CControlBarInfo bar;
                              // ReadControlBar is called before valid is tested, so every bar is
                              // read and appended, even after an invalid one.
                              valid = ReadControlBar(xml, &bar) && valid;
                              state->m_controlBars.append(bar);
                          });
                      }}});
    return valid;
}

void ReadDocument(QXmlStreamReader& xml, CDocument* doc)
{
    ReadFields(xml, {{"ApplicationPosition", [&] { doc->appRect = ReadRect(xml); }},
                     {"ApplicationMaximized", [&] { doc->maximized = ReadInt(xml, 0) != 0; }},
                     {"ExtraContexts", [&] { doc->extraContexts = ReadExtraContexts(xml); }},
                     {"Components", [&] {
                          ReadEach(xml, "Component", [&] {
                              CComponentRecord record;
                              // As with the bars, the component is read before the flag is tested,
                              // so each record is appended.
                              doc->componentsValid = ReadComponent(xml, &record) && doc->componentsValid;
                              doc->components.append(record);
                          });
                      }},
                     {"DockState", [&] {
                          doc->dockState.emplace();
                          // The DockState element's validity replaces any earlier value.
                          doc->dockStateValid = ReadDockState(xml, &*doc->dockState);
                      }}});
}
}

bool CConnectionRecord::operator==(const CConnectionRecord& other) const
{
    return m_nSerialId == other.m_nSerialId && m_iid == other.m_iid && m_strHint == other.m_strHint;
}

bool CComponentRecord::operator==(const CComponentRecord& other) const
{
    return m_nSerialId == other.m_nSerialId && m_strName == other.m_strName && m_strHint == other.m_strHint
           && m_classId == other.m_classId && m_nLocation == other.m_nLocation
           && m_surfaceOffset == other.m_surfaceOffset && m_surfaceSize == other.m_surfaceSize
           && m_nControlId == other.m_nControlId && m_toolbarHorzSize == other.m_toolbarHorzSize
           && m_toolbarVertSize == other.m_toolbarVertSize && m_toolbarFloatSize == other.m_toolbarFloatSize
           && m_connections == other.m_connections && m_extra == other.m_extra && m_strComment == other.m_strComment;
}

QByteArray AppState::ToXml() const
{
    CXmlWriter xml;
    xml.Open("ZVTDoc");
    // A rectangle whose right is left of its left, or whose bottom is above its top, is not
    // written; reading such a file gives the all-zero rectangle.
    if (m_appRect.left() <= m_appRect.right() && m_appRect.top() <= m_appRect.bottom()) {
        xml.Open("ApplicationPosition");
        xml.Int("Left", m_appRect.left());
        xml.Int("Top", m_appRect.top());
        xml.Int("Right", m_appRect.right());
        xml.Int("Bottom", m_appRect.bottom());
        xml.Close("ApplicationPosition");
    }
    xml.Int("ApplicationMaximized", m_bMaximized ? 1 : 0);

    if (!m_extraContexts.isEmpty()) {
        xml.Open("ExtraContexts");
        for (const auto& context : m_extraContexts) {
            xml.Open("ExtraContext");
            xml.Guid("CLSID", context.first);
            xml.Settings(context.second);
            xml.Close("ExtraContext");
        }
        xml.Close("ExtraContexts");
    }

    xml.Open("Components");
    for (const CComponentRecord& record : m_components) {
        xml.Open("Component");
        // Name is left out when empty. Hint and Comment are always written, as empty elements when
        // need be.
        if (!record.m_strName.isEmpty())
            xml.Text("Name", record.m_strName);
        xml.Text("Hint", record.m_strHint);
        xml.Int("SerialID", record.m_nSerialId);
        xml.Guid("CLSID", record.m_classId);
        xml.Int("Location", record.m_nLocation);
        xml.Int("ControlID", record.m_nControlId);
        // Surface fields are written only for location 2 and toolbar sizes only for 1.
        // SurfaceLevel is not read back; ReadComponent skips it.
        if (record.m_nLocation == 2) {
            xml.Point("SurfaceOffset", record.m_surfaceOffset);
            xml.Size("SurfaceSize", record.m_surfaceSize);
            xml.Size("SurfaceLevel", QSize(0, 0));
        }
        if (record.m_nLocation == 1) {
            xml.Size("ToolbarHorzSize", record.m_toolbarHorzSize);
            xml.Size("ToolbarVertSize", record.m_toolbarVertSize);
            xml.Size("ToolbarFloatSize", record.m_toolbarFloatSize);
        }
        xml.Open("Connections");
        for (const CConnectionRecord& connection : record.m_connections) {
            xml.Open("Connection");
            xml.Int("SerialID", connection.m_nSerialId);
            xml.Guid("IID", connection.m_iid);
            xml.Text("Hint", connection.m_strHint);
            xml.Close("Connection");
        }
        xml.Close("Connections");
        xml.Settings(record.m_extra);
        xml.Text("Comment", record.m_strComment);
        xml.Close("Component");
    }
    xml.Close("Components");

    if (m_dockState) {
        xml.Open("DockState");
        xml.Size("ScreenSize", m_dockState->m_screenSize);
        xml.Open("ControlBarInfoList");
        for (const CControlBarInfo& bar : m_dockState->m_controlBars) {
            xml.Open("ControlBarInfo");
            xml.Int("BarID", bar.m_nBarId);
            // Flags are written only when set, and positions only when not −1. ReadControlBar
            // reads back only BarID, XPos, YPos and Bars.
            if (!bar.m_bVisible)
                xml.Int("Visible", 0);
            if (bar.m_bFloating) {
                xml.Int("Horz", bar.m_bHorz ? 1 : 0);
                xml.Int("Floating", 1);
            }
            if (bar.m_nXPos != -1)
                xml.Int("XPos", bar.m_nXPos);
            if (bar.m_nYPos != -1)
                xml.Int("YPos", bar.m_nYPos);
            if (bar.m_nMRUWidth != 32767)
                xml.Int("MRUWidth", bar.m_nMRUWidth);
            if (bar.m_bDocking) {
                xml.Int("Docking", 1);
                xml.Int("MRUDockID", bar.m_nMRUDockId);
                xml.Int("MRUDockLeftPos", bar.m_nMRUDockLeftPos);
                xml.Int("MRUDockTopPos", bar.m_nMRUDockTopPos);
                xml.Int("MRUDockRightPos", bar.m_nMRUDockRightPos);
                xml.Int("MRUDockBottomPos", bar.m_nMRUDockBottomPos);
                xml.Int("MRUFloatStyle", bar.m_nMRUFloatStyle);
                xml.Int("MRUFloatXPos", bar.m_nMRUFloatXPos);
                xml.Int("MRUFloatYPos", bar.m_nMRUFloatYPos);
            }
            xml.Open("Bars");
            for (int id : bar.m_bars)
                xml.Int("BarID", id);
            xml.Close("Bars");
            xml.Close("ControlBarInfo");
        }
        xml.Close("ControlBarInfoList");
        xml.Close("DockState");
    }
    xml.Close("ZVTDoc");
    return xml.Bytes();
}

bool AppState::Save(const QString& path) const
{
    const QByteArray bytes = ToXml();
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write is cancelled so the file at path is left as it was. commit replaces it only
    // after every byte was written.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool AppState::Load(const QString& path)
{
    // These two are cleared even if the file cannot be opened. The rectangle, flag and contexts
    // keep their previous values.
    m_components.clear();
    m_dockState.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte more than allowed tells a file that is too large.
    return Parse(file.read(MaxFileSize + 1));
}

bool AppState::Parse(const QByteArray& bytes)
{
    m_components.clear();
    m_dockState.reset();
    // Load reads one byte past MaxFileSize, and an oversized file is rejected here.
    if (bytes.size() > MaxFileSize)
        return false;

    // The declaration names no encoding. Files of older versions were written in
    // the local 8-bit encoding: text that is not UTF-8 is read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are decoded again as Latin-1, so every byte sequence gives
    // some text.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QXmlStreamReader xml(text);
    CDocument doc;
    // Only a document whose first element is ZVTDoc is read.
    if (!xml.readNextStartElement() || xml.name() != u"ZVTDoc")
        return false;
    ReadDocument(xml, &doc);
    // Reading on to the end makes malformed content after ZVTDoc's elements an error as well.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;

    m_appRect = doc.appRect;
    m_bMaximized = doc.maximized;
    m_extraContexts = doc.extraContexts;
    // The rectangle, flag and contexts are already set when invalid components make Parse fail.
    if (!doc.componentsValid)
        return false;
    m_components = doc.components;
    // A document with no DockState, an invalid bar, or a 0 by 0 screen size fails, while its
    // components stay set.
    if (!doc.dockState || !doc.dockStateValid || doc.dockState->m_screenSize.isNull())
        return false;
    m_dockState = doc.dockState;
    return true;
}
