// XDG folders: environment variables, the user-dirs file and the account's home folder.
#include "QZUserFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An XDG base folder: the variable when it holds an absolute path, else home + `fallback`.
std::string baseFolder(const char* variable, const char* fallback) {
    std::string value = environment(variable);
    if (!value.empty() && value.front() == '/')
        return value;
    std::string home = QZUserFolders::home();
    return home.empty() ? std::string() : home + fallback;
}
} // namespace

std::string QZUserFolders::home() {
    if (std::string value = environment("HOME"); !value.empty())
        return value;
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
        return account->pw_dir;
    return {};
}

std::string QZUserFolders::dataHome() {
    return baseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string QZUserFolders::stateHome() {
    return baseFolder("XDG_STATE_HOME", "/.local/state");
}

std::string QZUserFolders::userDirectory(const std::string& name, const std::string& fallback) {
    const std::string homeFolder = home();
    if (homeFolder.empty())
        return {};
    const std::string config = baseFolder("XDG_CONFIG_HOME", "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string prefix = "XDG_" + name + "_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
            value = homeFolder + value.substr(5);
        if (!value.empty() && value.front() == '/')
            return value;
    }
    return homeFolder + "/" + fallback;
}

std::string QZUserFolders::temporary() {
    std::string value = environment("TMPDIR");
    return value.empty() ? "/tmp" : value;
}
