#pragma once

#include "CComponentControl.h"
#include "IZarvoTool.h"

#include <QWidget>

// Base of every tool: the tool is its own window contents. A qobject_cast of
// the widget to CComponentControl yields the tool's component part.
class CToolControl : public QWidget, public CComponentControl
{
    Q_OBJECT
    Q_INTERFACES(CComponentControl)

public:
    explicit CToolControl(QWidget* parent = nullptr);
    ~CToolControl() override;

    QWidget* GetWidget() override { return this; }
    QSize sizeHint() const override;

    class XZarvoTool : public IZarvoTool
    {
    public:
        explicit XZarvoTool(CToolControl* owner)
            : m_pTool(owner)
        {
        }

        IZarvoComponent* GetComponent() override;
        QString GetName() override;
        GUID GetInterfaceId() override;

        CToolControl* m_pTool;
    };

protected:
    XZarvoTool m_xZarvoTool{this};
};
