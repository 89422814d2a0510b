// System hooks over the platform service and the preference store.
#include "QuozelSystem.h"

#include "QZInstrumentation_base.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZString.h"

#include <json/value.h>
#include <json/writer.h>

std::unique_ptr<QuozelSystem> QuozelSystem::instance = std::make_unique<QuozelSystem>();

namespace {
QZPreferences::Container* preferences() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->prefs() : nullptr;
}
} // namespace

bool QuozelSystem::flushLogsOnEveryWrite() {
    QZPreferences::Container* prefs = preferences();
    return prefs && prefs->flushLogsOnEveryWrite.get();
}

QZFSPath QuozelSystem::getQuozLogDirectory() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->getQuozLogDirectory() : QZFSPath();
}

bool QuozelSystem::calculateDiskSpaceAtDirectory(QZFSPath folder, uint64_t& total, uint64_t& available) {
    Platform::QZPlatformBase* platform = Platform::get();
    unsigned long long size = 0, free = 0;
    if (!platform || !platform->calculateDiskSpaceAtDirectory(folder, size, free))
        return false;
    total = size;
    available = free;
    return true;
}

std::string QuozelSystem::getDeviceDescription() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? Json::StyledWriter().write(platform->getDeviceDescription()) : std::string();
}

QZString QuozelSystem::getMachineName() {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->getMachineName() : QZString();
}

std::string QuozelSystem::loadTextFileFromResource(const std::string& name) {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? platform->loadTextFileFromResource(name.c_str(), nullptr) : std::string();
}

int32_t QuozelSystem::getPseudoThreadId() {
    return Platform::getPseudoThreadId();
}

uint32_t QuozelSystem::getCurrentThreadId() const {
    Platform::QZPlatformBase* platform = Platform::get();
    return platform ? uint32_t(reinterpret_cast<uintptr_t>(platform->getCurrentThreadId())) : 0;
}

bool QuozelSystem::threadTrackerEnabled() {
    QZPreferences::Container* prefs = preferences();
    bool preference = prefs ? prefs->threadTracker2.get() : true;
    return preference || QZInstrumentation_base::_etmLevel.load(std::memory_order_relaxed) >= 4;
}
