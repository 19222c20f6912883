#pragma once

#include "CToolControl.h"

class CSummaryList;

// Class id of the Device Manager tool.
inline constexpr GUID CLSID_SummaryTool = {0x57AA4642, 0x013C, 0x45E9, {0xB2, 0x2A, 0xBE, 0xF1, 0xD1, 0xEF, 0x97, 0xEC}};

// The Device Manager window: one CSummaryList fed with every component that
// offers ISummarySource, refreshed on the framework's timer, coloured by the
// design/live mode, and printing the Device Manager report.
class CSummaryTool : public CToolControl
{
    Q_OBJECT

public:
    explicit CSummaryTool(QWidget* parent = nullptr);

    CSummaryList* List() const { return m_pList; }
    int RefreshInterval() const { return m_nInterval; }

    using CComponentControl::PreparePrinting;
    void PreparePrinting(const QRect* page, double xScale, double yScale, int* pageCount) override;
    bool PrintPage(QPainter* painter, int page) override;
    void EndPrinting(QPrinter* printer, QPainter* painter) override;

protected:
    bool Initialize(const QString& name) override;
    void Shutdown() override;
    bool SetOption(int option, int value, int reserved) override;
    int GetInitializationSteps(const QString& name) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    void TimerTick() override;
    void SetMode(bool live) override;

private:
    CSummaryList* m_pList = nullptr;
    int m_nInterval = 0;
};
