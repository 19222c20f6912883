#pragma once

#include <QMetaType>
#include <QString>

// A labelled frequency of a scan: a receiver that was on the air near the
// scanned range. Carried through IScanner and stored in scan files.
class CFrequencyLabel
{
public:
    CFrequencyLabel() = default;
    CFrequencyLabel(double frequency, double width, const QString& text)
        : m_dFrequency(frequency)
        , m_dWidth(width)
        , m_strText(text)
    {
    }

    bool operator==(const CFrequencyLabel& other) const
    {
        return m_dFrequency == other.m_dFrequency && m_dWidth == other.m_dWidth && m_strText == other.m_strText;
    }
    bool operator!=(const CFrequencyLabel& other) const { return !(*this == other); }

    double m_dFrequency = 0.0; // MHz: the marker's place on the frequency axis
    double m_dWidth = 0.0;     // MHz: the width of the marked channel
    QString m_strText;         // shown at the marker
};

Q_DECLARE_METATYPE(CFrequencyLabel)
