// Helpers shared by the unit tests: temporary folders, captured log lines and display text compared word by word.
#pragma once

#include "QZTextNotificationListeners.h"

#include <optional>
#include <string>
#include <vector>

namespace QZTest {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Sets (or, with null, removes) an environment variable while it lives, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// Collects the text lines raised while it lives: it stands for a visible console with every text level
// switched on, and switches them all off again when it goes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines(QZInstrumentation::TextLevel level) const;

private:
    struct Line {
        QZInstrumentation::TextLevel level;
        std::string text;
    };
    std::vector<Line> lines_;
    int handle_;
};

// The text with every narrow no-break space (U+202F), which ICU writes in times and numbers of some languages,
// replaced by a plain space.
std::string plainSpaces(std::string text);

} // namespace QZTest
