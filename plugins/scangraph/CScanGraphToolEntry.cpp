#include "CScanGraphToolEntry.h"

#include "CScanGraphTool.h"
#include "CScannerEntry.h"
#include "CScannerEntryList.h"
#include "CTimeStamp.h"
#include "IBandManager.h"
#include "IScanner.h"
#include "ZarvoClock.h"

#include <algorithm>

namespace
{
// The level a waterfall bar starts at and the span to a full bar, dBm.
constexpr float WaterfallFloor = -100.0f;
constexpr float WaterfallSpan = 60.0f;
// What the unmeasured tail of a running sweep shows without an earlier sweep.
constexpr float NoLevel = -100.0f;

const QString TimeFormat = QStringLiteral("MM/dd/yy hh:mm:ss");

// A sweep holds 0 at the points it has not measured yet.
bool IsMeasured(float level)
{
    return level != 0.0f;
}

// Seconds since 1970 of a scan time stamp.
int SecondsOf(qint64 ticks)
{
    return int(CTimeStamp(ticks).ToDateTime(false).toSecsSinceEpoch());
}

int NowSeconds()
{
    return int(ZarvoClock::Current()->UtcMsSinceEpoch() / 1000);
}
}

CScanGraphToolEntry::CScanGraphToolEntry() = default;

CScanGraphToolEntry::~CScanGraphToolEntry()
{
    Release();
}

void CScanGraphToolEntry::Initialize(CScanGraphTool* tool, bool frequencyPlot, int waterfallSamples)
{
    m_pTool = tool;
    m_bFrequencyPlot = frequencyPlot;
    m_nWaterfallSamples = waterfallSamples;
    m_graph.SetAxisMode(GenericGraph::FrequencyAxis);
    m_graph.SetYRange(-100.0f, -40.0f);
    m_graph.SetYAxisLabel(QStringLiteral("dBm  "));
    m_graph.SetXAxisLabel(QStringLiteral("MHz"));
    m_graph.SetChannelAxisLabel(tr("Channel"));
    m_graph.SetFrequencyLabelMode(1);
    m_graph.SetTraceData(0, &m_tracePoints);
    m_graph.SetTitle(tr("Frequency Plot"));
    m_waterfall.SetTitle(tr("Waterfall Plot"));
    m_waterfall.SetFrequencyLabelMode(1);
}

CGraph* CScanGraphToolEntry::GetPlot()
{
    if (m_bFrequencyPlot)
        return &m_graph;
    return &m_waterfall;
}

void CScanGraphToolEntry::Release()
{
    if (m_pScanner)
        --m_pScanner->m_nRefCount;
    if (m_pBandManager)
        --m_pBandManager->m_nRefCount;
    m_pScanner = nullptr;
    m_pBandManager = nullptr;
}

void CScanGraphToolEntry::SetSource(IScanner* scanner, IBandManager* bandManager)
{
    Release();
    m_dLastMin = 0.0;
    m_dLastMax = 0.0;
    m_nLastChangeCount = 0;
    m_nLastSlider = 0;
    m_bLastScanning = false;
    m_pLastScanner = nullptr;
    m_strShownDate.clear();
    m_lastChannels = Setup();
    m_bChannelsSet = false;
    m_tracePoints.clear();
    if (m_bFrequencyPlot)
        SetRangeLabels({});
    // Half a source shows nothing: the slot holds both or neither.
    if (scanner && bandManager) {
        m_pScanner = scanner;
        m_pBandManager = bandManager;
        ++m_pScanner->m_nRefCount;
        ++m_pBandManager->m_nRefCount;
    } else {
        m_graph.SetHeaderText(QString());
    }
}

void CScanGraphToolEntry::SetRangeLabels(const std::vector<GenericGraphRangeLabel>& labels)
{
    m_rangeLabels = labels;
    m_graph.SetRangeLabels(labels);
}

void CScanGraphToolEntry::ShowTitle()
{
    QString title = m_bFrequencyPlot ? tr("Frequency Plot") : tr("Waterfall Plot");
    if (m_pScanner && m_pScanner->IsSavePending())
        title += QLatin1Char('*');
    m_pTool->SetTitle(title);
}

