#pragma once

#include "CPrototypeControl.h"
#include "ISummarySource.h"

#include <QObject>

class QAction;

// {57AA4642-49E6-472F-A560-BEA34A6C1787}
inline constexpr GUID CLSID_HistoryGraphPrototype = {0x57AA4642, 0x49E6, 0x472F, {0xA5, 0x60, 0xBE, 0xA3, 0x4A, 0x6C, 0x17, 0x87}};

// "RF History Plot": opens RF history plots (at most 7) from the View menu,
// the tool bar and its Device Manager row, and keeps "RF Auto Logging", which
// makes the receivers log their RF history continuously.
class CHistoryGraphPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    static constexpr int MaxPlots = 7;

    CHistoryGraphPrototype();
    ~CHistoryGraphPrototype() override;

    // The prototype of the run, or null before it is made.
    static CHistoryGraphPrototype* Instance();
    // Sets the auto-logging action's check from the setting.
    void RefreshAutoLoggingAction();

    QAction* PlotMenuAction() const { return m_pPlotAction; }
    QAction* PlotToolBarAction() const { return m_pPlotToolBarAction; }
    QAction* AutoLoggingAction() const { return m_pAutoLoggingAction; }

    class XSummarySource : public ISummarySource
    {
    public:
        explicit XSummarySource(CHistoryGraphPrototype* prototype)
            : m_pPrototype(prototype)
        {
        }

        IZarvoComponent* GetComponent() override { return m_pPrototype->GetComponentInterface(); }
        QString GetName() override { return QStringLiteral("HistoryGraphSummarySource"); }
        GUID GetInterfaceId() override;
        int GetRowCount() override { return 1; }
        CSummaryRowInfo GetRowInfo(int row) override;
        bool NeedsRepaint(int) override { return m_pPrototype->m_bRowRepaint; }
        int PaintRow(int row, QPainter* painter, const QColor* background) override;
        int MousePress(int, const QPoint*) override { return -1; }
        bool RowDoubleClicked(int row) override;
        int GetReportEntry(int, QString*, QString*, QStringList*, QStringList*) override { return -1; }
        int RemoveRow(int) override { return 0; }
        int RowDroppedOnWorkspace(int row) override;
        int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX) override;
        int SetUserSortKey(int, const QString&) override { return -1; }
        int RowClicked(int) override { return -1; }
        int SetSelected(int, bool) override { return 0; }
        int CollectRowObjects(int, QList<void*>*) override { return -1; }

        CHistoryGraphPrototype* m_pPrototype;
    };

public slots:
    void SetRFAutoLogging(bool on);
    void SetRFAutoLogging() { SetRFAutoLogging(true); }
    void slotOnAction();

protected:
    IZarvoComponent* CreateTool(const QString& name, int location) override;
    void SetMode(bool live) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;

private:
    int CountPlots();
    // The count of open plots as the Device Manager row shows it.
    QString RowCountText();
    IZarvoComponent* OpenPlot(int location);

    XSummarySource m_xSummarySource{this};
    // Until the row was painted; again whenever a plot opens or closes.
    bool m_bRowRepaint = true;
    QAction* m_pPlotAction = nullptr;
    QAction* m_pPlotToolBarAction = nullptr;
    QAction* m_pAutoLoggingAction = nullptr;
};
