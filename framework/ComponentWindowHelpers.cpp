/*
 * Answers focus and tool questions for component windows, using Qt's focus widget and the
 * CComponentControl cast.
 */
#include "ComponentWindowHelpers.h"

#include "CComponentControl.h"

#include <QApplication>
#include <QWidget>

bool HasFocusInside(const QWidget* window)
{
    const QWidget* focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus));
}

const CComponentDescription* ToolDescription(QWidget* widget)
{
    // The cast succeeds only for widgets that declare the CComponentControl interface, as
    // CToolControl does.
    CComponentControl* tool = qobject_cast<CComponentControl*>(widget);
    return tool ? tool->GetComponentInterface()->GetDescription() : nullptr;
}
