#include "QZWorkItem.h"

#include <gtest/gtest.h>

namespace {
class Job : public QZWorkItem {
public:
    using QZWorkItem::QZWorkItem;
    bool execute() override { return true; }
};
} // namespace

TEST(QZWorkItem, KeepsItsResolvedOriginAndTheTimeItWasQueued) {
    InternedString file = InternedString::InternLiteral(StringParam("Origin.cpp"), 0);
    InternedString::InternLiteral(StringParam(), InternedString::kNone);
    Job job(SourceLocation("run", 3, file, 7));
    EXPECT_EQ(job.getSource().file().raw(), file.get()) << "the placeholder is resolved in the copy";
    EXPECT_EQ(job.getSource().toString(), "run (Origin.cpp:7)");

    EXPECT_EQ(job.queuedTime(), QZWorkItem::Instant());
    const auto before = std::chrono::steady_clock::now();
    job.markAsQueued();
    EXPECT_GE(job.queuedTime(), before);
    EXPECT_LE(job.queuedTime(), std::chrono::steady_clock::now());
}
