/*
 * Covers printing and print preview from the main window. OpenWithFocusedTool adds a tool that
 * prints two pages and makes it the print target through slotActivatePrintActions. Each test then
 * triggers the actions, answers the print dialog through m_prompt and checks the enabled print
 * actions. It also checks the host's print component, which is set while printing or previewing
 * and cleared afterwards.
 */
#include "PdfText.h"
#include "PrintPreviewWidget.h"
#include "ShellWindowFixture.h"
#include "ZarvoToolBar.h"
#include "ui_MainWindow.h"

#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{
class MainWindowPrintTest : public ShellWindowFixture
{
protected:
    // Opens the window with a printable tool that has the focus.
    PrintableTool* OpenWithFocusedTool()
    {
        Open();
        PrintableTool* tool = AddTool(QStringLiteral("graph"));
        m_window->slotActivatePrintActions(tool->GetComponentInterface());
        return tool;
    }
    // Printing needs both Print and Print Preview enabled. The preview disables both, and closing
    // it enables them again.
    bool CanPrint() const
    {
        return m_window->GetForm()->actionPrint->isEnabled() && m_window->GetForm()->actionPrint_Preview->isEnabled();
    }
};
}

TEST_F(MainWindowPrintTest, PrintingSendsTheFocusedComponentsPagesToThePrinter)
{
    PrintableTool* tool = OpenWithFocusedTool();
    ASSERT_TRUE(CanPrint());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("scene.pdf"));
    // PDF output to a temporary file lets the test read back the pages the tool drew.
    m_window->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    m_window->GetPrinter()->setOutputFileName(file);
    IZarvoComponent* printing = nullptr;
    // The callback runs while the print dialog is open, so printing records the print component at
    // that moment. After trigger returns, the component must be cleared.
    m_prompt.PushDialog([&](QDialog*) {
        printing = Host()->GetPrintComponent();
        return QDialog::Accepted;
    });

    m_window->GetForm()->actionPrint->trigger();
    EXPECT_EQ(printing, tool->GetComponentInterface());
    EXPECT_EQ(Host()->GetPrintComponent(), nullptr);
    EXPECT_EQ(tool->printedPages, (QList<int>{1, 2}));
    // The tool is prepared with the paper rectangle in device pixels, rounded to integers by
    // toRect.
    EXPECT_EQ(tool->preparedPage, m_window->GetPrinter()->paperRect(QPrinter::DevicePixel).toRect());
    EXPECT_EQ(PdfText::PageCount(file), 2);
    EXPECT_TRUE(PdfText::Text(file, 2).contains(QLatin1String("Tool page 2")));
}

TEST_F(MainWindowPrintTest, PreviewCoversTheClientAreaAndHoldsThePrintComponent)
{
    PrintableTool* tool = OpenWithFocusedTool();
    m_window->GetForm()->actionPrint_Preview->trigger();
    PrintPreviewWidget* preview = m_window->GetPrintPreview();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pageCount(), 2);
    // The top edge sits right under the menu bar and the tool bar. QRect::right() is left + width
    // - 1, so width() - 1 means the preview reaches the window's right edge.
    EXPECT_EQ(preview->geometry().top(), m_window->menuBar()->height() + m_window->GetToolBar()->height());
    EXPECT_EQ(preview->geometry().right(), m_window->width() - 1);
    EXPECT_EQ(Host()->GetPrintComponent(), tool->GetComponentInterface());
    EXPECT_FALSE(CanPrint());
    EXPECT_FALSE(m_window->GetForm()->actionClear_Control_Surface->isEnabled());

    // The focus moving elsewhere leaves the previewed component in place.
    m_window->slotActivatePrintActions();
    QTest::keyClick(m_window.data(), Qt::Key_Escape);
    EXPECT_TRUE(preview->isHidden());
    EXPECT_EQ(Host()->GetPrintComponent(), nullptr);
    EXPECT_TRUE(CanPrint());

    // Escape without a preview changes nothing.
    QTest::keyClick(m_window.data(), Qt::Key_Escape);
    EXPECT_TRUE(CanPrint());
}

TEST_F(MainWindowPrintTest, PreviewPrintClosesThePreviewBeforeThePrintDialog)
{
    OpenWithFocusedTool();
    m_window->slotPrintPreview();
    PrintPreviewWidget* preview = m_window->GetPrintPreview();
    bool previewHidden = false;
    m_prompt.PushDialog([&](QDialog*) {
        previewHidden = preview->isHidden();
        return QDialog::Rejected;
    });
    preview->findChild<QPushButton*>(QStringLiteral("printPB"))->click();
    EXPECT_TRUE(preview->isHidden());
    // The print dialog can open after click() returns, so the test waits up to 5000 ms for the
    // queued answer to be used. previewHidden shows the preview was already gone when the dialog
    // opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_prompt.AllAnswered(); }, 5000));
    EXPECT_TRUE(previewHidden);
    EXPECT_TRUE(CanPrint());
}

TEST_F(MainWindowPrintTest, NewSceneDuringThePreviewEndsItAndClearsThePreviewedTool)
{
    OpenWithFocusedTool();
    m_window->GetForm()->actionPrint_Preview->trigger();
    ASSERT_NE(Host()->GetPrintComponent(), nullptr);

    // The tool added is a change of the scene: not saved.
    m_prompt.PushButton(QMessageBox::No);
    // The new scene ends the preview and removes the tool, so the print component is cleared as
    // well.
    m_window->slotNewSceneFile();
    EXPECT_TRUE(m_window->GetPrintPreview()->isHidden());
    EXPECT_EQ(Host()->GetPrintComponent(), nullptr);
    EXPECT_EQ(ToolCount(), 0);
}
