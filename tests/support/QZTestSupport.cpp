// Temporary folders, log capture and display-text helpers for the unit tests.
#include "QZTestSupport.h"

#include "QZLogger.h"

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
          })) {
    QZLogger* logger = QZLogger::get();
    logger->checkStartup(); // its first start registers the preferred levels: do it before registering all
    logger->registerTrace(QZLogLevel::Trace);
}

LogCapture::~LogCapture() {
    QZInstrumentation::removeTextNotificationListener(handle_);
    QZLogger::unregisterTrace();
}

std::vector<std::string> LogCapture::lines(QZInstrumentation::TextLevel level) const {
    std::vector<std::string> result;
    for (const Line& line : lines_)
        if (line.level == level)
            result.push_back(line.text);
    return result;
}

std::string plainSpaces(std::string text) {
    for (size_t at; (at = text.find("\u202f")) != std::string::npos;)
        text.replace(at, 3, " ");
    return text;
}

} // namespace QZTest
