#pragma once

#include "KelmoratFrequency.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A named list of frequencies a user of a country may use.
class KelmoratUserGroup
{
public:
    QString name;
    // kHz, in file order.
    QList<KelmoratFrequency> frequencies;
};

class KelmoratCountry
{
public:
    // The group of that name, or null.
    const KelmoratUserGroup* userGroup(const QString& name) const;
    QStringList userGroupNames() const;
    // Replaces a group of the same name where it stands, else appends.
    void addUserGroup(const KelmoratUserGroup& group);

    QString name;
    // In file order.
    QList<KelmoratUserGroup> userGroups;
};

// A TV channel plan: the frequency of each channel from first to last.
class KelmoratTVSystem
{
public:
    QString name;
    int firstChannel = 0;
    int lastChannel = 0;
    QMap<int, KelmoratFrequency> channelFrequencies;
};

// The countries, their user groups and the TV channel plans of the engine's
// "FCContinents.txt", as the wizard reads them: one process-wide set of
// tables, kept in file order. Looking up a name the tables do not hold adds
// an empty entry under it (nothing is lost: each wizard reloads the tables).
class KelmoratCountryData
{
public:
    KelmoratCountryData(const KelmoratCountryData&) = delete;
    KelmoratCountryData& operator=(const KelmoratCountryData&) = delete;

    // The one set of tables, empty until loaded.
    static KelmoratCountryData* instance();

    void clear();
    // Adds the file's entries (Latin-1) to the tables; a country, plan or
    // user group read again replaces the earlier one. Malformed entries are
    // dropped; an unreadable file adds nothing.
    void load(const QString& fileName);
    // The same from the file's bytes.
    void loadText(const QByteArray& bytes);

    // In the order they were first added.
    QStringList countryNames() const { return m_countryOrder; }
    KelmoratCountry country(const QString& name);
    QString tvSystemName(const QString& country);
    KelmoratTVSystem tvSystem(const QString& name);
    // The frequency of the channel in the country's plan; 0 kHz when the plan
    // has no such channel.
    KelmoratFrequency tvChannelFrequency(const QString& country, int channel);

private:
    KelmoratCountryData() = default;

    void storeCountry(const QString& key, const KelmoratCountry& country);
    void storeTVSystem(const QString& key, const KelmoratTVSystem& plan);

    QStringList m_countryOrder;
    QHash<QString, KelmoratCountry> m_countries;
    QStringList m_tvSystemOrder;
    QHash<QString, KelmoratTVSystem> m_tvSystems;
    QHash<QString, QString> m_countryTVSystems;
};
