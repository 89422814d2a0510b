// Hierarchy building and indented dumps of the object tracker.
#include "QZObjectTracker.h"

#include "QZInstrumentationLog.h"
#include "System.h"

QZObjectTracker g_objects;

QZObjectTracker::QZObjectTracker() {
    objects_.reserve(1024);
}

void QZObjectTracker::add(const std::shared_ptr<QZObject>& object) {
    std::lock_guard lock(lock_);
    std::erase_if(objects_, [](const std::weak_ptr<QZObject>& reference) { return reference.expired(); });
    objects_.push_back(object);
}

QZObjectTracker::Hierarchy QZObjectTracker::getObjectHierarchy(bool) {
    Hierarchy hierarchy;
    std::unique_lock lock(lock_, std::try_to_lock);
    if (!lock.owns_lock()) {
        writeLine("Locked. Try again.", false);
        return hierarchy;
    }
    for (const std::weak_ptr<QZObject>& reference : objects_)
        if (std::shared_ptr<QZObject> object = reference.lock())
            hierarchy[nullptr].insert(std::move(object));
    return hierarchy;
}

size_t QZObjectTracker::dumpOrTraceAllocatedObjects(bool toLog) {
    Hierarchy hierarchy = getObjectHierarchy(false);
    writeLine("List of open objects:", toLog);
    return dumpTree(hierarchy, nullptr, 0, toLog);
}

size_t QZObjectTracker::dumpTree(const Hierarchy& hierarchy, const std::shared_ptr<QZObject>& parent, int depth,
                                 bool toLog) {
    auto it = hierarchy.find(parent);
    if (it == hierarchy.end())
        return 0;
    size_t count = 0;
    for (const std::shared_ptr<QZObject>& child : it->second) {
        std::string line;
        for (int i = 0; i <= depth; ++i)
            line += "    |";
        line += "-> " + child->toDecoratedString();
        writeLine(line, toLog);
        count += 1 + dumpTree(hierarchy, child, depth + 1, toLog);
    }
    return count;
}

void QZObjectTracker::writeLine(const std::string& line, bool toLog) {
    if (toLog)
        QZInstrumentation::Log::Normal(line);
    else
        System::outputDebugString(line);
}
