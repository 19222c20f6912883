#pragma once

// Steps the whole-program walks share: the views of one class, the serial
// connections, the KT7 receivers ready in live mode, a click on a check box of
// a plot's source list, a click on a row of the Device Manager, a scanner
// chosen in a scan plot's list, the port list's answer that adds the first
// port, and the "Going To Live Mode" answer that copies the scene to the
// hardware.
#include "CCalvexGlobals.h"
#include "CCalvexTool.h"
#include "CScanGraphTool.h"
#include "CScanGraphTunableTree.h"
#include "CScannerEntry.h"
#include "CSummaryList.h"
#include "CTunableListBox.h"
#include "Framework.h"
#include "IZarvoComponent.h"
#include "ScanBarWidget.h"
#include "SerialLinkIds.h"
#include "TestWait.h"

#include <QDialog>
#include <QList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMutexLocker>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace WalkSteps
{
// The widgets of the framework's components of one class.
template <class T>
QList<T*> Widgets(Framework* host, const GUID& classId)
{
    QList<T*> widgets;
    for (IZarvoComponent* component : host->GetComponents(classId, 3))
        if (T* widget = qobject_cast<T*>(component->GetWidget()))
            widgets.append(widget);
    return widgets;
}

// The serial connections of the scene, by port.
inline QStringList SerialLinkNames(Framework* host)
{
    QStringList names;
    for (IZarvoComponent* link : host->GetComponents(CLSID_SerialZarvoLinkTool, 3))
        names << link->GetName();
    names.sort();
    return names;
}

// The KT7 receivers bound to a device whose properties have all come in.
inline int ReadyKt7Receivers()
{
    int ready = 0;
    for (ICalvexTool* tool : CCalvexGlobals::Instance().tools) {
        auto* calvex = qobject_cast<CCalvexTool*>(tool->GetComponent()->GetWidget());
        QMutexLocker locker(calvex->GetMutex());
        ready += calvex->IsAttached() && calvex->GetReadyTicks() >= 0;
    }
    return ready;
}

// The scene's KT7 receiver with that hardware id, or null.
inline CCalvexTool* Kt7Receiver(int hardwareId)
{
    for (ICalvexTool* tool : CCalvexGlobals::Instance().tools)
        if (tool->GetHardwareId() == hardwareId)
            return qobject_cast<CCalvexTool*>(tool->GetComponent()->GetWidget());
    return nullptr;
}

// A click on the check box of a row of a source list.
inline void ClickListCheck(CTunableListBox* list, int row)
{
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << row;
    const QRect rect = list->visualItemRect(item);
    const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 3 + indicator / 2, rect.center().y()));
}

// Where the user clicks a row of the Device Manager, away from its flyout
// handle; the list scrolls the row into view first.
inline QPoint SummaryRowPoint(CSummaryList* list, const CSummaryRow* row)
{
    QRect rect = list->RowRect(row);
    const QRect viewport = list->Viewport();
    if (rect.top() < viewport.top() || rect.bottom() > viewport.bottom()) {
        list->VerticalBar()->setValue(list->VerticalBar()->value() + rect.top() - viewport.top());
        rect = list->RowRect(row);
    }
    return QPoint(std::min(rect.left() + 120, viewport.right() - 4), rect.center().y());
}

// The plot's row of the scanner of that name chosen with the mouse, once
// the plot lists it.
inline void ChooseScanner(CScanGraphTool* plot, const QString& name)
{
    CScanGraphTunableTree* list = plot->ScanBar()->tunablesList;
    QTreeWidgetItem* row = nullptr;
    ASSERT_TRUE(TestWait::Until([&] {
        for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
            if (CScannerEntry* entry = list->EntryOfItem(list->topLevelItem(i)))
                if (entry->m_strName == name)
                    row = list->topLevelItem(i);
        return row != nullptr;
    })) << qPrintable(name);
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    ASSERT_NE(plot->ScanBar()->GetScanner(), nullptr);
}

// The connection dialog's list of ports answered with its first port.
inline int PickFirstPort(QDialog* ports)
{
    auto* list = ports->findChild<QListWidget*>(QStringLiteral("m_listBox"));
    auto* ok = ports->findChild<QPushButton*>(QStringLiteral("m_btnOk"));
    if (!list || !ok)
        return int(QDialog::Rejected);
    list->setCurrentRow(0);
    QTest::mouseClick(ok, Qt::LeftButton);
    return ports->result();
}

// The "Going To Live Mode" dialog answered with "Copy Scene to Hardware".
inline int CopySceneToHardware(QDialog* dialog)
{
    auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("sceneToHardwarePB"));
    EXPECT_NE(copy, nullptr);
    if (!copy)
        return int(QDialog::Rejected);
    QTest::mouseClick(copy, Qt::LeftButton);
    return dialog->result();
}
}