void CScanGraphToolEntry::TakeEntryColours()
{
    // A scanner the shared list does not know keeps the graph's colours.
    const CScannerEntry* entry = CScannerEntryList::Find(m_pScanner->GetComponent(), m_pScanner->GetName());
    if (!entry)
        return;
    GenericGraphColorScheme scheme = m_graph.GetColorScheme();
    scheme.background = entry->m_backgroundColour;
    scheme.gridColor = entry->m_gridColour;
    scheme.traceLineColor[0] = entry->m_traceColour;
    scheme.progressColor = entry->m_traceColour;
    m_graph.SetColorScheme(scheme);
}

bool CScanGraphToolEntry::Update(bool force)
{
    ShowTitle();
    if (!m_pScanner || !m_pBandManager) {
        if (m_bFrequencyPlot) {
            m_graph.SetXRange(0.0f, 0.0f);
            m_graph.SetViewRange(0.0f, 0.0f, false);
        } else {
            m_waterfall.SetFrequencyRange(0.0, 0.0);
        }
        return false;
    }

    if (m_pScanner != m_pLastScanner) {
        TakeEntryColours();
        force = true;
    }
    const int changeCount = m_pScanner->GetChangeCount();
    const int slider = m_pTool->GetTimeSliderValue();
    // A scanner that stops need not count a change, yet its last sweep then
    // shows differently.
    const bool scanning = m_pScanner->IsScanBusy();
    force = force || changeCount != m_nLastChangeCount || slider != m_nLastSlider || scanning != m_bLastScanning;
    m_pLastScanner = m_pScanner;
    m_nLastChangeCount = changeCount;
    m_nLastSlider = slider;
    m_bLastScanning = scanning;
    if (!force)
        return false;
    ++m_nRedraws;

    const Setup setup = ReadSetup();
    const bool rangeChanged = setup.minMHz != m_dLastMin || setup.maxMHz != m_dLastMax;
    if (rangeChanged)
        ApplyRange(setup);
    // Another list of channels can lie between the same limits (one group of
    // a band, fewer channels): it is set up again too.
    if (rangeChanged || ChannelsDiffer(setup))
        ApplyChannels(setup);

    m_tracePoints.clear();
    m_waterfall.m_rows.clear();
    if (m_bFrequencyPlot)
        m_graph.SetProgress(0.0);
    QString dateText;
    const QVector<qint64> times = m_pScanner->HasScanData() ? ShownScanTimes(scanning) : QVector<qint64>();
    if (times.isEmpty()) {
        if (!scanning) {
            const int now = NowSeconds();
            m_pTool->ExtendTimeRange(now, now);
        }
        if (m_bFrequencyPlot) {
            m_graph.SetHeaderText(QString());
            // The time of a sweep no longer shown would stand over nothing.
            if (!m_strShownDate.isEmpty() && m_pTool->GetHeaderText() == m_strShownDate)
                m_pTool->SetHeaderText(QString());
            m_strShownDate.clear();
        }
    } else {
        m_pTool->ExtendTimeRange(SecondsOf(times.first()), SecondsOf(times.last()));
        if (m_bFrequencyPlot)
            dateText = DrawSweep(times, setup, scanning);
        else
            FillRows(times, setup.progress);
    }
    m_dLastMin = setup.minMHz;
    m_dLastMax = setup.maxMHz;
    SetInfoLines(setup, dateText);
    return true;
}

CScanGraphToolEntry::Setup CScanGraphToolEntry::ReadSetup()
{
    Setup setup;
    static_cast<ScanSetup&>(setup) = ScanSetup::Of(m_pScanner);
    setup.frequencies.reserve(setup.positions.size());
    for (int position : setup.positions) {
        double frequency = 0.0;
        QString number;
        // A plan that has no such channel gives the point no frequency.
        try {
            frequency = m_pBandManager->GetFrequency(setup.band, setup.group, position);
            if (setup.group != -1)
                number = m_pBandManager->GetChannelNumber(setup.band, setup.group, position);
        } catch (...) {
            frequency = 0.0;
        }
        setup.frequencies.append(float(frequency));
        if (setup.group != -1)
            setup.numbers.append(number);
    }
    return setup;
}

