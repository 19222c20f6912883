#include "ZarvoModalDialog.h"

#include "ZarvoPrompt.h"

ZarvoModalDialog::ZarvoModalDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

int ZarvoModalDialog::DoModal()
{
    InitDialog();
    return ZarvoPrompt::Instance().ExecDialog(this);
}

void ZarvoModalDialog::InitDialog()
{
}

void ZarvoModalDialog::SetDeviceDialogLook()
{
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    if (QWidget* parent = parentWidget())
        setWindowIcon(parent->windowIcon());
}
