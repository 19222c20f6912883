#include "AboutDialog.h"

#include "ZarvoVersion.h"

// The shell is a static library: its resources are linked only when asked
// for. Q_INIT_RESOURCE must stand outside every namespace.
static void InitAboutResources()
{
    Q_INIT_RESOURCE(AboutDialog);
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint)
{
    InitAboutResources();
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());
    connect(btn_ok, &QPushButton::clicked, this, &QDialog::accept);

    QString version = label_version->text();
    version.replace(QStringLiteral("$$$$"), QStringLiteral("9443"));
    version.replace(QStringLiteral("%%%%"), ZarvoVersion().ToString());
    label_version->setText(version);
}
