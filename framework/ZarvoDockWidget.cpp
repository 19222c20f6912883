/*
 * Wraps one component widget in a QDockWidget with a custom title bar and a two-item menu, and
 * deletes itself when the content is destroyed. Each instance is listed in a static registry from
 * its constructor to its destructor. Size limits come from the content's CComponentDescription
 * when ToolDescription finds one, otherwise from the content's own hints. calcMinimumSize and
 * calcMaximumSize reapply them when the window docks and on each paint. The floating size is
 * remembered while docked and restored one event-loop turn after the window floats again.
 */
#include "ZarvoDockWidget.h"

#include "CComponentDescription.h"
#include "ComponentWindowHelpers.h"
#include "ZarvoDockWidgetTitleBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Clicks this far below the top edge open the window's menu.
constexpr int MenuBandHeight = 20;

QList<ZarvoDockWidget*>& Registry()
{
    // A function-local static built on first use; GetAllDockWidgets returns a copy of it.
    static QList<ZarvoDockWidget*> registry;
    return registry;
}
}

ZarvoDockWidget::ZarvoDockWidget(QWidget* parent, QWidget* content)
    : QDockWidget(parent)
    , m_content(content)
{
    auto* inner = new QWidget(this);
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    setWidget(inner);
    setTitleBarWidget(new ZarvoDockWidgetTitleBar(this));
    setFocusPolicy(Qt::ClickFocus);

    connect(m_menu.addAction(tr("Move to Control Surface")), &QAction::triggered, this,
            &ZarvoDockWidget::moveToSurface);
    connect(m_menu.addAction(tr("Close")), &QAction::triggered, this, &QWidget::close);
    connect(this, &QDockWidget::topLevelChanged, this, &ZarvoDockWidget::slotTopLevelChanged);
    // Repaints on each focus change in the application, since the title band's colour depends on
    // whether the focus lies inside this window.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        update();
        if (QWidget* bar = titleBarWidget())
            bar->update();
    });

    if (content) {
        // Destroying the content takes the dock with it, deferred through deleteLater.
        connect(content, &QObject::destroyed, this, &QObject::deleteLater);
        content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        if (const CComponentDescription* description = ToolDescription(content)) {
            m_sizeHint = QSize(description->m_nSizeHintWidth, description->m_nSizeHintHeight);
            m_minimumSizeHint = QSize(description->m_nMinWidth, description->m_nMinHeight);
        } else {
            m_sizeHint = content->sizeHint();
            m_minimumSizeHint = content->minimumSizeHint();
        }
        calcMaximumSize();
        calcMinimumSize();
    }
    // Until a floating resize is recorded, floating again restores the size hint.
    m_previousFloatingSize = m_sizeHint;
    Registry().append(this);
}

ZarvoDockWidget::~ZarvoDockWidget()
{
    // Deleting a window that holds the focus moves it on from the base
    // destructor: this window's repaint must not run half torn down.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    Registry().removeAll(this);
}

QList<ZarvoDockWidget*> ZarvoDockWidget::GetAllDockWidgets()
{
    return Registry();
}

QWidget* ZarvoDockWidget::TakeContent()
{
    QWidget* content = m_content;
    if (!content)
        return nullptr;
    // Without this disconnect, destroying the taken content later would still delete this dock.
    disconnect(content, &QObject::destroyed, this, nullptr);
    content->setParent(nullptr);
    m_content = nullptr;
    return content;
}

void ZarvoDockWidget::calcMinimumSize()
{
    QSize min(30, 30);
    if (const CComponentDescription* description = ToolDescription(m_content))
        min = QSize(description->m_nMinWidth, description->m_nMinHeight);
    const bool floating = isFloating();
    const QSize oldHint = m_minimumSizeHint;
    const QSize oldMinimum = minimumSize();
    if (m_content && floating && allowedAreas() != Qt::AllDockWidgetAreas) {
        // The frame and title take the difference; the content keeps the rest.
        const QSize frame = size() - m_content->size();
        // Example: a minimum of 200 by 150 with frame and title taking 10 by 25 leaves the content
        // at least 190 by 125; qMax stops the result going below 0.
        m_content->setMinimumSize(qMax(0, min.width() - frame.width()), qMax(0, min.height() - frame.height()));
    }
    if (floating) {
        const QSize contentHint = m_content ? m_content->minimumSizeHint() : QSize(-1, -1);
        // A content minimum hint with a negative side leaves both the stored hint and the minimum
        // unchanged.
        if (contentHint.width() >= 0 && contentHint.height() >= 0) {
            m_minimumSizeHint = min;
            setMinimumSize(min);
        }
    } else {
        m_minimumSizeHint = QSize(0, 0);
        setMinimumSize(0, 0);
    }
    // Only a real change asks for a new layout, since paintEvent calls this on every paint.
    if (oldHint != m_minimumSizeHint || oldMinimum != minimumSize())
        updateGeometry();
}

