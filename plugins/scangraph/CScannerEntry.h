#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

class IZarvoComponent;

// One scanner, or one scanner group, of the list every scan graph tool
// shares. An entry without provider is a group; its members are the entries
// whose group it is. Owned by CScannerEntryList.
class CScannerEntry
{
public:
    bool IsGroup() const { return m_pProvider == nullptr; }
    // A group takes another member (kept in m_bCanStart).
    bool AcceptsMembers() const { return IsGroup() && m_bCanStart; }

    // The component that provides the scanner; null for a group.
    IZarvoComponent* m_pProvider = nullptr;
    // The scanner's connection hint (its interface name); empty for a group.
    QString m_strHint;
    QString m_strName;
    // The square beside the row, and the plot's screen colours.
    QColor m_listColour;
    QColor m_backgroundColour;
    QColor m_gridColour;
    QColor m_traceColour;
    // The group the scanner belongs to, null when none.
    CScannerEntry* m_pGroup = nullptr;
    // Scanner: can start a scan now. Group: accepts another member.
    bool m_bCanStart = false;
    // Scanner: a scan runs or it is reserved. Group: some member is busy.
    bool m_bBusy = false;
    // Scanner: not offered at the last list update; its row may stay meanwhile
    // (just after going live, or while a live plot is on it). Nothing is
    // started or set up with it then, whatever its scanner answers: a PC
    // scanner says it can start whether its receiver is there or not, and
    // fails only once asked to.
    bool m_bAway = false;
    // A receiver channel that is not busy may join a group.
    bool m_bGroupable = false;
    // Scanner: its own schedule, kept while a group imposes the group's; -1
    // while nothing is kept. Group: the group's schedule (ticks, 0 = unset)
    // and single-sweep flag.
    qint64 m_nSavedStart = -1;
    qint64 m_nSavedStop = -1;
    qint32 m_nSavedSingle = -1;
};
