// Temporary folders and log capture for the unit tests.
#include "QZTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace QZTest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qztest.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str()))
        saved_ = old;
    if (value)
        ::setenv(name_.c_str(), value, 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (saved_)
        ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

LogCapture::LogCapture()
    : handle_(QZInstrumentation::addTextNotificationListener(
          [this](QZInstrumentation::TextLevel level, std::string_view, std::string_view text) {
              lines_.push_back({level, std::string(text)});
          })) {}

LogCapture::~LogCapture() {
    QZInstrumentation::removeTextNotificationListener(handle_);
}

std::vector<std::string> LogCapture::lines(QZInstrumentation::TextLevel level) const {
    std::vector<std::string> result;
    for (const Line& line : lines_)
        if (line.level == level)
            result.push_back(line.text);
    return result;
}

} // namespace QZTest
