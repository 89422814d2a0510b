#include "QZException.h"

#include <gtest/gtest.h>

#include <functional>

using Platform::QZException;
using Platform::QzExceptionErrorCode;

TEST(QZException, CarriesCodeMessageAndPlace) {
    const SourceLocation thrownAt("QZExceptionTest.cpp", 42, "readHeader");
    struct Case {
        const char* name;
        std::function<QZException()> make;
        int code;
        const char* message;
        uint32_t line;
    } cases[] = {
        {"C text", [] { return QZException("does not support writes.", QzExceptionErrorCode{1}); }, 1,
         "does not support writes.", 0},
        {"null C text", [] { return QZException(static_cast<const char*>(nullptr), QzExceptionErrorCode{3}); }, 3, "",
         0},
        {"string", [] { return QZException(std::string("bad zip"), QzExceptionErrorCode{-105}); }, -105, "bad zip", 0},
        {"with place", [&] { return QZException("truncated", QzExceptionErrorCode{7}, thrownAt); }, 7, "truncated",
         42},
    };
    for (const Case& c : cases) {
        try {
            throw c.make();
        } catch (const QZException& e) {
            e.logCatch(SourceLocation("QZExceptionTest.cpp", 1, "catcher"));
            EXPECT_EQ(static_cast<int>(e.getErrorCode()), c.code) << c.name;
            EXPECT_EQ(e.getMessage(), c.message) << c.name;
            EXPECT_EQ(e.getLocation().line(), c.line) << c.name;
            QZException copy(e);
            EXPECT_EQ(copy.getMessage(), e.getMessage()) << c.name;
            EXPECT_EQ(copy.getLocation(), e.getLocation()) << c.name;
        }
    }
    QZException placed("x", QzExceptionErrorCode{1}, thrownAt);
    EXPECT_EQ(placed.getLocation().toString(), "readHeader (QZExceptionTest.cpp:42)");
}
