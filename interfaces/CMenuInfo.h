#pragma once

#include <QString>

class QAction;

// One contribution of a component to the main window's menus and tool bar;
// the main window puts the menu action into the menu of that exact title and
// the tool-bar action, when there is one, onto the tool bar.
class CMenuInfo
{
public:
    CMenuInfo() = default;
    CMenuInfo(const QString& menu, QAction* menuAction, QAction* toolBarAction = nullptr,
              const QString& text = QString())
        : m_strMenu(menu)
        , m_pMenuAction(menuAction)
        , m_pToolBarAction(toolBarAction)
        , m_strText(text)
    {
    }
    virtual ~CMenuInfo() = default;
    CMenuInfo(const CMenuInfo&) = default;
    CMenuInfo& operator=(const CMenuInfo&) = default;

    QString m_strMenu;                   // such as "&Help"
    QAction* m_pMenuAction = nullptr;    // may be null
    QAction* m_pToolBarAction = nullptr; // may be null
    QString m_strText;                   // second text
};
