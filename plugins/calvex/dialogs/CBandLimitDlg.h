#pragma once

#include "GenericGraph.h"
#include "ZarvoModalDialog.h"
#include "ui_CBandLimitDlg.h"

#include <QColor>
#include <QString>

class CGenericGraphCtrl;

// "KT7 Band Limits": the four band limits F1-F4 of a receiver drawn over its
// band. Frequencies in [F1, F2] and [F3, F4] are usable and drawn dark, the
// rest olive; a marker stands at each limit. The dialog only shows them:
// the limits are clamped and ordered in place, nothing else changes.
class CBandLimitDlg : public ZarvoModalDialog, public Ui_BandLimitDlg
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 708;

    // limits: the caller's F1-F4 in kHz; low and high: the band's span in kHz.
    CBandLimitDlg(int* limits, const QString& band, int lowKHz, int highKHz, QWidget* parent = nullptr);
    ~CBandLimitDlg() override;

    GenericGraph* GetGraph() { return &m_graph; }
    CGenericGraphCtrl* GetGraphCtrl() const { return m_pGraphCtrl; }

public slots:
    void OnClickedButtonHelp();

protected:
    void InitDialog() override;

private:
    friend QColor BandLimitColumnColor(void* context, float x);

    void UpdateLimits();

    GenericGraph m_graph;
    CGenericGraphCtrl* m_pGraphCtrl = nullptr;
    int* m_pLimits;
    QString m_strBand;
    int m_nLowKHz;
    int m_nHighKHz;
};

// The background colour of the band-limit plot at x MHz: olive where the
// receiver cannot tune, black where it can; context is the dialog.
QColor BandLimitColumnColor(void* context, float x);
