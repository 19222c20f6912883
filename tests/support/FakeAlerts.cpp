/*
 * Fakes for the alert interfaces. The source hands back whatever the test put in m_alerts. The
 * master enters each definition into its CAlertFilterMap and records threshold changes there. The
 * prototype saves that map with its scene settings when m_bSceneKeepsThresholds is set.
 */
#include "FakeAlerts.h"

#include "InterfaceIds.h"

CAlertInfo FakeAlertSource::Alert(const GUID& type, int code, const QString& text, CTimeStamp time)
{
    CAlertInfo alert(code, text);
    alert.m_guidType = type;
    // A default CTimeStamp leaves the stamping to the collector.
    alert.m_timeStamp = time;
    return alert;
}

GUID FakeAlertSource::GetInterfaceId()
{
    return IID_IAlertSource;
}

FakeAlertSourceTool::FakeAlertSourceTool()
{
    Provide(IID_IAlertSource, &m_source);
}

void FakeAlertMaster::AddDefinition(const CAlertDefinition& definition)
{
    m_definitions.push_back(definition);
    // The false argument is the off switch, so each added type starts on at its default value.
    m_filter.SetItem(definition.m_id, false, definition.m_nDefault);
}

GUID FakeAlertMaster::GetInterfaceId()
{
    return IID_IAlertMaster;
}

void FakeAlertMaster::SetThreshold(GUID type, bool off, int value)
{
    // Counted so a test can tell whether thresholds were written at all.
    ++m_nSetCalls;
    m_filter.SetItem(type, off, value);
}

void FakeAlertMaster::GetThreshold(GUID type, bool* off, int* value)
{
    *off = m_filter.IsEnabled(type);
    *value = m_filter.GetValue(type);
}

FakeAlertMasterPrototype::FakeAlertMasterPrototype()
{
    Provide(IID_IAlertMaster, &m_master);
}

bool FakeAlertMasterPrototype::SaveSettings(QList<QPair<QString, QString>>* settings, int mode)
{
    // The base settings go first; the filter's entries are appended after them only while the flag
    // is set.
    FakePrototype::SaveSettings(settings, mode);
    if (m_bSceneKeepsThresholds)
        m_master.m_filter.Save(settings);
    return true;
}
