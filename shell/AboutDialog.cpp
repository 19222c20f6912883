/*
 * Shows the About box from its designer form: no context-help button, the parent's icon, OK
 * accepting, and two placeholders in the version label filled from fixed text and ZarvoVersion.
 */
#include "AboutDialog.h"

#include "ShellResources.h"
#include "ZarvoVersion.h"

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint)
{
    RegisterShellResources();
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());
    connect(btn_ok, &QPushButton::clicked, this, &QDialog::accept);

    // The label's designer text is the template; each placeholder is replaced wherever it occurs.
    QString version = label_version->text();
    version.replace(QStringLiteral("$$$$"), QStringLiteral("9443"));
    version.replace(QStringLiteral("%%%%"), ZarvoVersion().ToString());
    label_version->setText(version);
}
