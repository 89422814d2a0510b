// QZObjectPool: hands every thread one pooled object of its own. A thread's first request takes a free object
// (most recently returned first) or creates one; later requests of the same thread get the same object until
// the thread has released every hold, when the object returns to the free list. Threads find their object by the
// pool's serial number, never by its address, so a pool made where a destroyed one lay never sees that one's holds.
#pragma once

#include "QZDBError.h"
#include "QZMutexBase.h"
#include "vector_map.h"

#include <tl/expected.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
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

    QZObjectPool(Create create, Destroy destroy)
        : create(std::move(create)), destroy(std::move(destroy)), serial(nextSerial.fetch_add(1)) {}
    // Destroys every object, also those threads still hold: the pool must outlive every hold.
    ~QZObjectPool() override {
        for (Entry* entry : entries) {
            if (destroy)
                destroy(entry->object);
            delete entry;
        }
    }

    // The calling thread's object, taking or creating one when it has none; the creation's error otherwise.
    tl::expected<T*, QZDBError> getForThread() {
        auto& held = threadEntries();
        auto it = held.find(serial);
        if (it == held.end()) {
            tl::expected<Entry*, QZDBError> entry = getFromPool();
            if (!entry)
                return tl::make_unexpected(entry.error() == QZDBError::NoError ? QZDBError::UnknownError
                                                                               : entry.error());
            it = held.try_emplace(serial, *entry).first;
        }
        ++it->second->refCount;
        return it->second->object;
    }
    // The calling thread's object with one more hold, or NoMoreRows when it holds none.
    tl::expected<T*, QZDBError> getForThreadIfExist() {
        auto& held = threadEntries();
        auto it = held.find(serial);
        if (it == held.end())
            return tl::make_unexpected(QZDBError::NoMoreRows);
        ++it->second->refCount;
        return it->second->object;
    }
    // Drops one hold of the calling thread; the last returns the object to the free list.
    void releaseForThread() {
        auto& held = threadEntries();
        auto it = held.find(serial);
        if (it == held.end())
            return;
        Entry* entry = it->second;
        if (entry->refCount-- == 1) {
            held.erase(serial);
            returnToPool(entry);
        }
    }
    // Deletes every free entry (destroying its object). Call only while no other thread uses the pool.
    void clearPool() {
        lock();
        std::vector<Entry*> cleared;
        cleared.swap(freeEntries);
        std::erase_if(entries, [&](Entry* entry) { return std::find(cleared.begin(), cleared.end(), entry) != cleared.end(); });
        unlock();
        for (Entry* entry : cleared) {
            if (destroy)
                destroy(entry->object);
            delete entry;
        }
    }

private:
    static vector_map<uint64_t, Entry*>& threadEntries() {
        thread_local vector_map<uint64_t, Entry*> entries;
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
        auto* entry = new Entry{0, *object};
        lock();
        entries.push_back(entry);
        unlock();
        return entry;
    }
    void returnToPool(Entry* entry) {
        lock();
        freeEntries.push_back(entry);
        --inUseCount;
        unlock();
    }

    std::vector<Entry*> freeEntries;
    std::vector<Entry*> entries; // every live entry, free or held
    Create create;
    Destroy destroy;
    std::atomic<int32_t> inUseCount{0};
    const uint64_t serial;
    static inline std::atomic<uint64_t> nextSerial{1};
};