void CScanGraphToolEntry::ApplyRange(const Setup& setup)
{
    float low = float(setup.minMHz);
    float high = float(setup.maxMHz);
    if (low == high) {
        // One frequency: half a step either side; no steps known, no width.
        const QVector<float> steps = m_pScanner->GetStepSizes();
        const float step = steps.isEmpty() ? 0.0f : steps.first();
        low -= 0.5f * step;
        high += 0.5f * step;
    } else {
        low = low - 0.02f * (high - low);
        high = high + 0.02f * (high - low);
    }
    if (!m_bFrequencyPlot) {
        m_waterfall.SetFrequencyRange(low, high);
        return;
    }
    m_graph.SetViewRange(low, high, false);
    m_graph.SetXRange(low, high);
}

bool CScanGraphToolEntry::ChannelsDiffer(const Setup& setup) const
{
    return !m_bChannelsSet || setup.group != m_lastChannels.group || setup.channelized != m_lastChannels.channelized
           || setup.frequencies != m_lastChannels.frequencies || setup.numbers != m_lastChannels.numbers;
}

void CScanGraphToolEntry::ApplyChannels(const Setup& setup)
{
    m_lastChannels.group = setup.group;
    m_lastChannels.channelized = setup.channelized;
    m_lastChannels.frequencies = setup.frequencies;
    m_lastChannels.numbers = setup.numbers;
    m_bChannelsSet = true;
    if (!m_bFrequencyPlot) {
        m_waterfall.m_frequencyList = setup.frequencies;
        m_waterfall.m_channelNames = setup.group != -1 ? QVector<QString>(setup.numbers.begin(), setup.numbers.end())
                                                      : QVector<QString>();
        m_waterfall.SetChannelized(setup.channelized != 0 ? 1 : 0);
        return;
    }
    m_channelLabels.clear();
    if (setup.group != -1) {
        for (int i = 0; i < setup.frequencies.size(); ++i)
            m_channelLabels.push_back({setup.frequencies[i], setup.numbers.value(i)});
        m_graph.SetChannelLabels(&m_channelLabels);
    } else {
        m_graph.SetChannelLabels(nullptr);
        // A whole band has no channel labels to show.
        const int mode = m_pTool->GetFrequencyLabelMode();
        if (mode != 0 && mode != 1)
            m_pTool->AdoptFrequencyLabelMode(1);
    }
    m_graph.SetSnapValues(QList<float>(setup.frequencies.begin(), setup.frequencies.end()));
}

QVector<qint64> CScanGraphToolEntry::ShownScanTimes(bool scanning)
{
    QVector<qint64> times = m_pScanner->GetScanTimes();
    // A scanner opens its next sweep before it measures a point of it, and a
    // stop can fall in between: the sweep then never gets a level. A stopped
    // scanner shows its sweeps up to its newest that measured a point; what
    // it stores stays as it is.
    if (!scanning) {
        while (!times.isEmpty()) {
            const QVector<float> levels = m_pScanner->GetScanLevels(int(times.size()) - 1);
            if (std::any_of(levels.begin(), levels.end(), IsMeasured))
                break;
            times.removeLast();
        }
    }
    return times;
}

