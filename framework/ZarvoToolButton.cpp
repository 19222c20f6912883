/*
 * Makes a QPushButton that paints its own skin. Three pictures (left cap, stretched middle, right
 * cap) are chosen by the button's state and read through QPixmapCache from resources registered on
 * first use. The icon and text are then placed according to the tool-button style, and sizeHint
 * inside a toolbar uses the same measures. CreateForAction ties a button to a QAction:
 * slotActionChanged copies the action's state at once and on every changed signal, and a click
 * triggers the action.
 */
#include "ZarvoToolButton.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QToolBar>

namespace
{
constexpr int MaxIconSize = 44;
}

// The skin pictures live in the framework library's resources, which a static
// library has to register itself (outside any namespace).
static void InitSkinResources()
{
    // The lambda initialises a function-local static, so Q_INIT_RESOURCE runs on the first call
    // only.
    static const bool done = [] {
        Q_INIT_RESOURCE(ZarvoWidgets);
        return true;
    }();
    Q_UNUSED(done);
}

// Icon-only by default; the font is the application's until an action supplies one.
ZarvoToolButton::ZarvoToolButton(QWidget* parent)
    : QPushButton(parent)
    , m_Style(Qt::ToolButtonIconOnly)
    , m_Font(QApplication::font())
{
}

// A button made with a text starts text-only.
ZarvoToolButton::ZarvoToolButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , m_Style(Qt::ToolButtonTextOnly)
    , m_Font(QApplication::font())
{
}

ZarvoToolButton* ZarvoToolButton::CreateForAction(QAction* action, QWidget* parent)
{
    auto* button = new ZarvoToolButton(parent);
    // m_pAction is a QPointer, so it reads null once the action is deleted, and slotActionChanged
    // then does nothing.
    button->m_pAction = action;
    if (action) {
        // The button copies the action's state once before it starts following changes.
        button->slotActionChanged();
        connect(action, &QAction::changed, button, &ZarvoToolButton::slotActionChanged);
        connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    }
    return button;
}

Qt::ToolButtonStyle ZarvoToolButton::toolButtonStyle() const
{
    return m_Style;
}

void ZarvoToolButton::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    // Only the style is stored; nothing is repainted or laid out here.
    m_Style = style;
}

QString ZarvoToolButton::RemoveMnemonic(const QString& text)
{
    // An ampersand is dropped unless another follows it, so "&&" leaves one.
    QString result;
    result.reserve(text.size());
    // For example, "&File" gives "File", and "A&&B" gives "A&B": the first ampersand is kept
    // because another follows it, and the second is dropped because 'B' follows it. A trailing '&'
    // is kept as the last character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool last = i + 1 == text.size();
        if (!last && text.at(i) == QLatin1Char('&') && text.at(i + 1) != QLatin1Char('&'))
            continue;
        result += text.at(i);
    }
    return result;
}

