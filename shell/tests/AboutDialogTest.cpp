/*
 * Checks the About dialog's title, its version text, that its picture is loaded and its title bar
 * has no help button, and that clicking OK accepts it once.
 */
#include "AboutDialog.h"
#include "QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(AboutDialog, ShowsTheProgramVersionAndPicture)
{
    AboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("About Zarvo Vantrel™ Software"));
    EXPECT_EQ(dialog.label_version->text(), QStringLiteral("Version 5.0.0.65"));
    EXPECT_FALSE(dialog.label_5->pixmap().isNull());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);

    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.btn_ok->click();
    EXPECT_EQ(accepted.size(), 1);
}
