/*
 * Shows a receiver's four band limits over a plot of its band. The constructor wires the buttons.
 * InitDialog labels the band, sets up the graph and puts a fresh plot widget in the frame.
 * UpdateLimits then clamps and orders the caller's limits in place and draws a marker and a text
 * label for each. BandLimitColumnColor is the graph's colour callback: it reads the same limits
 * through the dialog pointer to shade each column. Limits are in kHz throughout; the graph works
 * in MHz.
 */
#include "CBandLimitDlg.h"

#include "CGenericGraphCtrl.h"
#include "ZarvoHelpClient.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Formats kHz as MHz with three zero-padded decimals and a 1-based label: index 0 with 470025
// gives "F1: 470.025 MHz", and 470005 gives "470.005".
QString LimitText(int index, int kHz)
{
    return QStringLiteral("F%1: %2.%3 MHz").arg(index + 1).arg(kHz / 1000).arg(kHz % 1000, 3, 10, QLatin1Char('0'));
}
}

CBandLimitDlg::CBandLimitDlg(int* limits, const QString& band, int lowKHz, int highKHz, QWidget* parent)
    : ZarvoModalDialog(parent)
    , m_pLimits(limits)
    , m_strBand(band)
    , m_nLowKHz(lowKHz)
    , m_nHighKHz(highKHz)
{
    setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());
    connect(okPB, &QPushButton::clicked, this, &QDialog::accept);
    connect(helpPB, &QPushButton::clicked, this, &CBandLimitDlg::OnClickedButtonHelp);
}

CBandLimitDlg::~CBandLimitDlg()
{
    // The plot widget draws the graph: it goes before the graph does.
    delete m_pGraphCtrl;
}

void CBandLimitDlg::InitDialog()
{
    // The span is shown in whole MHz, cut off by integer division: 470000 to 698000 kHz reads
    // "(470 - 698 MHz)".
    m_wndLabelBand->setText(
        QStringLiteral("%1 (%2 - %3 MHz)").arg(m_strBand).arg(m_nLowKHz / 1000).arg(m_nHighKHz / 1000));
    // The limits are only shown here, so the edit box and Apply button stay hidden.
    m_wndEditLimits->hide();
    m_wndButtonApply->hide();

    m_graph.SetAxisMode(GenericGraph::BandLimitAxis);
    m_graph.SetFrequencyLabelMode(1);
    m_graph.SetAutoScroll(true);
    m_graph.SetXAxisLabel(QStringLiteral("MHz"));
    m_graph.SetColumnColorCallback(&BandLimitColumnColor, this);
    m_graph.SetLeftMargin(0.4);

    // Removing the old layout and plot widget lets a second run replace the plot instead of
    // stacking another one in the frame.
    delete m_wndRectGraph->layout();
    delete m_pGraphCtrl;
    auto* layout = new QVBoxLayout(m_wndRectGraph);
    m_pGraphCtrl = new CGenericGraphCtrl(m_wndRectGraph);
    layout->addWidget(m_pGraphCtrl);
    m_pGraphCtrl->SetGraph(&m_graph);

    // The axis runs in MHz: 470000 kHz becomes 470.0.
    m_graph.SetXRange(float(m_nLowKHz * 0.001), float(m_nHighKHz * 0.001));
    UpdateLimits();
}

void CBandLimitDlg::UpdateLimits()
{
    // Each limit is clamped into [low, high], then made non-decreasing so that F1 <= F2 <= F3 <=
    // F4 in the caller's array. With low 470000, high 698000 and {460000, 600000, 500000, 700000},
    // clamping gives {470000, 600000, 500000, 698000} and ordering gives {470000, 600000, 600000,
    // 698000}.
    int* f = m_pLimits;
    for (int i = 0; i < 4; ++i)
        f[i] = std::min(std::max(f[i], m_nLowKHz), m_nHighKHz);
    for (int i = 1; i < 4; ++i)
        f[i] = std::max(f[i - 1], f[i]);

    std::vector<GenericGraphMarker> markers(4);
    for (int i = 0; i < 4; ++i) {
        markers[i].position = f[i] * 0.001;
        // Width 0 draws each marker as a single line at its limit.
        markers[i].width = 0;
        markers[i].label = QString::number(i + 1);
        markers[i].lineColor = QColor(255, 255, 0);
    }
    m_graph.SetMarkers(markers);
    // Before InitDialog has built the plot widget there is nothing to refresh, and only the
    // markers are set.
    if (m_pGraphCtrl) {
        m_pGraphCtrl->UpdateScrollBar();
        m_pGraphCtrl->update();
    }

    QLabel* labels[4] = {m_wndLabelF1, m_wndLabelF2, m_wndLabelF3, m_wndLabelF4};
    for (int i = 0; i < 4; ++i)
        labels[i]->setText(LimitText(i, f[i]));
}

void CBandLimitDlg::OnClickedButtonHelp()
{
    ZarvoHelpClient::Instance().ShowHelp(HelpTopic);
}

// Turns x MHz into kHz, capped at 1000000 MHz and rounded half away from zero. It shades olive
// below F1, strictly between F2 and F3, and above F4; the limits themselves are dark. With
// {470000, 600000, 610000, 698000}, 605.0 MHz gives 605000, which lies between F2 and F3 and so is
// olive.
QColor BandLimitColumnColor(void* context, float x)
{
    const auto* dialog = static_cast<const CBandLimitDlg*>(context);
    const int* f = dialog->m_pLimits;
    const double magnitude = std::fabs(std::min(double(x), 1000000.0));
    const int kHz = (x < 0 ? -1 : 1) * int(std::trunc(magnitude * 1000 + 0.5));
    if (kHz < f[0] || (f[1] < kHz && kHz < f[2]) || kHz > f[3])
        return QColor(128, 128, 0);
    return QColor(0, 0, 0);
}
