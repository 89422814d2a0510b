// QZObjectPool: hands every thread one pooled object of its own. A thread's first request takes a free object
// (most recently returned first) or creates one; later requests of the same thread get the same object until
// the thread has released every hold, when the object returns to the free list.
#pragma once

#include "QZDBError.h"
#include "QZMutexBase.h"
#include "vector_map.h"

#include <tl/expected.hpp>

#include <atomic>
#include <functional>
#include <vector>

template <class T> class QZObjectPool : public QZMutexBase {
public:
    struct Entry {
        int32_t refCount = 0;
        T* object = nullptr;
    };
    using Create = std::function<tl::expected<T*, QZDBError>(bool first)>;
    using Destroy = std::function<void(T*)>;

    QZObjectPool(Create create, Destroy destroy) : create(std::move(create)), destroy(std::move(destroy)) {}
    // Destroys the free objects; objects held by threads are not touched.
    ~QZObjectPool() override { clearPool(); }

    // The calling thread's object, taking or creating one when it has none; the creation's error otherwise.
    tl::expected<T*, QZDBError> getForThread() {
        auto& held = threadEntries();
        auto it = held.find(this);
        if (it == held.end()) {
            tl::expected<Entry*, QZDBError> entry = getFromPool();
            if (!entry)
                return tl::make_unexpected(entry.error() == QZDBError::NoError ? QZDBError::UnknownError
                                                                               : entry.error());
            it = held.try_emplace(this, *entry).first;
        }
        ++it->second->refCount;
        return it->second->object;
    }
    // The calling thread's object with one more hold, or NoMoreRows when it holds none.
    tl::expected<T*, QZDBError> getForThreadIfExist() {
        auto& held = threadEntries();
        auto it = held.find(this);
        if (it == held.end())
            return tl::make_unexpected(QZDBError::NoMoreRows);
        ++it->second->refCount;
        return it->second->object;
    }
    // Drops one hold of the calling thread; the last returns the object to the free list.
    void releaseForThread() {
        auto& held = threadEntries();
        auto it = held.find(this);
        if (it == held.end())
            return;
        Entry* entry = it->second;
        if (entry->refCount-- == 1) {
            held.erase(this);
            returnToPool(entry);
        }
    }
    // Deletes every free entry (destroying its object). Call only while no other thread uses the pool.
    void clearPool() {
        for (Entry* entry : freeEntries) {
            if (destroy)
                destroy(entry->object);
            delete entry;
        }
        freeEntries.clear();
    }

private:
    static vector_map<const void*, Entry*>& threadEntries() {
        thread_local vector_map<const void*, Entry*> entries;
        return entries;
    }
    tl::expected<Entry*, QZDBError> getFromPool() {
        lock();
        int32_t old = inUseCount.fetch_add(1);
        if (!freeEntries.empty()) {
            Entry* entry = freeEntries.back();
            freeEntries.pop_back();
            unlock();
            return entry;
        }
        unlock();
        if (!create) {
            --inUseCount;
            return tl::make_unexpected(QZDBError::UnknownError);
        }
        tl::expected<T*, QZDBError> object = create(old == 0);
        if (!object) {
            --inUseCount;
            return tl::make_unexpected(object.error());
        }
        return new Entry{0, *object};
    }
    void returnToPool(Entry* entry) {
        lock();
        freeEntries.push_back(entry);
        --inUseCount;
        unlock();
    }

    std::vector<Entry*> freeEntries;
    Create create;
    Destroy destroy;
    std::atomic<int32_t> inUseCount{0};
};
