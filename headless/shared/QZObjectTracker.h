// QZObjectTracker: a diagnostic registry of weak references to objects. Groups the live objects into a
// parent/child hierarchy and dumps it, indented, to the debug output or the log. One global instance,
// g_objects, lives from static initialisation to process exit.
#pragma once

#include "QZObject.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QZObjectTracker {
public:
    // Parent (an empty pointer for none) to its children; both ordered by pointer value.
    using Hierarchy = std::map<std::shared_ptr<QZObject>, std::set<std::shared_ptr<QZObject>>>;

    QZObjectTracker();
    virtual ~QZObjectTracker() = default;
    QZObjectTracker(const QZObjectTracker&) = delete;
    QZObjectTracker& operator=(const QZObjectTracker&) = delete;

    // Dumps the live objects to the debug output.
    virtual void dumpAllocatedObjectsV() { dumpOrTraceAllocatedObjects(false); }
    virtual void dumpRootsV() {}

    // Tracks `object` until it is destroyed; references to destroyed objects are dropped here.
    void add(const std::shared_ptr<QZObject>& object);

    // Every tracked live object, under the empty parent. Does not wait: when another thread holds the
    // tracker, writes "Locked. Try again." to the debug output and returns an empty hierarchy.
    Hierarchy getObjectHierarchy(bool unused);
    // The tracked live objects whose class is T or derives from it, each under its getDebugParent().
    // Does not wait, as getObjectHierarchy.
    template <class T> Hierarchy getObjectHierarchyT(bool unused);

    // Writes "List of open objects:" and the hierarchy, to the log (`toLog`) or the debug output.
    // Returns the number of object lines.
    size_t dumpOrTraceAllocatedObjects(bool toLog);
    // Writes one line per descendant of `parent`, indented by depth; returns the number written.
    size_t dumpTree(const Hierarchy& hierarchy, const std::shared_ptr<QZObject>& parent, int depth, bool toLog);

private:
    static void writeLine(const std::string& line, bool toLog);

    std::mutex lock_;
    std::vector<std::weak_ptr<QZObject>> objects_;
};

extern QZObjectTracker g_objects;

template <class T> QZObjectTracker::Hierarchy QZObjectTracker::getObjectHierarchyT(bool) {
    Hierarchy hierarchy;
    std::unique_lock lock(lock_, std::try_to_lock);
    if (!lock.owns_lock()) {
        writeLine("Locked. Try again.", false);
        return hierarchy;
    }
    for (const std::weak_ptr<QZObject>& reference : objects_) {
        std::shared_ptr<QZObject> object = reference.lock();
        if (object && std::dynamic_pointer_cast<T>(object))
            hierarchy[object->getDebugParent()].insert(object);
    }
    return hierarchy;
}
