#pragma once

#include "KitWizard.h"

class IZarvoFramework;

// The settings wizard for user-defined series: the list (page 0), the name
// of a new series and band (page 1) and a band's characteristics (page 2).
// It edits FCUserDefinableSeriesInfo::instance and writes it back to
// "FCUserDefined.txt" in the compatibility directory on Finish only. There
// is no Back button: page 2 restarts the wizard at the list.
class KelmoratSettings : public KitWizard
{
    Q_OBJECT

public:
    // With a framework, reloads both series catalogues from its
    // compatibility directory.
    explicit KelmoratSettings(IZarvoFramework* framework, QWidget* parent = nullptr);
    ~KelmoratSettings() override;

    // The open settings wizard, or null.
    static KelmoratSettings* current();
    // The help topic recorded for a page id (501 when none was).
    static int pageHelpId(int id);

public slots:
    // Writes "FCUserDefined.txt", then closes as accepted. A failed write
    // warns and keeps the dialog open; the file on disk stays whole.
    void accept() override;
    // On the characteristics page: back to the list, dropping the band being
    // edited. Elsewhere: closes without writing.
    void reject() override;
    void help();
};

// Records the help topic of the open settings wizard's current page.
void SetSettingsPageHelpId(int topic);
