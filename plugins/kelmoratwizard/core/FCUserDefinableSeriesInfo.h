#pragma once

#include "FCSeriesInfo.h"

// The user-defined series that the settings wizard edits. Every lookup
// answers from its own series first, then from FCSeriesInfo::instance.
class FCUserDefinableSeriesInfo : public FCSeriesInfo
{
public:
    static FCUserDefinableSeriesInfo* instance();

    QList<Series> allSeries() const override;
    QStringList seriesNames() const override;
    Series series(const QString& name) const override;
    bool hasSeries(const QString& name) const override;
    // Empties its own series and then the process-wide catalogue.
    void clear() override;

    // Creates the series when needed, then adds (or replaces) the band.
    void addBand(const QString& seriesName, const Band& band);
    // Removes the band, and the series when no band is left.
    void removeBand(const QString& seriesName, const QString& bandName);
};
