// A fresh folder under the system's temporary folder for one benchmark program, removed with its content
// when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class QZBenchTempDir {
public:
    // `prefix` names the folder ("<prefix>.XXXXXX"); the program stops when no folder can be made.
    explicit QZBenchTempDir(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~QZBenchTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    QZBenchTempDir(const QZBenchTempDir&) = delete;
    QZBenchTempDir& operator=(const QZBenchTempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
