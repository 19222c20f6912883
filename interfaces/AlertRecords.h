#pragma once

#include "CTimeStamp.h"
#include "GUID.h"

#include <QImage>
#include <QString>

#include <functional>

class IAlertSource;

// One alert as its source reports it. A value type: copies share the text and
// the images.
class CAlertInfo
{
public:
    CAlertInfo() = default;
    // The caller sets the alert type afterwards.
    CAlertInfo(int code, const QString& text)
        : m_nCode(code)
        , m_strText(text)
    {
    }

    GUID m_guidType{};
    // The alert's number within its source; -2 and -1 belong to the alert
    // list's section headers.
    int m_nCode = 0;
    QString m_strText;
    // When the condition began; 0 lets the alert manager stamp the time it
    // first collected the alert.
    CTimeStamp m_timeStamp;
    QImage m_imgIcon;
    // Its top-left pixel colours the Device Manager row's status band.
    QImage m_imgStatus;
};

// The identity of one alert inside the alert manager: source, type and code.
// Text, time and images take no part in comparisons.
class UniqueAlert
{
public:
    UniqueAlert(const CAlertInfo& alert, IAlertSource* source, CTimeStamp collected)
        : m_alert(alert)
        , m_pSource(source)
        , m_time(alert.m_timeStamp.GetTicks() != 0 ? alert.m_timeStamp : collected)
    {
    }

    bool operator<(const UniqueAlert& other) const
    {
        if (m_pSource != other.m_pSource)
            return std::less<IAlertSource*>()(m_pSource, other.m_pSource);
        if (m_alert.m_guidType != other.m_alert.m_guidType)
            return m_alert.m_guidType < other.m_alert.m_guidType;
        return m_alert.m_nCode < other.m_alert.m_nCode;
    }
    bool operator==(const UniqueAlert& other) const
    {
        return m_pSource == other.m_pSource && m_alert.m_guidType == other.m_alert.m_guidType
            && m_alert.m_nCode == other.m_alert.m_nCode;
    }
    bool operator!=(const UniqueAlert& other) const { return !(*this == other); }

    CAlertInfo m_alert;
    IAlertSource* m_pSource = nullptr;
    CTimeStamp m_time;
};

// One alert type a prototype offers, with the range of its user threshold.
class CAlertDefinition
{
public:
    GUID m_id{};
    QString m_strText;
    // Types without a user setting are left out of the threshold dialog.
    bool m_bNoThreshold = false;
    // Equal limits: a switch without a selectable threshold.
    int m_nMinimum = 0;
    int m_nMaximum = 0;
    int m_nDefault = 0;
    QString m_strUnit;
};
