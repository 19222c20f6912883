#pragma once

#include <QWidget>

#include <memory>

class CGenericGraphCtrl;
class CHistoryGraphTool;
class CTunableListBox;
class IHistorySource;
class IZarvoComponent;
class IZarvoFramework;
class TunableListEntry;
class ZarvoDateTimeEdit;
namespace Ui
{
class GraphBarWidget;
}

// The control strip of an RF history plot: the recording window of the source
// it holds (start, stop, duration), Start and Stop, "Mark Graph", loading and
// saving history files, printing, zooming, help, RF auto logging, and hiding
// the source list.
class CGraphBarWidget : public QWidget
{
    Q_OBJECT

public:
    CGraphBarWidget(CHistoryGraphTool* tool, IZarvoFramework* framework, CTunableListBox* list,
                    CGenericGraphCtrl* graphCtrl);
    ~CGraphBarWidget() override;

    // Holds source (count raised; the old one's lowered) and updates the controls.
    void SetSource(IHistorySource* source);
    IHistorySource* GetSource() const { return m_pSource; }
    // Lets go of the source when that component owns it.
    void DropComponent(IZarvoComponent* component);
    void Refresh() { UpdateControls(); }
    Ui::GraphBarWidget* Form() const { return m_ui.get(); }

signals:
    void updateGraph();
    void showListToggled(bool show);
    void markGraph();
    void sourceChanged(TunableListEntry* entry);
    void print();
    void zoom(int direction);

public slots:
    void slotTimeChanged(bool startChanged);
    void slotStartTimeChanged();
    void slotStopTimeChanged();
    void slotIntervalChanged(int index);
    void slotButtonMarkClicked();
    void slotButtonStartClicked();
    void slotButtonStopClicked();
    void slotButtonLoadClicked();
    void slotButtonPrintClicked();
    void slotButtonSaveClicked();
    void slotButtonZoomOutClicked();
    void slotButtonZoomInClicked();
    void slotButtonHelpClicked();
    void slotAutoLoggingToggled(bool on);
    void slotShowListToggled(bool checked);

private:
    void UpdateControls();
    // Connects or suspends the date-time edits' change signals.
    void ConnectTimeEdits(bool on);
    void SetEditTime(ZarvoDateTimeEdit* edit, qint64 ticks);
    // The history-file plug-in's prototype, or null.
    IZarvoComponent* FindHistoryFilePrototype();
    // Connects to the history source of a file tool, makes it the plot's
    // source (hold: the bar holds it too) and releases it.
    void ShowFileSource(IZarvoComponent* fileTool, bool hold);

    std::unique_ptr<Ui::GraphBarWidget> m_ui;
    IZarvoFramework* m_pFramework;
    IHistorySource* m_pSource = nullptr;
    CHistoryGraphTool* m_pTool;
    CGenericGraphCtrl* m_pGraphCtrl;
    CTunableListBox* m_pList;
};
