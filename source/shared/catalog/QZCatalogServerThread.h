// QZCatalogServerThread: the thread of one catalog. A tick thread of type "Catalog" that runs the catalog's queued
// work and, about once a second, its periodic work: the catalog's own tick, then its server's timed tasks.
#pragma once

#include "QZTickThread.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

class QZCatalog;

class QZCatalogServerThread : public QZTickThread {
public:
    static constexpr uint64_t kTickIntervalMs = 1000;

    // A catalog thread called `name`, not started.
    explicit QZCatalogServerThread(std::string name);
    ~QZCatalogServerThread() override;

    // The catalog whose tick the thread runs; null stops the ticks reaching any catalog. Any thread.
    void setCatalog(const std::shared_ptr<QZCatalog>& catalog);
    void clearCatalog();

    std::chrono::steady_clock::time_point startTime() const { return startTime_; }

protected:
    // Traces the message, then handles it as a tick thread does.
    bool dispatchMessage(QZThreadMessage& message) override;

private:
    // Ticks the catalog and then its server, while the catalog lives.
    void tick();

    std::mutex catalogMutex_; // guards catalog_
    std::weak_ptr<QZCatalog> catalog_;
    std::chrono::steady_clock::time_point startTime_;
};
