#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTreeWidget;
class ZarvoUpdater;

// "Checking For Updates": lists the updates of the server's manifest that are
// neither installed nor declined, and installs the ticked ones. The network,
// the record and the files are the updater's; this dialog shows its states.
class CInternetUpdateDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CInternetUpdateDlg(QWidget* parent = nullptr);
    ~CInternetUpdateDlg() override;

    // Start, then the modal loop: 1 when the dialog closed itself after a
    // finished or empty round, 0 on Cancel or close.
    int DoModal();
    // Lays the dialog out and fetches the manifest.
    void Start();

    ZarvoUpdater* GetUpdater() const { return m_pUpdater; }

private slots:
    void DownloadUpdates();
    void httpRequestDone();
    void updateDataReadProgress(qint64 bytesDone);
    void slotItemClicked();
    void slotItemChanged();
    void OnManifestReady();
    void OnFailed(const QString& message);
    void OnFileRefused(const QString& message);
    void OnRoundFinished();

private:
    void FillList(bool ticked);
    QStringList ListedNames(bool tickedOnly) const;
    void WriteRecord();
    void EnableChoosing();

    ZarvoUpdater* m_pUpdater;
    QTreeWidget* m_pList;
    QDialogButtonBox* m_pButtons;
    QGroupBox* m_pGroup;
    QLabel* m_pStatus;
    QProgressBar* m_pProgress;
    QCheckBox* m_pDoNotNotify;
    // Progress bar units per byte divisor, so that large rounds fit an int.
    qint64 m_nProgressScale = 1;
    bool m_bRoundFinished = false;
};
