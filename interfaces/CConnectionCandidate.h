#pragma once

#include <QIcon>
#include <QString>

class IZarvoComponent;

// One partner a component offers for an interface, listed to the user when a
// consumer is connected.
class CConnectionCandidate
{
public:
    QString m_strName;
    QIcon m_icon;
    // Always filled by the offering component.
    IZarvoComponent* m_pComponent = nullptr;
    // Passed back to IZarvoComponent::Connect; as a rule the provider's instance name.
    QString m_strHint;
    // Such as a port or a file.
    QString m_strDescription;
};
