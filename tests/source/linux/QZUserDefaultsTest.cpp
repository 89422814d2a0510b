#include "QZUserDefaults.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class QZUserDefaultsTest : public ::testing::Test {
protected:
    QZTest::TempDir dir;
    std::string folder = dir.path() + "/config";
    std::string file = folder + "/preferences.json";
};

} // namespace

TEST_F(QZUserDefaultsTest, TextsSurviveInTheFileByteForByte) {
    const std::string tricky = "caf\xc3\xa9 \"quoted\" \x01 tab\t line\n";
    {
        QZUserDefaults defaults{QZFSPath(file)};
        EXPECT_FALSE(defaults.stringForKey("a").has_value());
        EXPECT_TRUE(defaults.setString("a", tricky));
        EXPECT_TRUE(defaults.setString("pid_Work_b", ""));
    }
    QZUserDefaults reopened{QZFSPath(file)};
    EXPECT_EQ(reopened.stringForKey("a"), tricky);
    EXPECT_EQ(reopened.stringForKey("pid_Work_b"), "");
    EXPECT_FALSE(reopened.stringForKey("b").has_value());
    EXPECT_EQ(modeOf(file), 0600u) << "preferences may hold secrets";
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(QZUserDefaultsTest, ChangesReplaceTheFileAndLeaveNoTemporaries) {
    QZUserDefaults defaults{QZFSPath(file)};
    ASSERT_TRUE(defaults.setString("k", "old"));
    // A second name for the file as written: an in-place write would change it too.
    fs::create_hard_link(file, dir.path() + "/before.json");
    ASSERT_TRUE(defaults.setString("k", "new"));
    ASSERT_TRUE(defaults.removeObjectForKey("absent"));
    EXPECT_NE(readFile(dir.path() + "/before.json").find("\"old\""), std::string::npos);
    EXPECT_NE(readFile(file).find("\"new\""), std::string::npos);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"preferences.json"});
}

TEST_F(QZUserDefaultsTest, DamagedFileReadsEmptyAndIsKeptAside) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"truncated", "{\"a\": \"1\""},
                 {"not an object", "[\"a\"]"},
                 {"garbage", "\x89PNG\r\n"},
                 {"trailing text", "{\"a\": \"1\"} x"},
                 {"empty", ""}};
    for (const Case& c : cases) {
        fs::create_directories(folder);
        writeFile(file, c.text);
        QZTest::LogCapture log;
        QZUserDefaults defaults{QZFSPath(file)};
        EXPECT_FALSE(defaults.stringForKey("a").has_value()) << c.name;
        EXPECT_EQ(readFile(file + ".damaged"), c.text) << c.name;
        EXPECT_EQ(log.lines(QZInstrumentation::TextLevel::Error).size(), 1u) << c.name;
        EXPECT_TRUE(defaults.setString("a", "2")) << c.name;
        EXPECT_EQ(QZUserDefaults(QZFSPath(file)).stringForKey("a"), "2") << c.name;
        fs::remove_all(folder);
    }
}

TEST_F(QZUserDefaultsTest, EntriesThatAreNoTextsCountAsAbsentAndStay) {
    fs::create_directories(folder);
    writeFile(file, "{\"n\": 5, \"o\": {\"x\": 1}, \"s\": \"text\"}");
    QZUserDefaults defaults{QZFSPath(file)};
    EXPECT_FALSE(defaults.stringForKey("n").has_value());
    EXPECT_FALSE(defaults.stringForKey("o").has_value());
    EXPECT_EQ(defaults.stringForKey("s"), "text");
    ASSERT_TRUE(defaults.setString("s", "other"));
    QZUserDefaults reopened{QZFSPath(file)};
    EXPECT_EQ(reopened.stringForKey("s"), "other");
    EXPECT_NE(readFile(file).find("\"n\" : 5"), std::string::npos) << readFile(file);
}

TEST_F(QZUserDefaultsTest, RemovingEntries) {
    QZUserDefaults defaults{QZFSPath(file)};
    defaults.setString("lastCrash", "1");
    defaults.setString("a", "x");
    defaults.setString("pid_Work_a", "y");
    EXPECT_TRUE(defaults.removeObjectForKey("a"));
    EXPECT_FALSE(defaults.stringForKey("a").has_value());
    EXPECT_TRUE(defaults.removeAllExcept("lastCrash"));
    QZUserDefaults reopened{QZFSPath(file)};
    EXPECT_EQ(reopened.stringForKey("lastCrash"), "1");
    EXPECT_FALSE(reopened.stringForKey("pid_Work_a").has_value());
}

TEST_F(QZUserDefaultsTest, AFileThatCannotBeWrittenKeepsTheValueInMemory) {
    writeFile(dir.path() + "/plain", "a file, not a folder");
    const std::string unwritable = dir.path() + "/plain/preferences.json";
    QZTest::LogCapture log;
    QZUserDefaults defaults{QZFSPath(unwritable)};
    EXPECT_FALSE(defaults.setString("k", "secret-value"));
    EXPECT_EQ(defaults.stringForKey("k"), "secret-value");
    std::vector<std::string> errors = log.lines(QZInstrumentation::TextLevel::Error);
    EXPECT_FALSE(errors.empty());
    for (const std::string& line : errors)
        EXPECT_EQ(line.find("secret-value"), std::string::npos) << "values are not logged: " << line;
}

TEST_F(QZUserDefaultsTest, MemoryOnlyWithoutAPath) {
    QZUserDefaults defaults{QZFSPath()};
    EXPECT_TRUE(defaults.setString("k", "v"));
    EXPECT_EQ(defaults.stringForKey("k"), "v");
    EXPECT_TRUE(defaults.removeAllExcept("lastCrash"));
    EXPECT_FALSE(defaults.stringForKey("k").has_value());
}

TEST(QZUserDefaults, StandardFileFollowsTheEnvironment) {
    struct Case {
        const char* configDir;
        const char* xdgConfigHome;
        const char* home;
        std::string file;
    } cases[] = {
        {"/tmp/qz", "/x", "/home/ann", "/tmp/qz/preferences.json"},
        {nullptr, "/x", "/home/ann", "/x/quozel/preferences.json"},
        {"", "relative", "/home/ann", "/home/ann/.config/quozel/preferences.json"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.config/quozel/preferences.json"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment configDir("QZ_CONFIG_DIR", c.configDir);
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(QZUserDefaults::standardFile().path, c.file);
    }
}
