#pragma once

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>

class IZarvoComponent;

// The registered listeners or activators of the link. Deliveries run from a
// snapshot with no lock held while an object is called; removing an object
// waits until a delivery in progress to it has returned, so that its owner
// may be destroyed right after. A removal from inside that very delivery (on
// the delivering thread) does not wait, as it would wait for itself.
template <class T>
class CRavikDeliveryList
{
public:
    // Registration order; false when the object is listed already.
    bool Add(T* object, IZarvoComponent* owner)
    {
        QMutexLocker locker(&m_mutex);
        for (const auto& entry : m_entries)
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
        for (int i = m_entries.size() - 1; i >= 0; --i) {
            if (match(m_entries.at(i)->object, m_entries.at(i)->owner)) {
                m_entries.at(i)->listed = false;
                removed.prepend(m_entries.takeAt(i));
            }
        }
        const Qt::HANDLE self = QThread::currentThreadId();
        for (const auto& entry : removed)
            while (entry->busy > 0 && entry->thread != self)
                m_idle.wait(&m_mutex);
        QList<T*> objects;
        for (const auto& entry : removed)
            objects.append(entry->object);
        return objects;
    }

    QList<T*> TakeAll()
    {
        return Remove([](T*, IZarvoComponent*) { return true; });
    }

    // Calls deliver for every object listed when it is its turn.
    void ForEach(const std::function<void(T* object)>& deliver)
    {
        QList<std::shared_ptr<Entry>> snapshot;
        {
            QMutexLocker locker(&m_mutex);
            snapshot = m_entries;
        }
        for (const auto& entry : snapshot) {
            {
                QMutexLocker locker(&m_mutex);
                if (!entry->listed)
                    continue;
                ++entry->busy;
                entry->thread = QThread::currentThreadId();
            }
            deliver(entry->object);
            QMutexLocker locker(&m_mutex);
            if (--entry->busy == 0) {
                entry->thread = nullptr;
                m_idle.wakeAll();
            }
        }
    }

    QList<T*> Objects() const
    {
        QMutexLocker locker(&m_mutex);
        QList<T*> objects;
        for (const auto& entry : m_entries)
            objects.append(entry->object);
        return objects;
    }
    QList<IZarvoComponent*> Owners() const
    {
        QMutexLocker locker(&m_mutex);
        QList<IZarvoComponent*> owners;
        for (const auto& entry : m_entries)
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
        int busy = 0;
        Qt::HANDLE thread = nullptr;
        bool listed = true;
    };

    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    QList<std::shared_ptr<Entry>> m_entries;
};
