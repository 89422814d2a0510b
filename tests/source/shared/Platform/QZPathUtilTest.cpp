#include "QZPathUtil.h"

#include <gtest/gtest.h>

TEST(QZPathUtil, ValidFileNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"", false},
        {".x", false},
        {"a:b", false},
        {"name.", false},
        {"name ", false},
        {"com1", false},
        {"Lpt9", false},
        {"a\tb", false},
        {"a/b", false},
        {"CON.txt", true},
        {"inner space.jpg", true},
        {"Ärger.jpg", true},
        {"COM10", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZPathUtil::isValidFileName(std::string(c.name)), c.valid) << c.name;
}

TEST(QZPathUtil, ReplaceInvalidCharsKeepsMultiByteText) {
    EXPECT_EQ(QZPathUtil::replaceInvalidChars("a:b/c*\x01Ä", '_'), "a_b_c__Ä");
}
