// Transactions: nesting, commit and rollback work, failures of BEGIN, COMMIT and commit functions.
#include "QZCatalogTransaction.h"
#include "QZDBConnectionPool.h"
#include "QZDBResult.h"
#include "QZDBTransactionError.h"
#include "QZDBTransactionScope.h"
#include "QZDatabaseCatalog.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTestSupport.h"
#include "SQLPerformanceCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using QZTest::DatabaseCatalog;

class QZDBTransactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalog = std::make_shared<DatabaseCatalog>();
        held = std::move(*catalog->getDBConnection());
        ASSERT_EQ(run("CREATE TABLE t(a)"), QZDBError::NoError);
        sqlite3_commit_hook(held.getHandle(), &countCommit, &commits);
    }
    void TearDown() override { sqlite3_commit_hook(held.getHandle(), nullptr, nullptr); }
    QZDBError run(const std::string& text) {
        QZSQLBlindTrustQueryBuilder builder(text);
        return held.nonQuery(builder, false);
    }
    int rows() {
        QZSQLBlindTrustQueryBuilder builder("SELECT COUNT(*) FROM t");
        std::shared_ptr<QZDBResult> result;
        EXPECT_EQ(held.queryRow(builder, result, false), QZDBError::NoError);
        return result->fetchInt(0);
    }
    static int countCommit(void* counter) {
        ++*static_cast<int*>(counter);
        return 0;
    }

    std::shared_ptr<DatabaseCatalog> catalog;
    QZDBPooledConnection held;
    int commits = 0;
};

TEST_F(QZDBTransactionTest, NestedScopesCommitOnceAtTheOuterEnd) {
    auto begins = [] {
        auto table = SQLPerformanceCounter::snapshot();
        auto it = table.find("BEGIN TRANSACTION");
        return it == table.end() ? 0 : it->second.count;
    };
    int64_t beginsBefore = begins();
    std::vector<TransactionCompletionStatus> statuses;
    {
        QZDBTransactionScope outer(catalog.get(), false);
        ASSERT_EQ(outer.getTransactionState(), QZDBTransaction::TransactionActive);
        EXPECT_EQ(catalog->getCurrentTransaction(), outer.getTransaction());
        outer.getTransaction()->addTransactionCallback([&](TransactionCompletionStatus s) { statuses.push_back(s); });
        {
            QZDBTransactionScope inner(catalog.get(), true);
            EXPECT_EQ(inner.getTransaction(), outer.getTransaction());
            ASSERT_EQ(run("INSERT INTO t VALUES (1)"), QZDBError::NoError);
            EXPECT_EQ(inner.complete(), QZDBError::NoError);
        }
        EXPECT_TRUE(held.isInsideSqliteTransaction());
        EXPECT_EQ(commits, 0);
        EXPECT_EQ(outer.complete(), QZDBError::NoError);
        EXPECT_EQ(outer.getTransactionState(), QZDBTransaction::TransactionCommitted);
    }
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(begins(), beginsBefore + 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(statuses, std::vector{TransactionCompletionStatus::Committed});
    EXPECT_EQ(catalog->getCurrentTransaction(), nullptr);
}

TEST_F(QZDBTransactionTest, AnAbandonedInnerScopeRollsTheWholeTransactionBack) {
    for (bool reload : {true, false}) {
        std::vector<std::string> order;
        {
            QZDBTransactionScope outer(catalog.get(), false);
            auto transaction = outer.getTransaction();
            if (!reload)
                transaction->disableReloadOnRollback();
            transaction->addTransactionCallback([&](TransactionCompletionStatus s) {
                order.push_back("callback " + std::to_string(static_cast<int>(s)));
            });
            transaction->addTransactionVariable(
                "Commit", nullptr, [&](void*, QZDBPooledConnection&) { order.push_back("commit"); },
                [&](void*, QZDBPooledConnection&) { order.push_back("rollback"); });
            {
                QZDBTransactionScope inner(catalog.get(), false);
                ASSERT_EQ(run("INSERT INTO t VALUES (1)"), QZDBError::NoError);
            }
            EXPECT_EQ(outer.complete(), QZDBError::NoError);
            EXPECT_EQ(outer.getTransactionState(), QZDBTransaction::TransactionRolledBack);
        }
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(order, (std::vector<std::string>{reload ? "callback 2" : "callback 3", "rollback"}));
    }
    EXPECT_EQ(commits, 0);
}

TEST_F(QZDBTransactionTest, CommitWorkRunsInOrder) {
    std::vector<std::string> order;
    QZDBTransactionScope scope(catalog.get(), true);
    auto transaction = scope.getTransaction();
    using Key = QZDBTransaction::Key;
    Key first{TransactionVariableType::MediaContainerRecalculation, QZHash(), QZHash()};
    uint8_t bytes[20] = {9};
    Key later{TransactionVariableType::MediaContainerRecalculation, QZHash(bytes), QZHash()};
    transaction->addTransactionVariableParticipateInCommit(
        first, nullptr, [&](void*, const Key&, QZDBPooledConnection& connection, bool rollback) {
            order.push_back(rollback ? "keyed rollback" : "keyed");
            EXPECT_TRUE(connection.isInsideSqliteTransaction());
            transaction->addTransactionVariableParticipateInCommit(later, nullptr,
                                                                   [&](void*, const Key&, QZDBPooledConnection&, bool) {
                                                                       order.push_back("added keyed");
                                                                       return QZDBError::NoError;
                                                                   });
            return QZDBError::NoError;
        });
    for (const char* name : {"Upsert", "Commit", "MTDirty"})
        transaction->addTransactionVariable(name, nullptr,
                                            [&, name](void*, QZDBPooledConnection&) { order.push_back(name); }, {});
    transaction->addTransactionCallback([&](TransactionCompletionStatus) {
        order.push_back("callback");
        transaction->addTransactionCallback([&](TransactionCompletionStatus) { order.push_back("late callback"); });
    });
    EXPECT_EQ(scope.complete(), QZDBError::NoError);
    EXPECT_EQ(order, (std::vector<std::string>{"keyed", "added keyed", "Commit", "MTDirty", "Upsert", "callback"}));
}

TEST_F(QZDBTransactionTest, AFailingCommitFunctionRollsBack) {
    std::vector<TransactionCompletionStatus> statuses;
    {
        QZDBTransactionScope scope(catalog.get(), false);
        auto transaction = scope.getTransaction();
        ASSERT_EQ(run("INSERT INTO t VALUES (1)"), QZDBError::NoError);
        transaction->addTransactionCallback([&](TransactionCompletionStatus s) { statuses.push_back(s); });
        transaction->addTransactionVariableParticipateInCommit(
            {TransactionVariableType::MediaContainerRecalculation, QZHash(), QZHash()}, nullptr,
            [](void*, const QZDBTransaction::Key&, QZDBPooledConnection&, bool) { return QZDBError::ConstraintError; });
        EXPECT_EQ(scope.complete(), QZDBError::ConstraintError);
        EXPECT_EQ(scope.getTransactionState(), QZDBTransaction::TransactionRolledBack);
    }
    EXPECT_FALSE(held.isInsideSqliteTransaction());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(statuses, std::vector{TransactionCompletionStatus::CommitFailed});
}

TEST_F(QZDBTransactionTest, AFailedCommitLeavesNoTransactionOpen) {
    ASSERT_EQ(run("PRAGMA foreign_keys=ON"), QZDBError::NoError);
    ASSERT_EQ(run("CREATE TABLE parent(id INTEGER PRIMARY KEY)"), QZDBError::NoError);
    ASSERT_EQ(run("CREATE TABLE child(p REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)"), QZDBError::NoError);
    std::vector<std::string> order;
    {
        QZDBTransactionScope scope(catalog.get(), false);
        auto transaction = scope.getTransaction();
        transaction->addTransactionVariable(
            "Commit", nullptr, [&](void*, QZDBPooledConnection&) { order.push_back("commit"); },
            [&](void*, QZDBPooledConnection&) { order.push_back("rollback"); });
        transaction->addTransactionCallback(
            [&](TransactionCompletionStatus s) { order.push_back("callback " + std::to_string(static_cast<int>(s))); });
        ASSERT_EQ(run("INSERT INTO child VALUES (42)"), QZDBError::NoError);
        ASSERT_EQ(run("INSERT INTO t VALUES (1)"), QZDBError::NoError);
        EXPECT_EQ(scope.complete(), QZDBError::ConstraintError);
        EXPECT_EQ(scope.getTransactionState(), QZDBTransaction::TransactionRolledBack);
    }
    EXPECT_FALSE(held.isInsideSqliteTransaction());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"rollback", "callback 1"}));
}

