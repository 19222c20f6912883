#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

// Answers the next popup menu that opens: picks the entry with that text, or
// dismisses the menu when the text is empty. Records what the menu offered,
// and which of its entries could be chosen.
class MenuDriver
{
public:
    struct Seen
    {
        bool shown = false;
        QStringList entries;
        QList<QPointer<QAction>> actions;
        QList<bool> enabled;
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
            for (QAction* action : menu->actions()) {
                seen->entries << action->text();
                seen->actions << action;
                seen->enabled << action->isEnabled();
            }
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
    // The entry with that text, when the menu offered it enabled.
    QAction* Enabled(const QString& text) const
    {
        const int index = m_seen->entries.indexOf(text);
        return index >= 0 && m_seen->enabled.at(index) ? m_seen->actions.at(index).data() : nullptr;
    }

private:
    std::shared_ptr<Seen> m_seen;
};
