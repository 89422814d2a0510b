// Coroutines over the task library's tasks: a function returning pplx::task<T> may co_await tasks and
// co_return its result. The coroutine starts at once; an awaited task resumes it through a continuation that
// names no scheduler, that is on the awaited task's context. A resumption that its context's queue drops
// resumes the coroutine with pplx::task_canceled instead, on the dropping thread, so that no coroutine is left
// suspended forever. A coroutine ended by task_canceled gives a cancelled task; any other escaping exception
// completes its task with that exception.
#pragma once

#include "QZInstrumentationAwait.h"

#include <pplx/pplxtasks.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace QZPPLX {

// The next awaiter number (process-wide, from 0); every co_await on a task takes one.
long long nextAwaiterNumber();

// Resumes a suspended coroutine once: through resume(), or, when the last copy is dropped unresumed, with
// `abandoned` set.
class CoroutineResumer {
public:
    CoroutineResumer(std::coroutine_handle<> handle, bool* abandoned) : handle_(handle), abandoned_(abandoned) {}
    ~CoroutineResumer() {
        if (handle_) {
            *abandoned_ = true;
            std::exchange(handle_, nullptr).resume();
        }
    }
    CoroutineResumer(const CoroutineResumer&) = delete;
    CoroutineResumer& operator=(const CoroutineResumer&) = delete;

    void resume() { std::exchange(handle_, nullptr).resume(); }

private:
    std::coroutine_handle<> handle_;
    bool* abandoned_;
};

// The result a coroutine's promise hands to its task: a value, or nothing when it was cancelled.
template <typename T> struct CoroutineResult { std::optional<T> value; };
template <> struct CoroutineResult<void> { bool completed = false; };

// What the promises of value and void coroutines share.
template <typename T> class PromiseBase {
public:
    pplx::task<T> get_return_object() {
        QZInstrumentation::Await::Promise_get_return_object();
        // A cancelled coroutine becomes a cancelled task (without an exception nobody may observe).
        return pplx::create_task(result_).then([](CoroutineResult<T> result) -> T {
            if constexpr (std::is_void_v<T>) {
                if (!result.completed)
                    pplx::cancel_current_task();
            } else {
                if (!result.value)
                    pplx::cancel_current_task();
                return std::move(*result.value);
            }
        });
    }
    std::suspend_never initial_suspend() {
        QZInstrumentation::Await::Promise_initial_suspend();
        return {};
    }
    std::suspend_never final_suspend() noexcept {
        QZInstrumentation::Await::Promise_final_suspend();
        return {};
    }
    void unhandled_exception() {
        QZInstrumentation::Await::Promise_unhandled_exception();
        try {
            throw;
        } catch (const pplx::task_canceled&) {
            result_.set({});
        } catch (...) {
            result_.set_exception(std::current_exception());
        }
    }

protected:
    pplx::task_completion_event<CoroutineResult<T>> result_;
};

template <typename T> struct ValuePromise : PromiseBase<T> {
    template <typename U> void return_value(U&& value) {
        QZInstrumentation::Await::Promise_return_value();
        this->result_.set(CoroutineResult<T>{std::optional<T>(std::forward<U>(value))});
    }
};

struct VoidPromise : PromiseBase<void> {
    void return_void() {
        QZInstrumentation::Await::Promise_return_void();
        result_.set(CoroutineResult<void>{true});
    }
};

} // namespace QZPPLX

namespace pplx {

// The awaiter of a task: suspends the coroutine until the task completes and resumes it with the task's
// result (get() rethrows the task's exception, or task_canceled).
template <typename T> class _Ppltask_awaiter {
public:
    explicit _Ppltask_awaiter(task<T> awaited) : task_(std::move(awaited)) {}

    bool await_ready() {
        QZInstrumentation::Await::Await_co_await();
        number_ = QZPPLX::nextAwaiterNumber();
        QZInstrumentation::Await::Await_ready(number_, 0);
        return false;
    }
    void await_suspend(std::coroutine_handle<> handle) {
        QZInstrumentation::Await::Await_suspend(number_);
        auto resumer = std::make_shared<QZPPLX::CoroutineResumer>(handle, &abandoned_);
        task_.then([resumer](task<T>) { resumer->resume(); });
    }
    T await_resume() {
        QZInstrumentation::Await::Await_resume(number_);
        if (abandoned_)
            throw task_canceled();
        return task_.get();
    }

private:
    task<T> task_;
    long long number_ = 0;
    bool abandoned_ = false;
};

template <typename T> _Ppltask_awaiter<T> operator co_await(task<T> awaited) {
    return _Ppltask_awaiter<T>(std::move(awaited));
}

} // namespace pplx

template <typename T, typename... Args> struct std::coroutine_traits<pplx::task<T>, Args...> {
    using promise_type = QZPPLX::ValuePromise<T>;
};

template <typename... Args> struct std::coroutine_traits<pplx::task<void>, Args...> {
    using promise_type = QZPPLX::VoidPromise;
};
