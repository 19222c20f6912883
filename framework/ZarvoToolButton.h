#pragma once

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QAction;

// The skinned tool-bar button. It can mirror a QAction (state, text, icon,
// tips) and lays out icon and text by its tool-button style.
class ZarvoToolButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ZarvoToolButton(QWidget* parent = nullptr);
    ZarvoToolButton(const QString& text, QWidget* parent = nullptr);

    // A new icon-only button that copies the action's state now and on every
    // change (its shortcut excepted), and triggers the action when clicked.
    static ZarvoToolButton* CreateForAction(QAction* action, QWidget* parent);

    Qt::ToolButtonStyle toolButtonStyle() const;

    // Drops single ampersands and halves doubled ones; the last character is kept.
    static QString RemoveMnemonic(const QString& text);
    // The picture of path, loaded once per process.
    static QPixmap CachedPixmap(const QString& path);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // The owner repaints and lays out afterwards.
    void setToolButtonStyle(Qt::ToolButtonStyle style);
    void slotActionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap IconPixmap() const;
    QString StateSuffix() const;

    Qt::ToolButtonStyle m_Style;
    QPointer<QAction> m_pAction;
    QFont m_Font;
};
