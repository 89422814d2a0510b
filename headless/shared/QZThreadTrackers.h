// QZThreadTrackers: the process-wide registry of live thread trackers and of copies of the trackers of
// threads that have ended.
#pragma once

#include "QZThreadTracker.h"

#include <mutex>
#include <set>
#include <vector>

class QZThreadTrackers {
public:
    static QZThreadTrackers& get() { return _instance; }

    // Adds a started tracker to the live set.
    void registerThreadTracker(QZThreadTracker* tracker);
    // Keeps a copy of `tracker` among the terminated ones and removes it from the live set.
    void unregisterThreadTracker(QZThreadTracker* tracker);
    // Copies of every live tracker (in address order), then of every terminated one (in order of ending).
    std::vector<QZThreadTracker> getAllThreads();
    // Asks every live tracker to reset its statistics at its next iteration end and drops the terminated
    // copies.
    void clear();

private:
    // Taken before a tracker's spin lock, never after.
    std::mutex mutex_;
    std::set<QZThreadTracker*> live_;
    std::vector<QZThreadTracker> terminated_;

    static QZThreadTrackers _instance;
};
