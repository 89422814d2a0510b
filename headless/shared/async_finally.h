// async_finally: a shared finaliser. make_finally hands out a shared pointer to it; the action runs
// once, on the thread that releases the last copy, after every asynchronous step that kept one is done.
#pragma once

#include <functional>
#include <memory>

class async_finally {
public:
    explicit async_finally(std::function<void()> action) : action_(std::move(action)) {}
    // Runs the action, when there is one. The action must not throw.
    ~async_finally() {
        if (action_)
            action_();
    }
    async_finally(const async_finally&) = delete;
    async_finally& operator=(const async_finally&) = delete;

private:
    std::function<void()> action_;
};

// A finaliser for `action`; an empty action runs nothing.
inline std::shared_ptr<async_finally> make_finally(std::function<void()> action) {
    return std::make_shared<async_finally>(std::move(action));
}
