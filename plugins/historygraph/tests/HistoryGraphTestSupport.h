/*
 * Test fixture that gives each test a fake framework holding both history plug-in prototypes, with
 * process time in UTC and settings cleared before and after the test. The constructor routes every
 * tool the framework creates either to the graph plug-in or to the file plug-in. Tests then add
 * fake devices and receiver sources, open plots through the graph prototype, and drive list boxes
 * with the static helpers. The destructor removes every component except the two prototypes, so
 * devices a test added do not leak into the next test.
 */
#pragma once

#include "CGraphBarWidget.h"
#include "CHistoryGraphPrototype.h"
#include "CHistoryGraphTool.h"
#include "CTunableListBox.h"
#include "FakeClock.h"
#include "FakeFramework.h"
#include "FakeHistorySource.h"
#include "FakeHistoryTool.h"
#include "HistoryFilePlugin.h"
#include "HistoryGraphPlugin.h"
#include "InterfaceIds.h"
#include "ScriptedPrompt.h"
#include "SourceTraceStyle.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

// A framework with both history plug-ins and device tools offering fake
// history sources; times in UTC, settings in a folder of the test's own.
class HistoryGraphTest : public ::testing::Test
{
protected:
    HistoryGraphTest()
    {
        // TZ is set before tzset(), because tzset() rereads it and the C time functions then work
        // in UTC.
        qputenv("TZ", "UTC");
        tzset();
        // Switched on before any QSettings is touched, so the clear below and the test's writes go
        // to Qt's test locations.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        SourceTraceStyles::ResetForTests();
        // The lambda reads m_bFilePlugin at call time, so a test can clear the flag after
        // construction; any class other than the graph tool then yields null.
        m_framework.m_createTool = [this](GUID classId, const QString& name, int location) -> IZarvoComponent* {
            if (classId == CLSID_HistoryGraphTool)
                return m_graphPlugin.CreateTool(name, location);
            if (m_bFilePlugin)
                return m_filePlugin.CreateTool(name, location);
            return nullptr;
        };
        m_framework.AddComponent(m_graphPlugin.GetPrototypeComponent());
        m_framework.AddComponent(m_filePlugin.GetPrototypeComponent());
    }
    ~HistoryGraphTest() override
    {
        // A copy is iterated because RemoveComponent changes m_components while the loop runs.
        for (IZarvoComponent* component : QList<IZarvoComponent*>(m_framework.m_components))
            if (component != m_graphPlugin.GetPrototypeComponent() && component != m_filePlugin.GetPrototypeComponent())
                m_framework.RemoveComponent(component);
        QSettings().clear();
    }

    static qint64 Ticks(const char* utc)
    {
        CTimeStamp stamp;
        // With no offset in the text, Qt reads the time as local, which is UTC because of TZ
        // above.
        stamp.FromDateTime(QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODateWithMs));
        return stamp.GetTicks();
    }
    FakeHistoryTool* AddDevice()
    {
        auto* device = new FakeHistoryTool;
        m_framework.AddComponent(device->GetComponentInterface());
        return device;
    }
    // A receiver channel with samples at the given times on both antennas.
    FakeHistorySource* AddReceiver(FakeHistoryTool* device, const QString& name, const QList<qint64>& times = {})
    {
        // The id is the source count before adding, so a device's first source gets "0" and its
        // second gets "1".
        FakeHistorySource* source = device->AddSource(QString::number(device->Sources().size()), name);
        // Every series of the source gets the same times, each with the value -70.0.
        for (FakeHistorySource::Series& series : source->m_series)
            for (qint64 t : times) {
                series.times.append(t);
                series.values.append(-70.0f);
            }
        return source;
    }
    CHistoryGraphTool* OpenPlot(int location = 1)
    {
        IZarvoComponent* component = Prototype()->CreateTool(QString(), location);
        // Null when the prototype creates nothing, or when its widget is not a CHistoryGraphTool.
        return component ? dynamic_cast<CHistoryGraphTool*>(component->GetWidget()) : nullptr;
    }
    IZarvoPrototype* Prototype()
    {
        return dynamic_cast<IZarvoPrototype*>(
            m_graphPlugin.GetPrototypeComponent()->GetInterface(IID_IZarvoPrototype));
    }
    static void Click(CTunableListBox* list, int row)
    {
        list->setCurrentRow(row);
    }
    static void Check(CTunableListBox* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        // Toggles rather than sets, so calling it twice restores the original state.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    FakeClock m_clock{1577836800000LL};   // 2020-01-01 00:00 UTC
    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    HistoryGraphPlugin m_graphPlugin;
    HistoryFilePlugin m_filePlugin;
    bool m_bFilePlugin = true;
    FakeFramework m_framework;
};