QPixmap ZarvoToolButton::CachedPixmap(const QString& path)
{
    InitSkinResources();
    QPixmap pixmap;
    // The path is the cache key; on a miss the file is loaded and stored under it.
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

void ZarvoToolButton::slotActionChanged()
{
    QAction* action = m_pAction;
    if (!action)
        return;
    // Checkable is set before checked, because setChecked has no effect on a button that is not
    // checkable.
    setCheckable(action->isCheckable());
    setChecked(action->isChecked());
    setEnabled(action->isEnabled());
    // m_Font is the font used to measure the text in paintEvent and sizeHint.
    m_Font = action->font();
    setIcon(action->icon());
    // The shortcut stays with the action alone: a second owner makes Qt
    // ignore the key as ambiguous. The text without mnemonic claims none.
    const QString text = action->text();
    setText(RemoveMnemonic(text));
    // An empty tool tip or status tip falls back to the action text as it stands.
    setToolTip(action->toolTip().isEmpty() ? text : action->toolTip());
    setStatusTip(action->statusTip().isEmpty() ? text : action->statusTip());
}

QPixmap ZarvoToolButton::IconPixmap() const
{
    // Greyed when disabled: the faint disabled skin alone leaves a full-colour
    // icon that reads as a button to press.
    return icon().pixmap(QSize(MaxIconSize, MaxIconSize), isEnabled() ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
}

QString ZarvoToolButton::StateSuffix() const
{
    // Disabled wins over pressed, pressed over checked, and checked over hover, so a checked
    // button under the pointer shows "_pressed.png".
    if (!isEnabled())
        return QStringLiteral("_disabled.png");
    if (isDown())
        return QStringLiteral("_clicked.png");
    if (isChecked())
        return QStringLiteral("_pressed.png");
    return underMouse() ? QStringLiteral("_hover.png") : QStringLiteral("_released.png");
}

void ZarvoToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // The names are built as base + part + suffix, for example
    // ":/Images/Resources/toolbar_button_left_hover.png".
    const QString base = QStringLiteral(":/Images/Resources/toolbar_button_");
    const QString suffix = StateSuffix();
    const QPixmap left = CachedPixmap(base + QStringLiteral("left") + suffix);
    const QPixmap middle = CachedPixmap(base + QStringLiteral("middle") + suffix);
    const QPixmap right = CachedPixmap(base + QStringLiteral("right") + suffix);
    // The middle is stretched first, 2 px in from each side. The caps are then drawn over it at
    // their own widths and stretched only in height; the right cap ends 1 px short of the edge.
    painter.drawPixmap(QRect(2, 0, w - 4, h), middle);
    painter.drawPixmap(QRect(0, 0, left.width(), h), left);
    painter.drawPixmap(QRect(w - 1 - right.width(), 0, right.width(), h), right);

    const QPixmap pixmap = IconPixmap();
    // deviceIndependentSize divides by the pixmap's pixel ratio, so on a 2× screen an 88 px pixmap
    // counts as 44.
    const QSize iconSize = pixmap.isNull() ? QSize(0, 0) : pixmap.deviceIndependentSize().toSize();
    const QFontMetrics metrics(m_Font);
    const QString label = text();
    const int textWidth = metrics.horizontalAdvance(label);
    const int fontHeight = metrics.height();
    // Mnemonics are already gone from the text, so it is drawn as it stands.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    auto drawLabel = [&](int x, int y) {
        painter.drawText(QRect(x, y, textWidth + 1, fontHeight), flags, label);
    };

    switch (m_Style) {
    case Qt::ToolButtonIconOnly:
        // The icon is centred and then moved 1 px left. For a width of 54 and a 44 px icon, x = 4.
        painter.drawPixmap((w - iconSize.width()) / 2 - 1, (h - iconSize.height()) / 2, pixmap);
        break;
    case Qt::ToolButtonTextOnly:
        drawLabel((w - textWidth) / 2, (h - fontHeight) / 2 + 1);
        break;
    case Qt::ToolButtonTextBesideIcon:
        // The icon sits 3 px from the left edge and the text 5 px past the icon's width.
        painter.drawPixmap(3, (h - iconSize.height()) / 2, pixmap);
        painter.setFont(m_Font);
        drawLabel(iconSize.width() + 5, (h - fontHeight) / 2 + 1);
        break;
    case Qt::ToolButtonTextUnderIcon:
        painter.drawPixmap((w - iconSize.width()) / 2, 0, pixmap);
        // The text sits at the bottom, 1 px up from the edge.
        drawLabel((w - textWidth) / 2, h - 1 - fontHeight);
        break;
    // Any other style shows only the skin.
    default:
        break;
    }
}

void ZarvoToolButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    // The skin depends on underMouse, so the button repaints on entering and again on leaving.
    update();
}

void ZarvoToolButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    update();
}

QSize ZarvoToolButton::sizeHint() const
{
    // Outside a toolbar the ordinary push-button hint applies.
    if (!qobject_cast<QToolBar*>(parentWidget()))
        return QPushButton::sizeHint();
    const QPixmap pixmap = IconPixmap();
    const QSize icon = pixmap.isNull() ? QSize(0, 0) : pixmap.deviceIndependentSize().toSize();
    const QFontMetrics metrics(m_Font);
    const int textWidth = metrics.horizontalAdvance(text());
    const int fontHeight = metrics.height();
    switch (m_Style) {
    case Qt::ToolButtonIconOnly:
        // A 44×44 icon gives 54×45, the width that paintEvent centres the icon in.
        return QSize(icon.width() + 10, icon.height() + 1);
    case Qt::ToolButtonTextOnly:
        return QSize(textWidth + 7, fontHeight + 1);
    case Qt::ToolButtonTextBesideIcon:
        return QSize(textWidth + icon.width() + 10, qMax(fontHeight + 1, icon.height() + 1));
    case Qt::ToolButtonTextUnderIcon:
        // A 60 px text in a 16 px face under a 44 px icon gives max(67, 51) = 67 by 16 + 44 + 2 =
        // 62.
        return QSize(qMax(textWidth + 7, icon.width() + 7), fontHeight + icon.height() + 2);
    default:
        // Other styles get an invalid size.
        return QSize(-1, -1);
    }
}

QSize ZarvoToolButton::minimumSizeHint() const
{
    // The button asks never to be made smaller than its preferred size.
    return sizeHint();
}
