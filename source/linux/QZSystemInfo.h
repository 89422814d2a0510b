// QZSystemInfo: facts about this Linux machine and process: system release, processors, memory, names, network
// broadcast addresses and the program's own location.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

class QZSystemInfo {
public:
    QZSystemInfo() = delete;

    // The value of `key` in /etc/os-release ("KEY=value", the value optionally quoted); empty when absent.
    static std::string osReleaseValue(const std::string& key);
    // The kernel's name and release ("Linux 6.1.0") and the machine architecture ("x86_64"); empty when unknown.
    static std::string kernel();
    static std::string architecture();
    // Processors online; at least 1.
    static unsigned processorsOnline();
    // Installed memory in bytes; 0 when unknown.
    static uint64_t physicalMemoryBytes();
    // A figure of /proc/meminfo ("MemFree", "MemTotal") in bytes; nothing when unreadable.
    static std::optional<uint64_t> memInfoBytes(const std::string& field);
    // The resident size of this process in bytes; 0 when unreadable.
    static uint64_t residentBytes();
    // The processor's brand text ("model name" of /proc/cpuinfo) and the machine's model (the firmware's product
    // name); empty when unknown.
    static std::string processorBrand();
    static std::string model();
    // The machine's maker (the firmware's vendor name); empty when unknown.
    static std::string vendor();
    // The host name; empty when unknown.
    static std::string hostName();
    // The system's stable machine identifier (/etc/machine-id); empty when unreadable.
    static std::string machineId();
    // The IPv4 broadcast addresses (network byte order) of the interfaces, leaving out 127.0.0.1.
    static std::set<uint32_t> broadcastAddresses();
    // The running program's file; empty when unknown.
    static std::string executablePath();
};
