/*
 * Layers the wizard's own series over the process-wide FCSeriesInfo catalogue. Each lookup asks
 * this object's own records first (through the base class's own-record helpers) and only then
 * FCSeriesInfo::instance. addBand and removeBand change only the own records: a series is created
 * with its first band and dropped with its last.
 */
#include "FCUserDefinableSeriesInfo.h"

FCUserDefinableSeriesInfo* FCUserDefinableSeriesInfo::instance()
{
    static FCUserDefinableSeriesInfo* catalogue = new FCUserDefinableSeriesInfo;
    return catalogue;
}

QList<FCSeriesInfo::Series> FCUserDefinableSeriesInfo::allSeries() const
{
    // The two lists are simply joined, so a name held both here and in the process-wide catalogue
    // appears in the result twice, own copy first.
    return FCSeriesInfo::allSeries() + FCSeriesInfo::instance()->allSeries();
}

QStringList FCUserDefinableSeriesInfo::seriesNames() const
{
    return ownSeriesNames() + FCSeriesInfo::instance()->seriesNames();
}

FCSeriesInfo::Series FCUserDefinableSeriesInfo::series(const QString& name) const
{
    return ownsSeries(name) ? ownSeries(name) : FCSeriesInfo::instance()->series(name);
}

bool FCUserDefinableSeriesInfo::hasSeries(const QString& name) const
{
    return ownsSeries(name) || FCSeriesInfo::instance()->hasSeries(name);
}

void FCUserDefinableSeriesInfo::clear()
{
    FCSeriesInfo::clear();
    FCSeriesInfo::instance()->clear();
}

void FCUserDefinableSeriesInfo::addBand(const QString& seriesName, const Band& band)
{
    Series record = ownSeries(seriesName);
    // Checked before the record is stored. A new series goes through storeSeries, which also
    // appends its name to the order; a known one goes through replaceSeries, which keeps its
    // place.
    const bool isNew = !ownsSeries(seriesName);
    record.setName(seriesName);
    record.addBand(band);
    if (isNew)
        storeSeries(record);
    else
        replaceSeries(record);
}

void FCUserDefinableSeriesInfo::removeBand(const QString& seriesName, const QString& bandName)
{
    if (!ownsSeries(seriesName))
        return;
    Series record = ownSeries(seriesName);
    record.removeBand(bandName);
    // A series left with no band is removed outright rather than kept as an empty record.
    if (record.bands().isEmpty())
        removeSeries(seriesName);
    else
        replaceSeries(record);
}
