// Machine facts from uname, sysconf, /proc, /sys, /etc and the interface list.
#include "QZSystemInfo.h"

#include <arpa/inet.h>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
std::string firstLineOf(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string trimmed(std::string text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t\r\n");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}
} // namespace

std::string QZSystemInfo::osReleaseValue(const std::string& key) {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string QZSystemInfo::kernel() {
    struct utsname names {};
    return ::uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : std::string();
}

std::string QZSystemInfo::architecture() {
    struct utsname names {};
    return ::uname(&names) == 0 ? std::string(names.machine) : std::string();
}

unsigned QZSystemInfo::processorsOnline() {
    long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1u : static_cast<unsigned>(count);
}

uint64_t QZSystemInfo::physicalMemoryBytes() {
    long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

std::optional<uint64_t> QZSystemInfo::memInfoBytes(const std::string& field) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) != 0)
            continue;
        std::istringstream values(line.substr(field.size() + 1));
        uint64_t kib = 0;
        if (values >> kib)
            return kib * 1024;
        return std::nullopt;
    }
    return std::nullopt;
}

uint64_t QZSystemInfo::residentBytes() {
    std::ifstream in("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!(in >> size >> resident) || pageSize <= 0)
        return 0;
    return resident * uint64_t(pageSize);
}

std::string QZSystemInfo::processorBrand() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) != 0)
            continue;
        size_t colon = line.find(':');
        return colon == std::string::npos ? std::string() : trimmed(line.substr(colon + 1));
    }
    return {};
}

std::string QZSystemInfo::model() {
    return firstLineOf("/sys/class/dmi/id/product_name");
}

std::string QZSystemInfo::vendor() {
    return firstLineOf("/sys/class/dmi/id/sys_vendor");
}

std::string QZSystemInfo::hostName() {
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

std::string QZSystemInfo::machineId() {
    return firstLineOf("/etc/machine-id");
}

std::set<uint32_t> QZSystemInfo::broadcastAddresses() {
    std::set<uint32_t> addresses;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return addresses;
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_BROADCAST) || !i->ifa_broadaddr)
            continue;
        uint32_t address = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
        if (address != htonl(INADDR_LOOPBACK))
            addresses.insert(address);
    }
    ::freeifaddrs(interfaces);
    return addresses;
}

std::string QZSystemInfo::executablePath() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}