QString CScanGraphToolEntry::DrawSweep(const QVector<qint64>& times, const Setup& setup, bool scanning)
{
    const int n = int(times.size());
    if (n == 0)
        return QString();
    const int slider = m_pTool->GetTimeSliderValue();
    const int j = std::clamp(int((1000 - slider) * n * 0.001), 0, n - 1);
    const bool newest = j == n - 1;
    const QString dateText = CTimeStamp(times[j]).ToString(TimeFormat);
    m_pTool->SetHeaderText(dateText);
    m_strShownDate = dateText;

    QVector<float> levels = m_pScanner->GetScanLevels(j);
    const bool channelized = setup.channelized != 0;
    // A channelized scan pairs levels with positions; extra levels have no place.
    const int count = channelized ? std::min(int(levels.size()), int(setup.frequencies.size())) : int(levels.size());
    if (newest) {
        // The running sweep has not measured its tail yet: the previous sweep
        // stands in for it, and with none the tail lies at the floor. A sweep
        // the scanner left unfinished will never measure it: its tail shows
        // as not measured, not as levels of an older sweep under its date.
        int k = count - 1;
        if (scanning && n > 1 && k >= 0 && !IsMeasured(levels[k])) {
            const QVector<float> previous = m_pScanner->GetScanLevels(j - 1);
            for (; k >= 0 && !IsMeasured(levels[k]); --k)
                if (k < previous.size())
                    levels[k] = previous[k];
        }
        for (k = count - 1; k >= 0 && !IsMeasured(levels[k]); --k)
            levels[k] = NoLevel;
    }

    m_tracePoints.reserve(size_t(count));
    const double span = count > 1 ? (setup.maxMHz - setup.minMHz) / (count - 1) : 0.0;
    for (int k = 0; k < count; ++k) {
        const double x = channelized ? double(setup.frequencies[k]) : (k == 0 ? setup.minMHz : setup.minMHz + span * k);
        m_tracePoints.push_back({float(x), levels[k]});
    }
    m_graph.SetProgress(newest ? setup.progress : 0.0);
    return dateText;
}

void CScanGraphToolEntry::FillRows(const QVector<qint64>& times, double progress)
{
    int from = 0;
    int to = 0;
    m_pTool->GetTimeWindow(&from, &to);
    m_waterfall.m_progress = progress;
    std::vector<int> shown;
    for (int i = 0; i < times.size(); ++i) {
        const int seconds = SecondsOf(times[i]);
        if (from <= seconds && seconds <= to)
            shown.push_back(i);
    }
    const qint64 m = qint64(shown.size());
    if (m == 0)
        return;
    // About the configured number of levels per redraw, always with the first
    // and last scan of the window.
    const qint64 levelCount = qint64(m_pScanner->GetScanLevelCount(shown.front())) * m;
    qint64 step = 1;
    if (m_nWaterfallSamples > 0 && levelCount > m_nWaterfallSamples)
        step = levelCount / m_nWaterfallSamples;
    for (qint64 i = 0; i < m; ++i) {
        if (step >= 2 && i != 0 && i != m - 1 && i % step != 0)
            continue;
        const int scan = shown[size_t(i)];
        const QVector<float> levels = m_pScanner->GetScanLevels(scan);
        WaterfallRow row;
        row.key = SecondsOf(times[scan]);
        row.levels.resize(size_t(levels.size()));
        for (int k = 0; k < levels.size(); ++k) {
            const float level = levels[k];
            row.levels[size_t(k)] = !IsMeasured(level) ? 0.0f : std::clamp((level - WaterfallFloor) / WaterfallSpan, 0.0f, 1.0f);
        }
        m_waterfall.m_rows.push_back(std::move(row));
    }
}

void CScanGraphToolEntry::SetInfoLines(const Setup& setup, const QString& dateText)
{
    QString scannerName;
    QString fileName;
    m_pScanner->GetNames(&scannerName, &fileName);
    bool attenuated = false;
    bool available = false;
    m_pScanner->GetAttenuator(&attenuated, &available);

    GenericGraphInfoLines lines;
    if (!fileName.isEmpty())
        lines.emplace_back(tr("File"), fileName);
    if (!scannerName.isEmpty())
        lines.emplace_back(tr("Scanner"), scannerName);
    if (!dateText.isEmpty())
        lines.emplace_back(tr("Date/Time"), dateText);
    lines.emplace_back(tr("Frequency Range"), QStringLiteral("%1 - %2 MHz")
                                                  .arg(setup.minMHz, 0, 'f', 3)
                                                  .arg(setup.maxMHz, 0, 'f', 3));
    lines.emplace_back(tr("Attenuation"), attenuated ? tr("Yes") : tr("No"));
    if (m_bFrequencyPlot)
        m_graph.SetInfoLines(lines);
    else
        m_waterfall.SetInfoLines(lines);
}
