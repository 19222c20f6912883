#pragma once

#include <QString>

#include <map>
#include <vector>

namespace zvsim
{
// The simulated receivers' own reading of the W6 band files ("*.bnd" with
// the names in "index.bnd"): what frequency a band, group code and channel
// code tune to. A band's id is the first field of its lines (0 to 30); a
// group's code is its position among the file's groups, a channel's its
// position in its group, both in file order. Of two files with one id the
// first by name counts.
class SimW6BandPlan
{
public:
    // Reads the folder's band files; files it cannot read are left out.
    void Read(const QString& directory);

    bool HasBand(int band) const { return m_bands.count(band) != 0; }
    // MHz; 0 when the plan has no such channel.
    double Frequency(int band, int groupCode, int channelCode) const;
    // The id of the band of that name, -1 when none.
    int FindBand(const QString& name) const;
    int BandCount() const { return static_cast<int>(m_bands.size()); }

private:
    struct Band
    {
        QString name;
        // MHz per channel code, per group code.
        std::vector<std::vector<double>> groups;
    };

    bool ReadFile(const QString& path, int* id, Band* band) const;

    std::map<int, Band> m_bands;
};
}
