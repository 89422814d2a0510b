#include "QZPreferencesVariable.h"
#include "QZFSPath.h"
#include "QZTestPreferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using QZPreferences::PreferenceContainerBase;
using QZPreferences::Variable;

namespace {

const QZFSPath kMessages(QZ_TEST_MESSAGES_DIR);

class QZPreferencesVariableTest : public ::testing::Test {
protected:
    QZTest::RecordingAccessor store;
    PreferenceContainerBase container{&store};
};

} // namespace

TEST_F(QZPreferencesVariableTest, FirstGetReadsTheStoreThenTheCacheAnswers) {
    Variable<int> limit;
    limit.init(&container, "limit", 20);
    store.values["limit"] = "35";
    EXPECT_EQ(limit.get(), 35);
    store.values["limit"] = "99";
    EXPECT_EQ(limit.get(), 35) << "a change in the store is not seen while the cache holds a value";
    EXPECT_EQ(store.reads, 1);
    limit.clearCachedValue();
    EXPECT_EQ(limit.get(), 99);
}

TEST_F(QZPreferencesVariableTest, NothingStoredGivesTheDefaultOrTheOverride) {
    Variable<int> a, b;
    a.init(&container, "a", 20);
    b.init(&container, "b", 20);
    EXPECT_EQ(a.get(), 20);
    EXPECT_EQ(a.get(7), 20) << "an override does not replace a cached value";
    EXPECT_EQ(b.get(7), 7);
    EXPECT_EQ(b.get(), 7) << "a value read with an override is cached like any other";
    EXPECT_TRUE(store.values.empty()) << "reading stores nothing";
}

TEST_F(QZPreferencesVariableTest, SetWritesOnlyChangedValues) {
    Variable<std::string> name;
    name.init(&container, "name", "");
    store.values["name"] = "Ann";
    name.set("Ann");
    EXPECT_TRUE(store.writes.empty()) << "set reads the stored value through and finds it equal";
    name.set("Bo");
    name.set("Bo");
    EXPECT_EQ(store.writes, std::vector<std::string>{"name"});
    EXPECT_EQ(store.values["name"], "Bo");
    int reads = store.reads;
    EXPECT_EQ(name.get(), "Bo");
    EXPECT_EQ(store.reads, reads) << "set leaves the value in the cache";

    Variable<Json::Value> json;
    json.init(&container, "json", Json::Value());
    Json::Value object(Json::objectValue);
    object["k"] = 1;
    json.set(object);
    Json::Value same(Json::objectValue);
    same["k"] = 1;
    json.set(same);
    EXPECT_EQ(store.writes.size(), 2u) << "JSON values compare by content";
    EXPECT_EQ(store.values["json"], "{\"k\":1}\n");
}

TEST_F(QZPreferencesVariableTest, ResetRemovesTheStoredValueAndTheCache) {
    Variable<bool> flag;
    flag.init(&container, "flag", true);
    flag.set(false);
    flag.reset();
    EXPECT_EQ(store.values.count("flag"), 0u);
    EXPECT_TRUE(flag.get());
}

TEST_F(QZPreferencesVariableTest, ValueAsStringNeverReadsTheStore) {
    Variable<float> alpha;
    alpha.init(&container, "alpha", 0.74f);
    store.values["alpha"] = "0.5";
    EXPECT_EQ(alpha.getValueAsString(), "0.74") << "nothing cached yet: the default text";
    EXPECT_EQ(store.reads, 0);
    alpha.get();
    EXPECT_EQ(alpha.getValueAsString(), "0.5");
    Variable<double> big;
    big.init(&container, "big", 0.0);
    big.set(1234567.0);
    EXPECT_EQ(big.getValueAsString(), "1.23457e+06");
}

TEST_F(QZPreferencesVariableTest, DefaultsChangeWithoutTouchingCacheOrStore) {
    Variable<int> level;
    level.init(&container, "level", 1);
    EXPECT_EQ(level.getDefaultValueAsString(), "1");
    EXPECT_EQ(level.get(), 1);
    level.setDefault(4);
    EXPECT_EQ(level.getDefaultValueAsString(), "4");
    EXPECT_EQ(level.get(), 1) << "the cache stays";
    level.clearCachedValue();
    EXPECT_EQ(level.get(), 4);
    level.setDefaultValueAsString("abc");
    level.clearCachedValue();
    EXPECT_EQ(level.get(), 0) << "a default text that is no number reads as 0";
    EXPECT_TRUE(store.values.empty());
}

TEST_F(QZPreferencesVariableTest, RegistrationAndKeys) {
    Variable<int> first, second;
    first.init(&container, "k", 1);
    EXPECT_EQ(container.getVariables().at("k"), &first);
    second.initWithString(&container, "k", "2");
    EXPECT_EQ(container.getVariables().at("k"), &second) << "a later registration of a key replaces the entry";
    EXPECT_EQ(second.getKey(), "k");
    EXPECT_EQ(second.getAccessorKey(), "k") << "no program instance runs: no profile prefix";
}

TEST_F(QZPreferencesVariableTest, DisplayStringDefaultsAreTranslatedWhenRead) {
    QZString::init("de_DE", kMessages);
    Variable<QZString> cancel, empty;
    cancel.init(&container, "cancel", QZString("Cancel"));
    empty.init(&container, "empty", QZString());
    EXPECT_EQ(cancel.getDefaultValueAsString(), "Cancel") << "the default text is the message key";
    EXPECT_EQ(cancel.get().translate(), "Abbrechen");
    EXPECT_EQ(empty.get().translate(), "") << "the empty text is no message key";
    store.values["cancel"] = "Mein Text";
    cancel.clearCachedValue();
    EXPECT_EQ(cancel.get().translate(), "Mein Text");
    QZString::init("en_US", kMessages);
}

TEST_F(QZPreferencesVariableTest, HashAndWideNumbersCacheAcrossThreads) {
    Variable<QZHash> hash;
    Variable<long long> count;
    hash.init(&container, "hash", QZHash());
    count.init(&container, "count", 0LL);
    const QZHash a = QZHash::fromHashString("00112233445566778899aabbccddeeff01234567");
    const QZHash b = QZHash::fromHashString("ffeeddccbbaa99887766554433221100fedcba98");
    std::atomic<bool> torn{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            for (int n = 0; n < 2000; ++n) {
                QZHash seen = hash.get();
                long long value = count.get();
                if ((seen != a && seen != b && !seen.empty()) || (value != 0 && value != -1 && value != 1LL << 40))
                    torn = true;
            }
        });
    for (int n = 0; n < 2000; ++n) {
        hash.set(n % 2 ? a : b);
        count.set(n % 2 ? -1 : 1LL << 40);
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_FALSE(torn) << "a reader saw a value no writer stored";
}
