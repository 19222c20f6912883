#pragma once

#include "CPrototypeControl.h"

#include <QObject>

// "Component List": adds "About Registered Components..." to the Help menu.
class CAboutPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    CAboutPrototype();

public slots:
    // Shows the list of registered components, modally.
    void OnMenuAction();
};
