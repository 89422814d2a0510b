// QZProgress: progress of a long operation as a tree of weighted children. Each node holds a total and a completed
// count of units and a text; the root reports one fraction for the whole tree. A change notifies the node's
// listeners, then its parent's, up to the root. One recursive mutex, the root's, guards the whole tree.
#pragma once

#include "QZMutex.h"
#include "QZString.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The text of every finished progress: key "Done" in context "Progress".
inline const QZString kProgressDone("Done", "Progress");

class QZProgress : public std::enable_shared_from_this<QZProgress> {
public:
    // Called with the text to show and the completed fraction (0.0 to 1.0); answers whether all is well.
    using Listener = std::function<bool(const QZString& text, double fraction)>;

    // A root with `text` and `totalUnitCount` units, none completed. Own it through a shared pointer.
    QZProgress(QZString text, unsigned long long totalUnitCount);
    QZProgress(const QZProgress&) = delete;
    QZProgress& operator=(const QZProgress&) = delete;

    // Appends `listener`; it is called on the thread that changes the progress, without the lock held.
    void addProgressNotification(Listener listener);
    // A new child with `text` and `totalUnitCount`, weighing `weight` in this node's fraction (1.0 when not
    // positive). The child keeps this node alive; this node keeps the child only weakly, and counts it as
    // finished once the caller drops it. Requires this node to be owned by a shared pointer.
    std::shared_ptr<QZProgress> addChildProgress(QZString text, unsigned long long totalUnitCount, double weight);

    // Stores the own total; the completed count is left as it is and nobody is notified.
    void setTotalUnitCount(unsigned long long total);
    // The own total plus the own totals of the live direct children.
    unsigned long long totalUnitCount() const;
    // Adds `delta` to the completed count, at most up to the own total, then notifies (see notifyChanged).
    void incrementProgress(unsigned long long delta);
    // Sets the completed count, at most the own total; returns notifyChanged().
    bool setCompletedUnitCount(unsigned long long count);
    // completedPercentage() of totalUnitCount(), rounded to the nearest unit.
    unsigned long long completedUnitCount() const;
    // The completed fraction, 0.0 to 1.0. Without children: completed / total (0 when nothing is completed);
    // with children: their fractions by weight, a dropped child counting as 1.0; the own counts do not count.
    double completedPercentage() const;
    // kProgressDone when the fraction is 1.0; else the text of the first started, unfinished child, searched
    // depth first; else this node's own text.
    QZString progressString() const;
    // Calls the listeners with the text and the fraction, then notifies the parent. True only when someone
    // answered and every answer was true; a muted node answers true without calling anyone.
    bool notifyChanged() const;

    // True when this node or one of its ancestors is muted.
    bool isMute() const;
    // The topmost ancestor, or this node.
    std::shared_ptr<QZProgress> rootProgress();
    std::shared_ptr<const QZProgress> rootProgress() const;
    // The root's mutex, which guards every node of the tree.
    QZMutex<5>& getLock() const;

private:
    mutable QZMutex<5> _mutex; // locked only on the root
    // Set before the child is handed out and never changed after: read without the lock.
    std::shared_ptr<QZProgress> _parent;
    std::vector<std::pair<double, std::weak_ptr<QZProgress>>> _children; // in the order added
    std::vector<Listener> _listeners;
    unsigned long long _totalUnitCount;
    unsigned long long _completedUnitCount = 0;
    std::atomic<bool> _mute{false}; // a new child takes its parent's value
    QZString _text;
};
