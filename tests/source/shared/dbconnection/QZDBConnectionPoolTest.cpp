// Connection pool: one connection per thread, reuse of released connections, handles.
#include "QZDBConnectionPool.h"
#include "QZObjectPool.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

class QZDBConnectionPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        QZDBConnectionPoolInitParams params;
        params.path = QZFSPath(dir.path() + "/pool.db");
        params.name = "Pool";
        params.deviceType = QZDeviceType(3);
        pool.initialize(params);
    }
    QZDBConnection* connectionOnAnotherThread() {
        QZDBConnection* seen = nullptr;
        std::thread([&] {
            auto handle = pool.get();
            ASSERT_TRUE(handle);
            seen = handle->get();
        }).join();
        return seen;
    }
    QZTest::TempDir dir;
    QZDBConnectionPool pool;
};

TEST_F(QZDBConnectionPoolTest, OneConnectionPerThreadUntilEveryHandleIsGone) {
    auto first = pool.get();
    ASSERT_TRUE(first);
    auto second = pool.get();
    ASSERT_TRUE(second);
    EXPECT_EQ(first->get(), second->get());
    EXPECT_EQ(first->get()->getName(), "Pool");
    QZDBConnection* mine = first->get();
    QZDBConnection* other = connectionOnAnotherThread();
    EXPECT_NE(other, mine);
    // The other thread's connection went back to the free list and is handed out next.
    first = tl::make_unexpected(QZDBError::NoMoreRows);
    EXPECT_EQ(connectionOnAnotherThread(), other);
    second = tl::make_unexpected(QZDBError::NoMoreRows);
    EXPECT_EQ(connectionOnAnotherThread(), mine);
}

TEST_F(QZDBConnectionPoolTest, GetOrEmptyNeverOpens) {
    auto none = pool.getOrEmpty();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), QZDBError::NoMoreRows);
    auto held = pool.get();
    ASSERT_TRUE(held);
    auto again = pool.getOrEmpty();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), held->get());
}

TEST_F(QZDBConnectionPoolTest, MoveAssignmentReleasesWhenTheSourceGoes) {
    auto held = pool.get();
    ASSERT_TRUE(held);
    QZDBConnection* connection = held->get();
    QZDBPooledConnection target = std::move(*held);
    {
        QZDBPooledConnection empty;
        empty = std::move(target);
        EXPECT_TRUE(target.empty());
        EXPECT_EQ(empty.get(), connection);
    }
    EXPECT_FALSE(pool.getOrEmpty());
}

TEST_F(QZDBConnectionPoolTest, MainCatalogConnectionsAreNamedSo) {
    QZDBConnectionPoolInitParams params;
    params.path = QZFSPath(dir.path() + "/main.db");
    QZDBConnectionPool mainPool;
    mainPool.initialize(params);
    auto handle = mainPool.get();
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->get()->getName(), "Main Catalog");
}

TEST_F(QZDBConnectionPoolTest, AFailedOpenIsReportedAndRetried) {
    QZDBConnectionPoolInitParams params;
    params.path = QZFSPath(dir.path() + "/missing/c.db");
    QZDBConnectionPool failing;
    failing.initialize(params);
    for (int i = 0; i < 2; ++i) {
        auto handle = failing.get();
        ASSERT_FALSE(handle);
        EXPECT_EQ(handle.error(), QZDBError::DBCannotOpen);
    }
    QZDBConnectionPool uninitialised;
    auto handle = uninitialised.get();
    ASSERT_FALSE(handle);
    EXPECT_EQ(handle.error(), QZDBError::UnknownError);
}

// A pool made in the storage of a destroyed one, while this thread still held the old pool's object, must create its
// own object rather than hand out the old one (which belonged to another file).
TEST(QZObjectPoolTest, APoolInTheStorageOfADestroyedOneNeverSeesItsHolds) {
    int created = 0;
    auto create = [&created](bool) -> tl::expected<int*, QZDBError> { return new int(++created); };
    auto destroy = [](int* object) { delete object; };
    std::optional<QZObjectPool<int>> pool;
    pool.emplace(create, destroy);
    auto first = pool->getForThread();
    ASSERT_TRUE(first);
    EXPECT_EQ(**first, 1);
    pool.reset(); // the hold is never released
    pool.emplace(create, destroy);
    EXPECT_FALSE(pool->getForThreadIfExist());
    auto second = pool->getForThread();
    ASSERT_TRUE(second);
    EXPECT_EQ(**second, 2);
    pool->releaseForThread();
}

} // namespace
