#include "AnyError.h"
#include "RethrowAnyErrorAccessPolicy.h"

#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct NotAStdException {};

template <class E> bool throwsType(const AnyError& error) {
    try {
        error.throwOnFailure();
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

} // namespace

TEST(AnyError, EachAlternativeReportsFailureAndMessage) {
    const std::error_code io(5, std::system_category());
    struct Case {
        const char* name;
        AnyError error;
        int index;
        bool failed;
        std::string message;
    } cases[] = {
        {"default", AnyError(), 1, false, std::error_code().message()},
        {"standard value 0", AnyError(std::error_code(0, std::system_category())), 1, false,
         std::error_code().message()},
        {"standard value 5", AnyError(io), 1, true, io.message()},
        {"boost success", AnyError(boost::system::error_code()), 2, false, boost::system::error_code().message()},
        {"boost failure", AnyError(boost::system::errc::make_error_code(boost::system::errc::io_error)), 2, true,
         boost::system::errc::make_error_code(boost::system::errc::io_error).message()},
        {"no exception", AnyError(std::exception_ptr()), 3, false, ""},
        {"captured exception", AnyError(std::make_exception_ptr(std::runtime_error("boom"))), 3, true, "boom"},
        {"empty message", AnyError(std::shared_ptr<const std::string>()), 4, false, ""},
        {"message", AnyError(std::make_shared<const std::string>("disk full")), 4, true, "disk full"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.index(), c.index) << c.name;
        EXPECT_EQ(bool(c.error), c.failed) << c.name;
        EXPECT_EQ(c.error.message(), c.message) << c.name;
        if (!c.failed) {
            EXPECT_NO_THROW(c.error.throwOnFailure()) << c.name;
        }
    }
}

TEST(AnyError, ThrowOnFailureThrowsTheHeldForm) {
    AnyError standard(std::error_code(5, std::system_category()));
    EXPECT_TRUE(throwsType<std::system_error>(standard));
    try {
        standard.throwOnFailure();
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(5, std::system_category()));
    }
    EXPECT_TRUE(throwsType<boost::system::system_error>(
        AnyError(boost::system::errc::make_error_code(boost::system::errc::io_error))));
    EXPECT_TRUE(throwsType<std::invalid_argument>(AnyError(std::make_exception_ptr(std::invalid_argument("x")))));
    try {
        AnyError(std::make_shared<const std::string>("disk full")).throwOnFailure();
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disk full");
    }
}

TEST(AnyError, EqualityHoldsOnlyForTheSameStandardCode) {
    AnyError error(std::error_code(5, std::system_category()));
    EXPECT_TRUE(error == std::error_code(5, std::system_category()));
    EXPECT_FALSE(error == std::error_code(5, std::generic_category()));
    EXPECT_FALSE(error == std::error_code(6, std::system_category()));

    // An error enumeration compares through its make_error_code.
    AnyError stream(std::make_error_code(std::io_errc::stream));
    EXPECT_TRUE(stream == std::io_errc::stream);
    EXPECT_FALSE(AnyError(std::error_code(1, std::generic_category())) == std::io_errc::stream);
    EXPECT_FALSE(AnyError(std::make_shared<const std::string>("io")) == std::io_errc::stream);
    EXPECT_FALSE(AnyError(boost::system::errc::make_error_code(boost::system::errc::io_error)) ==
                 std::make_error_code(std::errc::io_error));
}

TEST(AnyError, MessageOfANonStandardExceptionPropagatesIt) {
    AnyError error(std::make_exception_ptr(NotAStdException{}));
    EXPECT_TRUE(error);
    EXPECT_THROW(error.message(), NotAStdException);
}

TEST(AnyError, ResultValueAccessRethrowsTheError) {
    AnyErrorResult<std::string> ok(std::string("token"));
    EXPECT_EQ(ok.value(), "token");
    EXPECT_THROW(ok.error(), boost::outcome_v2::bad_outcome_access);

    AnyErrorResult<std::string> failed(AnyError(std::make_shared<const std::string>("signed out")));
    try {
        failed.value();
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "signed out");
    }

    AnyErrorResult<std::string> notFailed{AnyError(std::error_code())};
    try {
        notFailed.value();
        FAIL() << "nothing thrown";
    } catch (const boost::outcome_v2::bad_outcome_access& e) {
        EXPECT_STREQ(e.what(), "no error");
    }
}
