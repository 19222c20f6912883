/*
 * Base of a tool widget: registers its IZarvoTool part under IID_IZarvoTool and takes its size
 * hint from the tool's description.
 */
#include "CToolControl.h"

#include "InterfaceIds.h"

#include <QDebug>

CToolControl::CToolControl(QWidget* parent)
    : QWidget(parent)
{
    // The entry points at a member of this object, so it is valid only while the tool lives.
    m_providedInterfaces.insert(IID_IZarvoTool, &m_xZarvoTool);
}

CToolControl::~CToolControl()
{
    qDebug() << "Destroyed:" << this;
}

QSize CToolControl::sizeHint() const
{
    return QSize(m_description.m_nSizeHintWidth, m_description.m_nSizeHintHeight);
}

IZarvoComponent* CToolControl::XZarvoTool::GetComponent()
{
    // The interface part reaches its component through the owning tool.
    return m_pTool->GetComponentInterface();
}

QString CToolControl::XZarvoTool::GetName()
{
    return QStringLiteral("ZarvoTool");
}

GUID CToolControl::XZarvoTool::GetInterfaceId()
{
    return IID_IZarvoTool;
}
