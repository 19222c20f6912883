#pragma once

#include "CPrototypeControl.h"
#include "ISummarySource.h"

#include <QObject>

class CScannerEntry;
class QAction;

// The scan graph plug-in's prototype: "Add Frequency Plot" and "Add Waterfall
// Plot" in the View menu and the tool bar, two Device Manager rows counting
// the open plots (a double click or a drop opens one), at most eight plots,
// no plots in monitor-only mode, and the shared scanner list's life: emptied
// at scene reset, rid of the entries of removed components.
class CScanGraphPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    static constexpr int MaxPlots = 8;

    CScanGraphPrototype();
    ~CScanGraphPrototype() override;

    QAction* FrequencyMenuAction() const { return m_pFrequencyMenu; }
    QAction* FrequencyToolBarAction() const { return m_pFrequencyToolBar; }
    QAction* WaterfallMenuAction() const { return m_pWaterfallMenu; }
    QAction* WaterfallToolBarAction() const { return m_pWaterfallToolBar; }
    bool IsEditingAllowed() const { return m_bEditingAllowed; }

    // The Device Manager rows: 0 frequency plots, 1 waterfall plots.
    class XSummarySource : public ISummarySource
    {
    public:
        explicit XSummarySource(CScanGraphPrototype* owner)
            : m_pOwner(owner)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override { return QString(); }
        GUID GetInterfaceId() override;
        int GetRowCount() override { return 2; }
        CSummaryRowInfo GetRowInfo(int row) override;
        bool NeedsRepaint(int row) override;
        int PaintRow(int row, QPainter* painter, const QColor* background) override;
        int MousePress(int, const QPoint*) override { return 0; }
        bool RowDoubleClicked(int row) override;
        int GetReportEntry(int, QString*, QString*, QStringList*, QStringList*) override { return 0; }
        int RemoveRow(int) override { return 0; }
        int RowDroppedOnWorkspace(int row) override;
        int GetColumnTexts(int row, QStringList* headings, QVector<int>* headingX, QVector<int>* separatorX) override;
        int SetUserSortKey(int, const QString&) override { return 0; }
        int RowClicked(int) override { return 0; }
        int SetSelected(int, bool) override { return 0; }
        int CollectRowObjects(int, QList<void*>*) override { return 0; }

    private:
        CScanGraphPrototype* m_pOwner;
    };

public slots:
    void slotAddFrequencyPlot();
    void slotAddWaterfallPlot();

protected:
    IZarvoComponent* CreateTool(const QString& name, int location) override;
    bool SetOption(int option, int value, int reserved) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void ResetScene() override;
    void SceneLoaded() override;
    void AddComponentInfo(CComponentInfo& info) override;
    IZarvoInterface* Connect(IZarvoComponent* client, GUID iid, const QString& hint) override;

private:
    // Opens a plot of the row's kind when editing is allowed.
    bool AddPlot(int row, int location);
    QList<IZarvoComponent*> Plots() const;
    // How many plots of that kind ("frequency" or "waterfall") are open.
    int CountPlots(const QString& kind) const;
    // Deletes entries from the shared list, their rows first taken out of every plot's list.
    void DeleteEntries(const QVector<CScannerEntry*>& entries);

    bool m_bEditingAllowed = true;
    bool m_bRowRepaint = true;
    QAction* m_pFrequencyMenu = nullptr;
    QAction* m_pFrequencyToolBar = nullptr;
    QAction* m_pWaterfallMenu = nullptr;
    QAction* m_pWaterfallToolBar = nullptr;
    XSummarySource m_xSummarySource{this};
};
