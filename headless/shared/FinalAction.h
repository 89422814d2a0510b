// FinalAction: a scope guard. Destroying it while armed runs its action once; moving it hands the
// action on and disarms the source.
#pragma once

#include <utility>

template <class F> class FinalAction {
public:
    explicit FinalAction(F action) : action_(std::move(action)) {}
    FinalAction(FinalAction&& other) noexcept
        : action_(std::move(other.action_)), armed_(std::exchange(other.armed_, false)) {}
    FinalAction(const FinalAction&) = delete;
    FinalAction& operator=(const FinalAction&) = delete;
    FinalAction& operator=(FinalAction&&) = delete;
    // Runs the action when armed. The action must not throw.
    ~FinalAction() {
        if (armed_)
            action_();
    }

private:
    F action_;
    bool armed_ = true;
};
