#pragma once

#include "CHubDialogBase.h"
#include "ui_HB440Dialog.h"

#include "CConnectionCandidate.h"

#include <QList>
#include <QPair>

class CHB440Tool;

// The settings of one hub: its serial-link connection, type (HB440 or
// HB220), address, which of its eight receiver slots carry single or dual
// receivers, and the band of each slot. The hub changes only in OnOK.
class CHB440Dialog : public CHubDialogBase, public Ui_HB440Dialog
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 703;
    static constexpr int SlotCount = 8;
    // Selector choices.
    enum Choice
    {
        None = 0,
        Single = 1,
        Dual = 2
    };

    CHB440Dialog(CHB440Tool* tool, bool editingAllowed, QWidget* parent);

    // The hub channels of slots A to H: a single receiver uses the first, a
    // dual one both.
    static int FirstChannel(int slot);
    static int SecondChannel(int slot);
    // The in-use changes, in order, that make a slot of first channel f and
    // second channel s carry the choice.
    static QList<QPair<int, bool>> InUseSteps(int f, int s, bool fInUse, bool sInUse, int choice);

    ToggleButton* Selector(int slot) const { return m_toggles[slot]; }
    QComboBox* BandBox(int slot) const { return m_bands[slot]; }

public slots:
    void OnOK() override;
    void OnChangeConnection(int index);
    void OnChangeDeviceType(int index);
    void OnChangeAddress(int index);
    void OnChangeToggle(int index);
    void OnChange(int index);

protected:
    void InitDialog() override;

private:
    struct Candidate
    {
        CConnectionCandidate connection;
        QList<int> freeAddresses;
    };
    void BuildCandidates();
    void UpdateControls();
    bool IsDesignMode() const;

    CHB440Tool* m_pTool;
    bool m_bEditingAllowed;
    QList<Candidate> m_candidates;
    int m_nConnection = -1;
    int m_nDeviceType = 0;
    int m_nAddress = 0;
    ToggleButton* m_toggles[SlotCount];
    QComboBox* m_bands[SlotCount];
    QLabel* m_labels[SlotCount];
    // The band code each slot's box showed when the dialog opened; -1 none.
    int m_shownBands[SlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
