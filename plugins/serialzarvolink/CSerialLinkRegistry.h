#pragma once

#include "CAlertFilterMap.h"

#include <QList>

class CSerialZarvoLinkTool;

// The serial-link plug-in's process-wide record: every serial tool in the
// order it finished initialisation, and the filter of the plug-in's alert
// types (filled and served by the prototype). GUI thread only.
class CSerialLinkRegistry
{
public:
    static CSerialLinkRegistry& Instance();

    QList<CSerialZarvoLinkTool*> m_tools;
    CAlertFilterMap m_alertFilter;
};