TEST_F(QZDBTransactionTest, AFailedBeginIsReported) {
    ASSERT_EQ(held.runSeriesOfNonQueries("BEGIN"), QZDBError::NoError);
    {
        QZDBTransactionScope scope(catalog.get(), false);
        EXPECT_EQ(scope.getBeginError(), QZDBError::FetchFailed);
        EXPECT_EQ(scope.getTransactionState(), QZDBTransaction::TransactionFailed);
        EXPECT_EQ(scope.complete(), QZDBError::FetchFailed);
    }
    ASSERT_EQ(held.runSeriesOfNonQueries("ROLLBACK"), QZDBError::NoError);
}

TEST_F(QZDBTransactionTest, WrongStatesAreNestingErrors) {
    QZDBTransaction transaction(catalog);
    EXPECT_EQ(transaction.commitTransaction(), QZDBError::NestedTransaction);
    EXPECT_EQ(transaction.getState(), QZDBTransaction::TransactionFailed);
    EXPECT_EQ(transaction.beginTransaction(false), QZDBError::NestedTransaction);
    EXPECT_EQ(commits, 0);
}

TEST_F(QZDBTransactionTest, CatalogTransactionCommitsUnlessDiscarded) {
    {
        QZCatalogTransaction write(catalog.get());
        ASSERT_EQ(run("INSERT INTO t VALUES (1)"), QZDBError::NoError);
    }
    EXPECT_EQ(rows(), 1);
    {
        QZCatalogTransaction write(catalog.get());
        ASSERT_EQ(run("INSERT INTO t VALUES (2)"), QZDBError::NoError);
        write.discard();
    }
    EXPECT_EQ(rows(), 1);
}

TEST(QZDBTransactionScopeTest, NoConnectionThrows) {
    QZTest::FakeCatalog catalog;
    EXPECT_THROW(QZDBTransactionScope(&catalog, false), QZDBTransactionError);
    EXPECT_EQ(catalog.getCurrentTransaction(), nullptr);
}

} // namespace
