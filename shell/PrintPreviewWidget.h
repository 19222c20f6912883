#pragma once

#include <QWidget>

#include <memory>

class QPrinter;
class ZarvoPrintable;
class PrintPreviewWidgetPrivate;

// Shows on screen the pages a printable would print on a printer: one page or
// two side by side, scaled to one of three fits. Each page is a frame that
// asks the printable to paint that page at screen resolution.
class PrintPreviewWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage)
    Q_PROPERTY(ZoomLevel zoomLevel READ zoomLevel WRITE setZoomLevel)
    Q_PROPERTY(bool isDoublePage READ isDoublePage WRITE setDoublePage)

public:
    enum ZoomLevel
    {
        FitPaperToViewportSize = 0,
        FitPaperToViewportWidth = 1,
        FitPageToViewportWidth = 2,
        NumZoomLevels = 3
    };
    Q_ENUM(ZoomLevel)

    explicit PrintPreviewWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~PrintPreviewWidget() override;

    // Neither is owned.
    void setPrinter(QPrinter* printer);
    QPrinter* printer() const;
    void setPrintable(ZarvoPrintable* printable);
    ZarvoPrintable* printable() const;

    // The page shown first (from 1).
    int currentPage() const;
    ZoomLevel zoomLevel() const;
    bool isDoublePage() const;
    // As the printable gave it when the preview was last shown.
    int pageCount() const;

signals:
    void printClicked();
    void closeClicked();

private slots:
    void rearrangePane();

public slots:
    void setDoublePage(bool on);
    void increaseZoomLevel();
    void decreaseZoomLevel();
    void nextPage();
    void previousPage();
    void gotoFirstPage();
    void setCurrentPage(int page);
    void setZoomLevel(int zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateButtons();

    std::unique_ptr<PrintPreviewWidgetPrivate> d;
};
