// Helpers shared by the unit tests: temporary folders and captured log lines.
#pragma once

#include "QZTextNotificationListeners.h"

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

} // namespace QZTest
