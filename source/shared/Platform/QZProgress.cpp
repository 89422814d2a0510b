// The progress tree: weighted fractions, texts and notification up the parent chain.
#include "QZProgress.h"

#include "QZLock.h"

#include <algorithm>

QZProgress::QZProgress(QZString text, unsigned long long totalUnitCount)
    : _totalUnitCount(totalUnitCount), _text(std::move(text)) {}

void QZProgress::addProgressNotification(Listener listener) {
    QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
    _listeners.push_back(std::move(listener));
}

std::shared_ptr<QZProgress> QZProgress::addChildProgress(QZString text, unsigned long long totalUnitCount,
                                                         double weight) {
    if (!(weight > 0.0))
        weight = 1.0;
    auto child = std::make_shared<QZProgress>(std::move(text), totalUnitCount);
    child->_mute.store(_mute.load());
    child->_parent = shared_from_this();
    QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
    _children.emplace_back(weight, child);
    return child;
}

void QZProgress::setTotalUnitCount(unsigned long long total) {
    QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
    _totalUnitCount = total;
}

unsigned long long QZProgress::totalUnitCount() const {
    QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
    unsigned long long total = _totalUnitCount;
    for (const auto& [weight, weakChild] : _children)
        if (auto child = weakChild.lock())
            total += child->_totalUnitCount;
    return total;
}

void QZProgress::incrementProgress(unsigned long long delta) {
    {
        QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
        // Saturating: a delta that would pass the total (or wrap around) stops at the total.
        const bool reachesTotal =
            _completedUnitCount >= _totalUnitCount || delta >= _totalUnitCount - _completedUnitCount;
        _completedUnitCount = reachesTotal ? _totalUnitCount : _completedUnitCount + delta;
    }
    notifyChanged();
}

bool QZProgress::setCompletedUnitCount(unsigned long long count) {
    {
        QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
        _completedUnitCount = std::min(count, _totalUnitCount);
    }
    return notifyChanged();
}

unsigned long long QZProgress::completedUnitCount() const {
    QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
    return static_cast<unsigned long long>(completedPercentage() * double(totalUnitCount()) + 0.5);
}

double QZProgress::completedPercentage() const {
    QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
    if (_children.empty()) {
        if (_completedUnitCount == 0)
            return 0.0;
        // A total lowered below the completed count (or to 0) must not report more than the whole.
        return std::min(1.0, double(_completedUnitCount) / double(_totalUnitCount));
    }
    double weightSum = 0.0;
    std::vector<std::pair<double, double>> weighted; // (weight, fraction) in order
    weighted.reserve(_children.size());
    for (const auto& [weight, weakChild] : _children) {
        weightSum += weight;
        auto child = weakChild.lock();
        weighted.emplace_back(weight, child ? child->completedPercentage() : 1.0);
    }
    double sum = 0.0;
    for (const auto& [weight, fraction] : weighted)
        sum = std::min(1.0, weight / weightSum * fraction + sum);
    return sum;
}

QZString QZProgress::progressString() const {
    QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
    if (completedPercentage() == 1.0)
        return kProgressDone;
    for (const auto& [weight, weakChild] : _children) {
        auto child = weakChild.lock();
        if (!child)
            continue;
        QZString text = child->progressString();
        if (!(text == kProgressDone) && child->completedPercentage() > 0.0)
            return text;
    }
    return _text;
}

bool QZProgress::notifyChanged() const {
    if (_mute.load())
        return true;
    const QZString text = progressString();
    const double fraction = completedPercentage();
    std::vector<Listener> listeners;
    std::shared_ptr<QZProgress> parent;
    {
        QZLock lock(getLock(), true, QZ_SOURCE_LOCATION);
        listeners = _listeners;
        parent = _parent;
    }
    bool any = false, all = true;
    for (const Listener& listener : listeners) {
        const bool answer = listener(text, fraction);
        any = any || answer;
        all = all && answer;
    }
    if (parent) {
        const bool answer = parent->notifyChanged();
        any = any || answer;
        all = all && answer;
    }
    return any && all;
}

bool QZProgress::isMute() const {
    for (const QZProgress* node = this; node; node = node->_parent.get())
        if (node->_mute.load())
            return true;
    return false;
}

std::shared_ptr<QZProgress> QZProgress::rootProgress() {
    return _parent ? _parent->rootProgress() : shared_from_this();
}

std::shared_ptr<const QZProgress> QZProgress::rootProgress() const {
    return _parent ? std::shared_ptr<const QZProgress>(_parent->rootProgress()) : shared_from_this();
}

QZMutex<5>& QZProgress::getLock() const {
    const QZProgress* root = this;
    while (root->_parent)
        root = root->_parent.get();
    return root->_mutex;
}
