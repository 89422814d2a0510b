// QuozelSystem: the application's system hooks, forwarding to the platform service and the preferences.
// Without a platform service every operation gives its default (false, empty, 0; tracking enabled).
#pragma once

#include "System.h"

#include <memory>

class QuozelSystem final : public System {
public:
    bool flushLogsOnEveryWrite() override;
    QZFSPath getQuozLogDirectory() override;
    bool calculateDiskSpaceAtDirectory(QZFSPath folder, uint64_t& total, uint64_t& available) override;
    std::string getDeviceDescription() override;
    QZString getMachineName() override;
    std::string loadTextFileFromResource(const std::string& name) override;
    int32_t getPseudoThreadId() override;
    uint32_t getCurrentThreadId() const override;
    bool threadTrackerEnabled() override;

    // The one instance, made during static initialisation and destroyed at exit.
    static std::unique_ptr<QuozelSystem> instance;
};