void ZarvoDockWidget::calcMaximumSize()
{
    QSize max(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const CComponentDescription* description = ToolDescription(m_content)) {
        max = QSize(description->m_nMaxWidth, description->m_nMaxHeight);
    } else if (m_content) {
        max = m_content->maximumSize();
    }
    const QSize oldMaximum = maximumSize();
    if (isFloating()) {
        setMaximumSize(max);
    } else {
        auto* mainWindow = qobject_cast<QMainWindow*>(parentWidget());
        // With a parent that is not a QMainWindow, the area counts as none and no limit applies.
        const Qt::DockWidgetArea area = mainWindow ? mainWindow->dockWidgetArea(this) : Qt::NoDockWidgetArea;
        // A docked window is limited only across its dock area.
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
            setMaximumSize(max.width(), QWIDGETSIZE_MAX);
        else if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
            setMaximumSize(QWIDGETSIZE_MAX, max.height());
        else
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (oldMaximum != maximumSize())
        updateGeometry();
}

void ZarvoDockWidget::slotTopLevelChanged(bool floating)
{
    if (!m_content)
        return;
    m_content->setFocus();
    if (!floating) {
        calcMaximumSize();
        calcMinimumSize();
        // Docking into a space smaller than the minimum grows the dock to fit it and logs a
        // warning.
        if (width() < m_minimumSizeHint.width() || height() < m_minimumSizeHint.height()) {
            qWarning("ZarvoDockWidget::slotTopLevelChanged(), resizing widget -- we should avoid that!");
            resize(size().expandedTo(m_minimumSizeHint));
        }
    } else {
        // The dock layout sizes the window after this signal; restore afterwards.
        QTimer::singleShot(0, this, &ZarvoDockWidget::resizeToPreviousSize);
    }
    if (QWidget* bar = titleBarWidget())
        bar->update();
}

void ZarvoDockWidget::resizeToPreviousSize()
{
    resize(m_previousFloatingSize);
}

void ZarvoDockWidget::ensureYPosition()
{
    // Any y of 21 or less, negative values included, becomes 22; x stays.
    if (y() <= 21)
        move(x(), 22);
}

void ZarvoDockWidget::closeEvent(QCloseEvent* event)
{
    // A content that refuses to close keeps the whole dock open.
    if (m_content && !m_content->close()) {
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
    event->accept();
    // Every accepted close deletes the window later; closed is emitted while the object still
    // exists.
    deleteLater();
    emit closed();
}

void ZarvoDockWidget::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // A size is stored only when the window was already floating before this resize, so the resize
    // that comes with undocking does not overwrite the remembered size. m_bWasFloating starts
    // true.
    if (isFloating() && m_bWasFloating)
        m_previousFloatingSize = size();
    m_bWasFloating = isFloating();
}

void ZarvoDockWidget::paintEvent(QPaintEvent*)
{
    if (m_content) {
        const QString title = m_content->windowTitle();
        // The dock's title follows the content's title unless that title is empty.
        if (!title.isEmpty() && title != windowTitle())
            setWindowTitle(title);
    }
    calcMaximumSize();
    calcMinimumSize();
    if (isFloating()) {
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameDockWidget, &option, &painter, this);
    }
}

void ZarvoDockWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Right clicks lower than MenuBandHeight are ignored and so pass on to the parent widget.
    if (event->pos().y() > MenuBandHeight) {
        event->ignore();
        return;
    }
    m_menu.exec(event->globalPos());
}

Qt::DockWidgetArea DockAreaFromBarId(int barId)
{
    switch (barId) {
    case 59419:
        return Qt::TopDockWidgetArea;
    case 59420:
        return Qt::LeftDockWidgetArea;
    case 59421:
        return Qt::RightDockWidgetArea;
    case 59422:
        return Qt::BottomDockWidgetArea;
    default:
        return Qt::NoDockWidgetArea;
    }
}
