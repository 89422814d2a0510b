// SuppressUpsertWatchDog: a scope that names a user action which has to run on the main thread; while one is
// open, the main thread taking a lock meant for other threads is traced instead of reported as a bug.
#pragma once

#include <atomic>
#include <cstdint>

class SuppressUpsertWatchDog {
public:
    // Opens a suppressing scope for `userAction` (a NUL-terminated text that lives for the whole run).
    explicit SuppressUpsertWatchDog(const char* userAction);
    // Closes it; the action text is cleared even while an outer scope is still open.
    ~SuppressUpsertWatchDog();
    SuppressUpsertWatchDog(const SuppressUpsertWatchDog&) = delete;
    SuppressUpsertWatchDog& operator=(const SuppressUpsertWatchDog&) = delete;

    // True when no scope is open. While one is, writes UpsertWatchdogHeld with the action and answers false.
    static bool checkWatchDog();

private:
    static inline std::atomic<int32_t> _watchDogSuppressLevel{0};
    static inline std::atomic<const char*> _userAction{nullptr};
};
