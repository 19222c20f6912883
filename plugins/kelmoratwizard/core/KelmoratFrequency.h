#pragma once

#include <QMetaType>
#include <QString>

// One frequency of the coordination side, in whole kHz, with the names that
// go with it. Values compare and sort by kHz alone: the texts take no part,
// so a list finds a value by its frequency.
class KelmoratFrequency
{
public:
    KelmoratFrequency() = default;
    explicit KelmoratFrequency(int kHz)
        : kHz(kHz)
    {
    }
    // kHz = MHz x 1000, halves rounded upward (towards +infinity, also for
    // negative values); held to the int range.
    explicit KelmoratFrequency(double mhz);

    // The text as MHz (the locale's form first, then the C form); 0 kHz when
    // it is not a finite number. ok tells which.
    static KelmoratFrequency fromMHz(const QString& text, bool* ok = nullptr);
    // The text as a base-10 integer of kHz; 0 kHz when it is not one.
    static KelmoratFrequency fromKHz(const QString& text, bool* ok = nullptr);

    QString channel() const { return m_strChannel; }
    void setChannel(const QString& channel) { m_strChannel = channel; }
    QString group() const { return m_strGroup; }
    void setGroup(const QString& group) { m_strGroup = group; }
    QString txPower() const { return m_strTxPower; }
    void setTxPower(const QString& txPower) { m_strTxPower = txPower; }
    // The rule of the engine result that produced the value.
    QString rule() const { return m_strRule; }
    void setRule(const QString& rule) { m_strRule = rule; }

    // "470.125": the form the program shows (three decimals always).
    QString toMHzString() const;
    // "470125": the form the engine and the series files take.
    QString toKHzString() const;

    bool operator==(const KelmoratFrequency& other) const { return kHz == other.kHz; }
    bool operator!=(const KelmoratFrequency& other) const { return kHz != other.kHz; }
    bool operator<(const KelmoratFrequency& other) const { return kHz < other.kHz; }
    bool operator<=(const KelmoratFrequency& other) const { return kHz <= other.kHz; }

    int kHz = 0;

private:
    QString m_strChannel;
    QString m_strGroup;
    QString m_strTxPower;
    QString m_strRule;
};

// A closed range of two values (both ends belong to it). Nothing keeps low
// below high: such a range contains nothing.
class KelmoratFrequencyRange
{
public:
    KelmoratFrequencyRange() = default;
    KelmoratFrequencyRange(const KelmoratFrequency& low, const KelmoratFrequency& high)
        : low(low)
        , high(high)
    {
    }

    bool contains(const KelmoratFrequency& f) const { return low <= f && f <= high; }

    KelmoratFrequency low;
    KelmoratFrequency high;
};

// Receiver MHz to kHz: halves away from zero; magnitudes of 1000000 MHz or
// more count as 1000000 MHz.
int MHzToKHz(double mhz);

Q_DECLARE_METATYPE(KelmoratFrequency)
