#pragma once

#include "CPrototypeControl.h"

#include <QObject>

class QAction;

// Class id of the Device Manager's prototype.
inline constexpr GUID CLSID_SummaryPrototype = {0x57AA4642, 0x49E6, 0x472F, {0xA5, 0x58, 0xBE, 0xA3, 0x4A, 0x6C, 0x17, 0x87}};

// The Device Manager's prototype: the checkable View menu entry that opens and
// closes the Device Manager, and whether it opens at start.
class CSummaryPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    CSummaryPrototype();

    QAction* MenuAction() const { return m_pAction; }
    bool ShowsAtStart() const { return m_bShow; }

public slots:
    // Closes the Device Manager when there is one, else opens it.
    void ShowTool();

protected:
    bool Start() override;
    IZarvoComponent* CreateTool(const QString& name, int location) override;
    void ComponentAdded(IZarvoComponent* component) override;
    void ComponentRemoved(IZarvoComponent* component) override;
    bool LoadSettings(const QList<QPair<QString, QString>>& settings, int mode) override;
    bool SaveSettings(QList<QPair<QString, QString>>* settings, int mode) override;

private:
    QAction* m_pAction = nullptr;
    bool m_bShow = true;
};
