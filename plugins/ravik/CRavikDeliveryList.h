#pragma once

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class IZarvoComponent;

// The registered listeners or activators of the link. Deliveries run from a
// snapshot with no lock held while an object is called; removing an object
// waits until a delivery in progress to it has returned, so that its owner
// may be destroyed right after. A removal from inside that very delivery (on
// the delivering thread) does not wait, as it would wait for itself; the
// object stays among the leaving ones until that delivery returned, and a
// later removal that matches it on another thread waits for it.
template <class T>
class CRavikDeliveryList
{
public:
    // Registration order; false when the object is listed already.
    bool Add(T* object, IZarvoComponent* owner)
    {
        QMutexLocker locker(&m_mutex);
        for (const auto& entry : std::as_const(m_entries))
            if (entry->object == object)
                return false;
        auto entry = std::make_shared<Entry>();
        entry->object = object;
        entry->owner = owner;
        m_entries.append(entry);
        return true;
    }

    // Unlists every matching entry and returns its object.
    QList<T*> Remove(const std::function<bool(T* object, IZarvoComponent* owner)>& match)
    {
        QMutexLocker locker(&m_mutex);
        QList<std::shared_ptr<Entry>> removed;
        for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
            if (match(m_entries.at(i)->object, m_entries.at(i)->owner)) {
                m_entries.at(i)->listed = false;
                removed.prepend(m_entries.takeAt(i));
            }
        }
        QList<std::shared_ptr<Entry>> awaited = removed;
        for (const auto& entry : std::as_const(m_leaving))
            if (match(entry->object, entry->owner))
                awaited.append(entry);
        ++m_nWaiting;
        const Qt::HANDLE self = QThread::currentThreadId();
        for (const auto& entry : std::as_const(awaited))
            while (entry->busy.load() > 0 && entry->thread.load() != self)
                m_idle.wait(&m_mutex);
        --m_nWaiting;
        m_leaving.removeIf([](const std::shared_ptr<Entry>& entry) { return entry->busy.load() == 0; });
        for (const auto& entry : std::as_const(removed))
            if (entry->busy.load() > 0)
                m_leaving.append(entry);
        QList<T*> objects;
        for (const auto& entry : std::as_const(removed))
            objects.append(entry->object);
        return objects;
    }

    QList<T*> TakeAll()
    {
        return Remove([](T*, IZarvoComponent*) { return true; });
    }

    // Calls deliver for every object still listed when it is its turn. The
    // busy mark goes up before the listed flag is read, and a removal clears
    // the flag before it reads the mark: one of the two always sees the other.
    // A delivery of several calls asks listed between them, as an object may
    // leave from inside one of its own calls.
    void ForEach(const std::function<void(T* object, const std::atomic<bool>& listed)>& deliver)
    {
        QList<std::shared_ptr<Entry>> snapshot;
        {
            QMutexLocker locker(&m_mutex);
            snapshot = m_entries;
        }
        const Qt::HANDLE self = QThread::currentThreadId();
        for (const auto& entry : std::as_const(snapshot)) {
            ++entry->busy;
            if (entry->listed.load()) {
                entry->thread = self;
                deliver(entry->object, entry->listed);
            }
            if (--entry->busy == 0 && m_nWaiting.load() > 0) {
                QMutexLocker locker(&m_mutex);
                m_idle.wakeAll();
            }
        }
    }

    QList<T*> Objects() const
    {
        QMutexLocker locker(&m_mutex);
        QList<T*> objects;
        for (const auto& entry : std::as_const(m_entries))
            objects.append(entry->object);
        return objects;
    }
    QList<IZarvoComponent*> Owners() const
    {
        QMutexLocker locker(&m_mutex);
        QList<IZarvoComponent*> owners;
        for (const auto& entry : std::as_const(m_entries))
            owners.append(entry->owner);
        return owners;
    }
    int Count() const
    {
        QMutexLocker locker(&m_mutex);
        return static_cast<int>(m_entries.size());
    }

private:
    struct Entry
    {
        T* object = nullptr;
        IZarvoComponent* owner = nullptr;
        std::atomic<int> busy{0};
        std::atomic<Qt::HANDLE> thread{nullptr};
        std::atomic<bool> listed{true};
    };

    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    std::atomic<int> m_nWaiting{0};
    QList<std::shared_ptr<Entry>> m_entries;
    // Removed from inside their own delivery, which may still run.
    QList<std::shared_ptr<Entry>> m_leaving;
};
