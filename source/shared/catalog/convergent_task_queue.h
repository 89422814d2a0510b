// convergent_task_queue: folds concurrent requests for a value into one computation at a time. A request either
// gets the last delivered value at once (when it needs no computation) or joins the waiting requests; the first
// waiting request starts the computation, and its end completes every request waiting by then.
#pragma once

#include <pplx/pplxtasks.h>

#include <exception>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

template <class T> class convergent_task_queue {
public:
    using ShouldRun = std::function<bool(const T& lastDelivered)>;
    using Start = std::function<pplx::task<T>(T lastDelivered)>;

    // A task of the value: the last delivered one when `shouldRun` (called under the queue's lock) says no; else
    // the result of the computation under way, or of `start` called with a copy of the last delivered value when
    // none is. A computation that ends with an error completes the waiting requests with that error and keeps the
    // last delivered value.
    pplx::task<T> enqueue(ShouldRun shouldRun, Start start) {
        pplx::task_completion_event<T> event;
        std::unique_lock lock(mutex);
        if (!shouldRun(last))
            return pplx::task_from_result(last);
        waiting.push_back(event);
        if (waiting.size() > 1)
            return pplx::create_task(event);
        T current = last;
        lock.unlock();
        pplx::task<T> computation;
        try {
            computation = start(std::move(current));
        } catch (...) {
            computation = pplx::task_from_exception<T>(std::current_exception());
        }
        // `start` stays alive until delivery: it may hold what the computation works on.
        computation.then([this, start = std::move(start)](pplx::task<T> done) { deliver(done); });
        return pplx::create_task(event);
    }

    // Stores `value` as the last delivered value and completes every waiting request with it.
    void reset(T value) {
        std::unique_lock lock(mutex);
        last = value;
        std::vector<pplx::task_completion_event<T>> taken = std::exchange(waiting, {});
        lock.unlock();
        for (auto& event : taken)
            event.set(value);
    }

private:
    void deliver(pplx::task<T>& done) {
        try {
            T value = done.get();
            std::unique_lock lock(mutex);
            last = value;
            std::vector<pplx::task_completion_event<T>> taken = std::exchange(waiting, {});
            lock.unlock();
            for (auto& event : taken)
                event.set(value);
        } catch (...) {
            std::exception_ptr error = std::current_exception();
            std::unique_lock lock(mutex);
            std::vector<pplx::task_completion_event<T>> taken = std::exchange(waiting, {});
            lock.unlock();
            for (auto& event : taken)
                event.set_exception(error);
        }
    }

    std::mutex mutex;
    T last{};
    std::vector<pplx::task_completion_event<T>> waiting;
};
