// The shipped series file and the shipped band plans, read as the program
// reads them: a frequency the engine synthesises for a receiver the program
// tunes must be one the receiver's plan holds, or programming it does nothing.
#include "BandManagerCalvexPlugin.h"
#include "BandManagerGenericPlugin.h"
#include "BandManagerHB440Plugin.h"
#include "BandManagerStart.h"
#include "CoordinationScene.h"
#include "IBandManager.h"
#include "LogCapture.h"

#include <set>

namespace
{
using KHzSet = std::set<int>;

// What the engine draws its candidates from: the band's own list, else its
// tuning grid over each range, the range's high end left out.
KHzSet Candidates(const FCSeriesInfo::Band& band)
{
    KHzSet candidates;
    for (const KelmoratFrequency& f : band.frequencies())
        candidates.insert(f.kHz);
    if (!candidates.empty() || band.stepSize() <= 0)
        return candidates;
    for (const KelmoratFrequencyRange& range : band.ranges())
        for (int kHz = range.low.kHz; kHz < range.high.kHz; kHz += band.stepSize())
            candidates.insert(kHz);
    return candidates;
}

// Every frequency of a band of the plan (its list of all frequencies).
KHzSet PlanFrequencies(IBandManager* plan, int band)
{
    KHzSet frequencies;
    for (int i = 0; i < plan->GetChannelCount(band, -1); ++i)
        frequencies.insert(MHzToKHz(plan->GetFrequency(band, -1, i)));
    return frequencies;
}

// The first few members of a not in b, for the failure message.
std::string Missing(const KHzSet& a, const KHzSet& b)
{
    std::string text;
    int shown = 0;
    for (int kHz : a)
        if (!b.count(kHz) && shown++ < 5)
            text += " " + std::to_string(kHz);
    return shown ? std::to_string(shown) + " missing:" + text : std::string();
}

class ShippedPlans : public CoordinationScene
{
protected:
    ShippedPlans()
    {
        FCSeriesInfo::instance()->load(ShippedDataDir(QStringLiteral("Compatibility/FCSeries.txt")));
        const QString bands = ShippedDataDir(QStringLiteral("Bands"));
        m_pW6 = StartBandManager(m_w6Plugin, m_framework, bands);
        m_pKt7 = StartBandManager(m_kt7Plugin, m_framework, bands);
        m_pGeneric = StartBandManager(m_genericPlugin, m_framework, bands);
    }
    ~ShippedPlans() override
    {
        for (IZarvoComponentPlugin* plugin :
             std::initializer_list<IZarvoComponentPlugin*>{&m_w6Plugin, &m_kt7Plugin, &m_genericPlugin})
            m_framework.RemoveComponent(plugin->GetPrototypeComponent());
    }

    FCSeriesInfo::Band CatalogueBand(const QString& series, const QString& band) const
    {
        const FCSeriesInfo::Series record = FCSeriesInfo::instance()->series(series);
        EXPECT_TRUE(record.hasBand(band)) << qPrintable(series + QLatin1Char(' ') + band);
        return record.band(band);
    }

    LogCapture m_log;
    BandManagerHB440Plugin m_w6Plugin;
    BandManagerCalvexPlugin m_kt7Plugin;
    BandManagerGenericPlugin m_genericPlugin;
    IBandManager* m_pW6 = nullptr;
    IBandManager* m_pKt7 = nullptr;
    IBandManager* m_pGeneric = nullptr;
};
}

// A W6 receiver is set to a group and channel of its band's plan: its series
// lists exactly the plan's frequencies, each of which the wizard names.
TEST_F(ShippedPlans, EveryW6FrequencyOfTheCatalogueIsAChannelOfItsPlan)
{
    ASSERT_NE(m_pW6, nullptr);
    const QStringList bands = m_pW6->GetBandNames();
    EXPECT_EQ(bands, FCSeriesInfo::instance()->series(QStringLiteral("QMV")).bandNames());
    for (int id : m_pW6->GetBandIds()) {
        const QString name = m_pW6->GetBandName(id);
        SCOPED_TRACE(name.toStdString());
        const FCSeriesInfo::Band band = CatalogueBand(QStringLiteral("QMV"), name);
        // The engine reads a list only for a band of tuning step 0.
        EXPECT_EQ(band.stepSize(), 0);
        const KHzSet plan = PlanFrequencies(m_pW6, id);
        const KHzSet catalogue = Candidates(band);
        EXPECT_EQ(Missing(catalogue, plan), "") << "catalogue frequencies off the plan";
        EXPECT_EQ(Missing(plan, catalogue), "") << "plan frequencies the engine never offers";
        for (int kHz : catalogue) {
            const QPair<QString, QString> named =
                Prototype()->findGroupChannel(QStringLiteral("QMV"), name, KelmoratFrequency(kHz));
            const int group = m_pW6->FindGroup(id, named.first);
            ASSERT_GE(m_pW6->FindChannel(id, group, named.second), 0) << kHz;
        }
    }
}

// A KT7 receiver tunes to every frequency of its band's chunks; one in the
// combined band X takes the sub-bands the wizard splits it into.
TEST_F(ShippedPlans, EveryKt7BandIsItsCataloguesTuningGrid)
{
    ASSERT_NE(m_pKt7, nullptr);
    for (int band = 0; band < m_pKt7->GetBandCount(); ++band) {
        const QString name = m_pKt7->GetBandName(band);
        SCOPED_TRACE(name.toStdString());
        QStringList parts{name};
        if (m_pKt7->NeedsFirmwareUpgrade(band)) {
            parts = SubBandNames(QStringLiteral("QMVN"), name);
            EXPECT_FALSE(parts.isEmpty());
        }
        KHzSet catalogue;
        for (const QString& part : parts) {
            const KHzSet candidates = Candidates(CatalogueBand(QStringLiteral("QMVN"), part));
            catalogue.insert(candidates.begin(), candidates.end());
        }
        const KHzSet plan = PlanFrequencies(m_pKt7, band);
        EXPECT_EQ(Missing(catalogue, plan), "") << "catalogue frequencies the receiver cannot tune to";
        EXPECT_EQ(Missing(plan, catalogue), "") << "tunable frequencies the engine never offers";
    }
}

// The generic plans are groups of compatible channels on their receivers'
// tuning grid; the program tunes none of these receivers. Every channel of a
// plan is a frequency of its catalogue band, and a band that lists its
// frequencies (receivers of fixed frequencies) lists the plan's.
TEST_F(ShippedPlans, EveryGenericPlanChannelIsACatalogueFrequency)
{
    ASSERT_NE(m_pGeneric, nullptr);
    for (int id : m_pGeneric->GetBandIds()) {
        const QStringList name = m_pGeneric->GetBandName(id).split(QStringLiteral(": "));
        ASSERT_EQ(name.size(), 2);
        SCOPED_TRACE(name.join(QLatin1Char(' ')).toStdString());
        const FCSeriesInfo::Band band = CatalogueBand(name[0], name[1]);
        const KHzSet plan = PlanFrequencies(m_pGeneric, id);
        const KHzSet catalogue = Candidates(band);
        EXPECT_EQ(Missing(plan, catalogue), "");
        if (!band.frequencies().isEmpty()) {
            EXPECT_EQ(band.stepSize(), 0);
            EXPECT_EQ(Missing(catalogue, plan), "");
        }
    }
}
