#pragma once

#include "AlertRecords.h"

#include <QWidget>

class AlertListWidget;
class QAction;
class QMenu;

// One row of the alert list: an alert, or a section header (see
// AlertListWidget::IsHeader). An alert offers a context menu to suppress or
// restore it or all alerts; the list carries the choice to the alert record.
class AlertListWidgetItem : public QWidget
{
    Q_OBJECT

public:
    AlertListWidgetItem(const UniqueAlert& alert, AlertListWidget* list);

    const UniqueAlert& Alert() const { return m_alert; }
    void SetAlert(const UniqueAlert& alert);
    bool IsHeader() const;

    // " ACTIVE ALERTS ", " SUPPRESSED ALERTS " or the alert's text.
    QString Title() const;
    // The alert's time as local "hh:mm:ss".
    QString TimeText() const;
    // Less than the tool's recent period has passed since the alert's time.
    bool IsRecent() const;
    bool IsSuppressed() const;
    const QFont& ItemFont() const;
    // The title as drawn in a row of the item's width: cut with "..." when it
    // does not fit beside the time.
    QString ShownTitle() const;
    // Whether a separator line is drawn along the bottom edge.
    bool HasSeparator() const;

    QMenu* Menu() const { return m_pMenu; }

    QSize sizeHint() const override;

signals:
    void suppressAlert(const UniqueAlert& alert);
    void suppressAllAlerts();
    void restoreAlert(const UniqueAlert& alert);
    void restoreAllAlerts();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PaintHeader(QPainter& painter);
    void PaintAlert(QPainter& painter);

    UniqueAlert m_alert;
    AlertListWidget* m_pList;
    QMenu* m_pMenu;
    QAction* m_pRestoreAlert;
    QAction* m_pRestoreAll;
    QAction* m_pSuppressAlert;
    QAction* m_pSuppressAll;
};
