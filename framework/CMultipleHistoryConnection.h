#pragma once

#include "IHistorySource.h"

#include <QList>

// Several history sources shown as one in an RF history plot: member k's
// antenna A and B are series 2k and 2k+1 of the one trace. The plot that
// embeds it alone fills it; it is never handed out through Connect. Members
// are held with their reference count raised by one.
class CMultipleHistoryConnection : public IHistorySource
{
public:
    CMultipleHistoryConnection() = default;
    ~CMultipleHistoryConnection() override;
    CMultipleHistoryConnection(const CMultipleHistoryConnection&) = delete;
    CMultipleHistoryConnection& operator=(const CMultipleHistoryConnection&) = delete;

    void SetOwner(IZarvoComponent* owner) { m_pOwner = owner; }
    // Null and present members are ignored.
    void AddSource(IHistorySource* source);
    void RemoveSource(IHistorySource* source);
    IHistorySource* FindSource(IZarvoComponent* component, const QString& name) const;
    // The member whose annotations this source shows; its count is not touched.
    void SetCurrentSource(IHistorySource* source) { m_pCurrent = source; }
    IHistorySource* GetCurrentSource() const { return m_pCurrent; }
    QList<IHistorySource*> GetSources() const { return m_sources; }

    IZarvoComponent* GetComponent() override { return m_pOwner; }
    QString GetName() override;
    GUID GetInterfaceId() override;

    int GetRecordingState() override;
    void StartRecording() override;
    void StopRecording() override;
    void SetTimeWindow(const CTimeStamp*, const CTimeStamp*, int) override {}
    bool GetTimeWindow(CTimeStamp*, CTimeStamp*, int*) override { return false; }
    QList<CHistoryTraceInfo> GetTraces() override;
    void GetSamples(int trace, int series, qint64 from, qint64 to, QVector<qint64>* times, QVector<float>* values,
                    QString* seriesLabel) override;
    void GetNames(QString*, QString*) override {}
    int GetChangeCount() override { return 0; }
    bool IsSelected() override { return false; }
    void SetChannelFlag(bool flag) override;
    bool GetChannelFlag() override;
    void SetAnnotations(const QList<CHistoryAnnotation>& annotations) override;
    QList<CHistoryAnnotation> GetAnnotations() override;

private:
    IZarvoComponent* m_pOwner = nullptr;
    QList<IHistorySource*> m_sources;
    IHistorySource* m_pCurrent = nullptr;
    // Once a member was seen auto-logging the combined state stays so until
    // recording is started or the last member leaves.
    int m_nState = HistoryStopped;
};
