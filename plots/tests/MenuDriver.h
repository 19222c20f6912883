#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

// Answers the next popup menu that opens: picks the entry with that text, or
// dismisses the menu when the text is empty. Records what the menu offered.
class MenuDriver
{
public:
    struct Seen
    {
        bool shown = false;
        QStringList entries;
    };

    explicit MenuDriver(const QString& choice)
        : m_seen(std::make_shared<Seen>())
    {
        auto seen = m_seen;
        QTimer::singleShot(0, [seen, choice] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            seen->shown = true;
            for (QAction* action : menu->actions())
                seen->entries << action->text();
            for (QAction* action : menu->actions()) {
                if (!choice.isEmpty() && action->text() == choice) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
    }

    bool Shown() const { return m_seen->shown; }
    QStringList Entries() const { return m_seen->entries; }

private:
    std::shared_ptr<Seen> m_seen;
};
