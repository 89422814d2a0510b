#include "SourceLocation.h"

#include "QZInstrumentation_base.h"

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>
#include <vector>

namespace {

InternedString resolvePendingLiterals() {
    return InternedString::InternLiteral(StringParam(), InternedString::kNone);
}

// A call site with its own static location, as scope trackers keep them.
const SourceLocation& callSite() {
    static const SourceLocation location = QZ_SOURCE_LOCATION;
    return location;
}

} // namespace

TEST(SourceLocation, TextFormsOfTheCallSiteFormAfterTheLogStarted) {
    InternedString file = InternedString::InternLiteral(StringParam("F"), 0);
    SourceLocation location("tick", 4, file, 12);
    EXPECT_EQ(location.toString(), "tick (:12)") << "the file is pending until the log starts";
    resolvePendingLiterals();
    EXPECT_EQ(location.toString(), "tick (F:12)");
    EXPECT_EQ(location.toString(std::chrono::milliseconds(25)), "tick (F:12)");
    EXPECT_EQ(location.getSourceFileLineNumber(), "F:12");
    EXPECT_EQ(location.getSourceFunction(), "tick");
    EXPECT_EQ(location.file().raw(), file.raw()) << "the location keeps its placeholder";
}

TEST(SourceLocation, MacroNamesThisFileFunctionAndLine) {
    const unsigned line = __LINE__ + 1;
    SourceLocation here = QZ_SOURCE_LOCATION;
    resolvePendingLiterals();
    EXPECT_EQ(here.getSourceFile(), "SourceLocationTest.cpp");
    EXPECT_EQ(here.line(), line);
    EXPECT_EQ(here.getSourceFunction(), "TestBody");
}

TEST(SourceLocation, ConstructorInternsTheWholeFilePathAtOnce) {
    SourceLocation location("/src/app/F.cpp", 7, "run");
    EXPECT_EQ(location.getSourceFile(), "/src/app/F.cpp");
    EXPECT_EQ(location.toString(), "run (/src/app/F.cpp:7)");
    SourceLocation callSiteForm("run", 3, InternedString::InternLiteral(StringParam::literal("F.cpp", 5), 0), 7);
    resolvePendingLiterals();
    EXPECT_FALSE(location == callSiteForm) << "different texts are interned for one file";
}

TEST(SourceLocation, FunctionNameIsInternedOnceAndSharedByCopies) {
    SourceLocation location("tick", 4, InternedString(5), 1);
    InternedString id = location.getInternedSourceFunction();
    EXPECT_EQ(id, QZInstrumentation_base::GetOrCreateInternedString(std::string_view("tick")));
    SourceLocation copy = location;
    EXPECT_EQ(copy.getInternedSourceFunction(), id);
    SourceLocation assigned;
    assigned = location;
    EXPECT_EQ(assigned.getInternedSourceFunction(), id);
    EXPECT_EQ(location.getSourceFunction(), "tick");
}

TEST(SourceLocation, DefaultLocationIsAllZero) {
    SourceLocation location;
    EXPECT_EQ(location.line(), 0u);
    EXPECT_EQ(location.file().raw(), 0);
    EXPECT_EQ(location.getInternedSourceFunction().raw(), 0);
    EXPECT_EQ(location.getSourceFunction(), "");
}

TEST(SourceLocation, OrderIsByResolvedFileIdThenLine) {
    InternedString pending = InternedString::InternLiteral(StringParam("Ordered.cpp"), 0);
    resolvePendingLiterals();
    InternedString real(pending.get());
    struct Case {
        const char* name;
        SourceLocation a, b;
        bool less, equal;
    } cases[] = {
        {"same file and line, other function",
         {"one", 3, InternedString(4), 10},
         {"two", 3, InternedString(4), 10},
         false,
         true},
        {"lower line", {"f", 1, InternedString(4), 9}, {"f", 1, InternedString(4), 10}, true, false},
        {"lower file wins over line", {"f", 1, InternedString(3), 99}, {"f", 1, InternedString(4), 1}, true, false},
        {"higher file", {"f", 1, InternedString(5), 1}, {"f", 1, InternedString(4), 1}, false, false},
        {"placeholder equals its resolved id", {"f", 1, pending, 8}, {"g", 1, real, 8}, false, true},
        {"lines compare signed", {"f", 1, InternedString(4), 0x80000000u}, {"f", 1, InternedString(4), 1}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.name;
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        if (c.equal) {
            EXPECT_FALSE(c.b < c.a) << c.name;
        }
    }
}

// Many threads meet one static location for the first time while the trace log resolves its literals.
TEST(SourceLocation, FirstUseFromManyThreadsInternsOneId) {
    constexpr int kThreads = 16;
    static const char kFunction[] = "sharedFirstUse";
    static const SourceLocation shared(kFunction, int32_t(sizeof kFunction - 1),
                                       InternedString::InternLiteral(StringParam("SharedFile.cpp"), 0), 42);
    std::latch start(kThreads + 1);
    std::vector<int32_t> functionIds(kThreads), fileIds(kThreads), callSiteIds(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            functionIds[i] = shared.getInternedSourceFunction().raw();
            callSiteIds[i] = callSite().getInternedSourceFunction().raw();
            SourceLocation copy = shared;
            fileIds[i] = copy.file().get();
        });
    start.arrive_and_wait();
    resolvePendingLiterals();
    for (std::thread& t : threads)
        t.join();

    const int32_t expected = QZInstrumentation_base::GetOrCreateInternedString(std::string_view(kFunction)).raw();
    EXPECT_EQ(std::set<int32_t>(functionIds.begin(), functionIds.end()), std::set<int32_t>{expected});
    EXPECT_EQ(std::set<int32_t>(callSiteIds.begin(), callSiteIds.end()).size(), 1u);
    EXPECT_EQ(callSite().getSourceFunction(), "callSite");
    // Each thread saw the file either pending or resolved, never anything else.
    const int32_t resolvedFile = shared.file().get();
    for (int32_t id : fileIds)
        EXPECT_TRUE(id == resolvedFile || id == shared.file().raw()) << id;
    EXPECT_EQ(shared.getSourceFile(), "SharedFile.cpp");
}
