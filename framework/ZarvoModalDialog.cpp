/*
 * Runs a device dialog modally: InitDialog fills it first, then the shared prompt service runs it
 * and gives the result.
 */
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

void ZarvoModalDialog::SetDeviceDialogLook(bool fixedSize)
{
    setWindowModality(Qt::ApplicationModal);
    Qt::WindowFlags flags = windowFlags() & ~Qt::WindowContextHelpButtonHint;
    if (fixedSize)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(flags);
    // Without a parent the dialog keeps its own icon.
    if (QWidget* parent = parentWidget())
        setWindowIcon(parent->windowIcon());
}
