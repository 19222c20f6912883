#pragma once

#include "CHistoryFileData.h"
#include "CToolControl.h"
#include "GUID.h"
#include "IFileObject.h"
#include "IHistorySource.h"

// {57AA4642-A5B7-430B-A584-109891A81366}
inline constexpr GUID CLSID_HistoryFileTool = {0x57AA4642, 0xA5B7, 0x430B, {0xA5, 0x84, 0x10, 0x98, 0x91, 0xA8, 0x13, 0x66}};

// One history file ("*.his"), or one save of a history source to a file.
// Loaded from a file it is a history source of fixed data; connected to
// another history source it writes that source's history to a file.
// A window-less tool: the widget has no content.
class CHistoryFileTool : public CToolControl
{
    Q_OBJECT

public:
    CHistoryFileTool();
    ~CHistoryFileTool() override;

    // The contents of a valid file become the tool's: it is loaded, and its
    // change count advances.
    void TakeOver(CHistoryFileData&& data);

    class XHistorySource : public IHistorySource
    {
    public:
        explicit XHistorySource(CHistoryFileTool* tool)
            : m_pTool(tool)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        int GetRecordingState() override { return HistoryFileData; }
        void StartRecording() override {}
        void StopRecording() override {}
        void SetTimeWindow(const CTimeStamp*, const CTimeStamp*, int) override {}
        bool GetTimeWindow(CTimeStamp*, CTimeStamp*, int*) override { return false; }
        QList<CHistoryTraceInfo> GetTraces() override;
        // Callers keep trace and series below the counts GetTraces reports;
        // others get empty answers.
        void GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times,
                        QVector<float>* values, QString* seriesLabel) override;
        void GetNames(QString* sourceName, QString* fileName) override;
        int GetChangeCount() override { return m_pTool->m_nChangeCount; }
        bool IsSelected() override { return false; }
        void SetChannelFlag(bool) override {}
        bool GetChannelFlag() override { return false; }
        void SetAnnotations(const QList<CHistoryAnnotation>& annotations) override;
        QList<CHistoryAnnotation> GetAnnotations() override;

        CHistoryFileTool* m_pTool;
    };

    class XFileObject : public IFileObject
    {
    public:
        explicit XFileObject(CHistoryFileTool* tool)
            : m_pTool(tool)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;
        bool Save(const QString& path) override;
        bool Load(const QString& path) override;
        QString GetFileName() override;

        CHistoryFileTool* m_pTool;
    };

protected:
    bool Initialize(const QString& name) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    IZarvoInterface* ConnectTo(IZarvoComponent* provider, GUID iid, const QString& hint) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    QList<CConnectionCandidate> GetConnectionCandidates(GUID iid, int kind) override;

private:
    bool Save(const QString& path);
    bool Load(const QString& path);
    // Throw CFileException when the file thread fails, CHistoryFileInvalid
    // for bytes that are not a history file. Only the GUI thread runs them.
    bool DoSave(const QString& path);
    bool DoLoad(const QString& path);
    void ReleaseSource();

    XHistorySource m_xHistorySource{this};
    XFileObject m_xFileObject{this};

    // The source whose history Save writes, count raised while held.
    IHistorySource* m_pExportSource = nullptr;
    bool m_bFileLoaded = false;
    // Set while the file thread runs: a second Load or Save must not run on
    // the data the first one is replacing.
    bool m_bFileBusy = false;
    CHistoryFileData m_data;
    int m_nChangeCount = 0;
};
