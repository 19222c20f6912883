#pragma once

#include "CPrototypeControl.h"
#include "core/KelmoratBandScanners.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

class IBandManager;
class KelmoratCore;
class KelmoratFrequency;
class QAction;

// {57aa4642-35B0-4763-84AB-73DC8CFA03F7}
inline constexpr GUID CLSID_KelmoratWizardPrototype = {
    0x57AA4642, 0x35B0, 0x4763, {0x84, 0xAB, 0x73, 0xDC, 0x8C, 0xFA, 0x03, 0xF7}};

// "Frequency Compatibility Calculator": the Devices menu entries of the
// coordination and settings wizards, and what outlives one wizard: the band
// manager of each receiver series, the scanner table built afresh for each
// model, and the device results the last model remembered.
class CKelmoratWizardPrototype : public QObject, public CPrototypeControl
{
    Q_OBJECT

public:
    CKelmoratWizardPrototype();
    ~CKelmoratWizardPrototype() override;

    // The prototype, or null when there is none.
    static CKelmoratWizardPrototype* instance();

    // Option 4 (editing allowed) enables the three actions; every option gives true.
    bool SetOption(int option, int value, int reserved) override;
    // Registers the band managers already in the scene.
    bool Initialize(const QString& name) override;
    // Registers a system band manager for the series it lists that have none yet.
    void ComponentAdded(IZarvoComponent* component) override;
    // Nulls the component's scanners and tunables in the open models and in
    // a scanner table being built.
    void ComponentRemoved(IZarvoComponent* component) override;

    // Group and channel names of a frequency from the band manager of its
    // series (asked for the band's base name); two empty texts without one.
    QPair<QString, QString> findGroupChannel(const QString& series, const QString& band,
                                             const KelmoratFrequency& frequency);
    // A new scanner table from the scanners the scene offers now; unique by
    // series and band, in discovery order. Lets events run (user input
    // excluded) while it waits, once and briefly, for step sizes devices have
    // not reported yet; never for a target without a band in its plan.
    QVector<KelmoratBandScanners> buildBandScanners();

    QString rememberedDeviceResults() const { return m_strRememberedDeviceResults; }
    void setRememberedDeviceResults(const QString& text) { m_strRememberedDeviceResults = text; }

    // A model registers itself for the removal notices while it lives.
    void addModel(KelmoratCore* model);
    void removeModel(KelmoratCore* model);

    bool IsEditingAllowed() const { return m_bEditingAllowed; }

public slots:
    void slotKelmorat();
    void slotKelmoratSettings();

private:
    struct TableBuild;

    void addScannerTargets(TableBuild& build, IScanner* scanner, IZarvoComponent* component);
    // One wait for all the step sizes the build still lacks and can get.
    void awaitStepSizes(TableBuild& build);

    QMap<QString, IBandManager*> m_bandManagers;
    bool m_bEditingAllowed = false;
    QAction* m_pMenuAction = nullptr;
    QAction* m_pToolBarAction = nullptr;
    QAction* m_pSettingsAction = nullptr;
    QString m_strRememberedDeviceResults;
    QList<KelmoratCore*> m_models;
    // Scanner tables under construction (a build lets events run).
    QList<TableBuild*> m_builds;
};
