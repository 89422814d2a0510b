#include "InternedString.h"

#include "QZInstrumentation_base.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {
InternedString resolvePendingLiterals() {
    return InternedString::InternLiteral(StringParam(), InternedString::kNone);
}
} // namespace

TEST(InternedString, RegistrationsHandOutPlaceholdersResolvedWhenTheLogStarts) {
    InternedString first = InternedString::InternLiteral(StringParam("alpha"), 0);
    InternedString second = InternedString::InternLiteral(StringParam("beta"), 0);
    InternedString third = InternedString::InternLiteral(StringParam("gamma"), 0);
    EXPECT_LE(first.raw(), InternedString::kFirstPending);
    EXPECT_EQ(second.raw(), first.raw() - 1);
    EXPECT_EQ(third.raw(), first.raw() - 2);

    // Pending: the placeholder stands for itself and has no text yet.
    EXPECT_EQ(second.get(), second.raw());
    EXPECT_EQ(InternedString::InternLiteral(StringParam(), second.raw()).raw(), second.raw());
    EXPECT_EQ(second.toString(), "");

    EXPECT_EQ(resolvePendingLiterals().raw(), 0);
    const std::pair<InternedString, const char*> expected[] = {{first, "alpha"}, {second, "beta"}, {third, "gamma"}};
    for (const auto& [id, text] : expected) {
        EXPECT_GE(id.get(), 1) << text;
        EXPECT_EQ(id.toString(), text);
        EXPECT_EQ(InternedString::InternLiteral(StringParam(), id.raw()).raw(), id.get()) << text;
    }

    InternedString copy = second;
    copy.resolveIntern();
    EXPECT_EQ(copy.raw(), second.get());
}

TEST(InternedString, LookUpsOfKeysNeverHandedOutGiveNone) {
    EXPECT_EQ(InternedString::InternLiteral(StringParam(), -2).raw(), InternedString::kNone);
    EXPECT_EQ(InternedString::InternLiteral(StringParam(), -2000000000).raw(), InternedString::kNone);
    EXPECT_EQ(InternedString(-2000000000).get(), InternedString::kNone);
    EXPECT_EQ(InternedString(InternedString::kNeverUsed).get(), InternedString::kNeverUsed);
    EXPECT_EQ(InternedString(7).get(), 7);
}

TEST(InternedString, InternerKeysLiteralsByAddressAndOtherKindsByContent) {
    static const char first[] = "same text";
    static const char second[] = "same text";
    std::string object = "same text";
    using Base = QZInstrumentation_base;

    InternedString byContent = Base::GetOrCreateInternedString(std::string_view("same text"));
    EXPECT_GE(byContent.raw(), 1);
    EXPECT_EQ(Base::GetOrCreateInternedString(object), byContent);
    EXPECT_EQ(Base::GetOrCreateInternedString(StringParam::nulTerminatedLiteral(first)), byContent);

    InternedString literalA = Base::GetOrCreateInternedString(StringParam(first));
    InternedString literalB = Base::GetOrCreateInternedString(StringParam(second));
    EXPECT_NE(literalA, byContent);
    EXPECT_NE(literalA, literalB);
    EXPECT_EQ(Base::GetOrCreateInternedString(StringParam(first)), literalA);
    EXPECT_EQ(Base::GetOrCreateInternedStringLiteral(StringParam::nulTerminatedLiteral(first)), literalA);

    for (InternedString id : {byContent, literalA, literalB})
        EXPECT_EQ(Base::getStringFromInterned(id, true), "same text");
    EXPECT_EQ(Base::getStringFromInterned(InternedString(0), true), "");
    EXPECT_EQ(Base::getStringFromInterned(InternedString(1 << 30), true), "");
    EXPECT_EQ(Base::getStringFromInterned(InternedString(InternedString::kNone), true), "");
}

TEST(InternedString, BusyLogGivesLockedInsteadOfWaiting) {
    InternedString id = QZInstrumentation_base::GetOrCreateInternedString(std::string_view("busy"));
    std::promise<void> held, release;
    std::thread holder([&] {
        std::lock_guard lock(QZInstrumentation_base::_etmFileMutex);
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    EXPECT_EQ(id.toString(), "<locked>");
    EXPECT_EQ(QZInstrumentation_base::getStringFromInterned(id, std::chrono::milliseconds(1)), "<locked>");
    release.set_value();
    holder.join();
    EXPECT_EQ(id.toString(), "busy");
    EXPECT_EQ(QZInstrumentation_base::getStringFromInterned(id, std::chrono::milliseconds(25)), "busy");
}

TEST(InternedString, EnableEtmResolvesPendingLiteralsAndSetsTheLevel) {
    InternedString pending = InternedString::InternLiteral(StringParam("started later"), 0);
    QZInstrumentation_base::EnableEtm(12425, 2);
    EXPECT_EQ(QZInstrumentation_base::_etmLevel.load(), 2);
    EXPECT_EQ(pending.toString(), "started later");
    QZInstrumentation_base::DisableEtm();
}
