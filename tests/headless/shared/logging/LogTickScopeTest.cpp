#include "LogTickScope.h"
#include "QZStackTrace.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

class LogTickScopeTest : public QZTraceFixture {};

TEST_F(LogTickScopeTest, ScopesAreDecidedWhenTheyBegin) {
    QZInstrumentation::EnableEtm(3);
    {
        LogTickScope scope("not traced", nullptr);
        QZInstrumentation_base::_etmLevel.store(4);
    }
    EXPECT_TRUE(events().empty()) << "no begin at level 3, so no end either";

    QZInstrumentation::EnableEtm(4);
    int context = 0;
    { LogTickScope scope("tick pass", &context); }
    const auto written = events();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].name(), "AppCheckPoint::Tick2Begin");
    EXPECT_EQ(written[0].args[0].text, "tick pass");
    EXPECT_EQ(written[0].args[3].number, reinterpret_cast<intptr_t>(&context));
    EXPECT_EQ(written[1].name(), "Internal::ScopeEnd");
    EXPECT_EQ(written[1].threadId, QZInstrumentation_base::GetEtmThreadId() & 0xFFF);
}

TEST(QZStackTrace, IsEmpty) {
    EXPECT_EQ(stackTraceToString(), "");
}
