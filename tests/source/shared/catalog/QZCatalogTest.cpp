// Tests of the catalog object: the checks of a new database path, the choice of the data source (refusals, wipe,
// move), the catalog's names and internal-data directory, and the network-storage record in the preferences.
#include "QZCatalog.h"

#include "QZAppServiceCallbacks.h"
#include "QZAsyncWorkItemQueue.h"
#include "QZCatalogEventSupporter_Availability.h"
#include "QZCatalogInitParams.h"
#include "QZCatalogServer.h"
#include "QZDBResult.h"
#include "QZDBUserReportedError.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZTestCatalog.h"
#include "QZTestPlatform.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Answers the file-system tests of the paths it is told about, and refuses moves to one destination.
class FilePlatform : public Platform::QZPlatform_OSX {
public:
    using QZPlatform_OSX::QZPlatform_OSX;
    bool isFileLocked(const QZFSPath& path) override { return locked.count(path.path) != 0; }
    bool isWritableFileUrl(const QZFSPath& path, bool isFolder) override {
        return readOnly.count(path.path) == 0 && QZPlatform_OSX::isWritableFileUrl(path, isFolder);
    }
    bool isNetworkPath(const QZFSPath& path) override {
        for (const std::string& share : network)
            if (path.isOrIsContainedWithin(QZFSPath(share)))
                return true;
        return false;
    }
    bool moveFileInternal(const QZFSPath& source, const QZFSPath& destination, bool* cancelFlag,
                          std::string* errorText) override {
        return destination.path != refusedDestination &&
               QZPlatform_OSX::moveFileInternal(source, destination, cancelFlag, errorText);
    }

    std::set<std::string> locked;
    std::set<std::string> readOnly;
    std::set<std::string> network;
    std::string refusedDestination;
};

class RecordingCallbacks : public QZAppServiceCallbacks {
public:
    void showServiceMessageBox(const QZString& title, const QZString& text) override {
        messages.push_back(title.serialize() + ": " + text.serialize());
    }
    std::vector<std::string> messages;
};

class AvailabilityRecorder : public QZCatalogEventSupporter_Availability {
public:
    void catalogDown(bool wipe) override { events.push_back(wipe ? "down(wipe)" : "down"); }
    void catalogUp() override { events.push_back("up"); }
    std::vector<std::string> events;
};

class QZCatalogTest : public ::testing::Test {
protected:
    std::shared_ptr<QZTest::TestCatalog> newCatalog() { return std::make_shared<QZTest::TestCatalog>(&callbacks); }
    QZFSPath at(const std::string& relative) const { return QZFSPath(dir.path() + "/" + relative); }
    static void makeFolder(const QZFSPath& folder) { std::filesystem::create_directories(folder.path); }
    static void makeFile(const QZFSPath& file) {
        makeFolder(file.getParent());
        std::ofstream(file.path) << "";
    }
    // Opens `path`, creating its folder first.
    static QZDBError open(QZCatalog& catalog, const QZFSPath& path, bool moveExisting = false) {
        makeFolder(path.getParent());
        QZCatalogInitParams params;
        params.catalogPath = path;
        params.moveExisting = moveExisting;
        return catalog.setDataSource(params);
    }
    static QZDBError exec(QZCatalog& catalog, const std::string& sql) {
        auto connection = catalog.getDBConnection();
        return connection ? connection->runSeriesOfNonQueries(sql) : connection.error();
    }
    static std::string configValue(QZCatalog& catalog, const std::string& key) {
        auto connection = catalog.getDBConnection();
        if (!connection)
            return "<no connection>";
        QZSQLBlindTrustQueryBuilder query("SELECT ConfigVal FROM Configuration WHERE ConfigKey='" + key + "'");
        std::shared_ptr<QZDBResult> row;
        return connection->queryRow(query, row, false) == QZDBError::NoError ? row->fetchString(0) : "<none>";
    }
    static unsigned mode(const QZFSPath& path) {
        struct stat info {};
        return ::stat(path.path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    QZTest::PlatformScope<FilePlatform> scope;
    FilePlatform& platform = scope.platform();
    QZTest::TempDir dir;
    RecordingCallbacks callbacks;
};

TEST_F(QZCatalogTest, ValidationChecksGrandparentThenParentThenFile) {
    const QZFSPath file = at("a/b/Photos.quozdb");
    const std::string parent = at("a/b").path;
    const std::string grand = at("a").path;
    makeFile(file);
    struct Case {
        const char* name;
        std::set<std::string> locked;
        std::set<std::string> readOnly;
        QZDBError expected;
    };
    const Case cases[] = {
        {"all writable", {}, {}, QZDBError::NoError},
        {"grandparent locked", {grand}, {}, QZDBError::DBFileLockedGrandParentFolder},
        {"grandparent read-only", {}, {grand}, QZDBError::DBFileGrandParentFolderReadOnly},
        {"locked wins over read-only", {grand}, {grand, parent}, QZDBError::DBFileLockedGrandParentFolder},
        {"parent locked", {parent}, {}, QZDBError::DBFileLockedParentFolder},
        {"parent read-only", {}, {parent}, QZDBError::DBFileParentFolderReadOnly},
        {"file locked", {file.path}, {}, QZDBError::DBFileLocked},
        {"file read-only", {}, {file.path}, QZDBError::DBFileReadOnly},
        {"grandparent before the file", {file.path}, {grand}, QZDBError::DBFileGrandParentFolderReadOnly},
    };
    for (const Case& c : cases) {
        platform.locked = c.locked;
        platform.readOnly = c.readOnly;
        EXPECT_EQ(QZCatalog::validateNewDBPath(file), c.expected) << c.name;
    }

    // A level that does not exist ends the checks, whatever the deeper levels would say.
    platform.locked = {};
    platform.readOnly = {at("x").path, at("x/y").path};
    EXPECT_EQ(QZCatalog::validateNewDBPath(at("x/y/New.quozdb")), QZDBError::NoError) << "no grandparent";
    makeFolder(at("p"));
    platform.readOnly = {at("p/missing").path};
    EXPECT_EQ(QZCatalog::validateNewDBPath(at("p/missing/New.quozdb")), QZDBError::NoError) << "no parent";
    platform.readOnly = {at("p/New.quozdb").path};
    EXPECT_EQ(QZCatalog::validateNewDBPath(at("p/New.quozdb")), QZDBError::NoError) << "no file yet";
}

TEST_F(QZCatalogTest, ValidationSeesRealPermissions) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write into read-only folders";
    const QZFSPath file = at("a/b/Photos.quozdb");
    makeFile(file);
    ::chmod(file.path.c_str(), 0400);
    EXPECT_EQ(QZCatalog::validateNewDBPath(file), QZDBError::DBFileReadOnly);
    ::chmod(at("a/b").path.c_str(), 0500);
    EXPECT_EQ(QZCatalog::validateNewDBPath(file), QZDBError::DBFileParentFolderReadOnly);
    ::chmod(at("a").path.c_str(), 0500);
    EXPECT_EQ(QZCatalog::validateNewDBPath(file), QZDBError::DBFileGrandParentFolderReadOnly);
    ::chmod(at("a").path.c_str(), 0700);
    ::chmod(at("a/b").path.c_str(), 0700);
}

TEST_F(QZCatalogTest, ARefusedPathLeavesTheOpenCatalogAsItWas) {
    auto catalog = newCatalog();
    const QZFSPath first = at("Lib/Photos.quozdb");
    ASSERT_EQ(open(*catalog, first), QZDBError::NoError);
    ASSERT_EQ(exec(*catalog, "INSERT INTO Configuration VALUES ('marker', 'first')"), QZDBError::NoError);

    const QZFSPath readOnly = at("Other/ReadOnly.quozdb");
    makeFile(readOnly);
    platform.readOnly = {readOnly.path};
    const QZFSPath shared = at("Share/Lib/Photos.quozdb");
    makeFolder(shared.getParent());
    platform.network = {at("Share").path};
    struct Case {
        const char* name;
        QZFSPath path;
        QZDBError expected;
    };
    for (const Case& c : {Case{"read-only file", readOnly, QZDBError::DBFileReadOnly},
                          Case{"network share", shared, QZDBError::DBOnNetworkPath}}) {
        EXPECT_EQ(open(*catalog, c.path), c.expected) << c.name;
        EXPECT_EQ(catalog->getCatalogPath(), first) << c.name;
        EXPECT_EQ(configValue(*catalog, "marker"), "first") << c.name << ": the open catalog is still usable";
    }
    EXPECT_FALSE(shared.exists()) << "nothing was opened on the share";
}

TEST_F(QZCatalogTest, WipeRecreatesTheSchemaInTheSameFile) {
    auto catalog = newCatalog();
    const QZFSPath path = at("Lib/Photos.quozdb");
    ASSERT_EQ(open(*catalog, path), QZDBError::NoError);
    ASSERT_EQ(exec(*catalog, "INSERT INTO Configuration VALUES ('marker', 'before the wipe')"), QZDBError::NoError);
    AvailabilityRecorder listener;
    catalog->subscribeAvailabilityFirst(&listener, QZ_SOURCE_LOCATION);

    EXPECT_EQ(catalog->wipeAsync().get(), QZDBError::NoError);

    EXPECT_EQ(listener.events, (std::vector<std::string>{"down(wipe)", "up"}));
    EXPECT_EQ(catalog->getCatalogPath(), path);
    EXPECT_EQ(configValue(*catalog, "marker"), "<none>");
    EXPECT_EQ(configValue(*catalog, "DBSchemaVersion"), "5,576");
    // The wiped schema is in the catalog's own file, where another connection sees it.
    const nlohmann::json rows =
        QZCatalog::queryCatalogFile(path, "SELECT ConfigVal FROM Configuration WHERE ConfigKey='DBSchemaVersion'");
    ASSERT_TRUE(rows.is_array() && rows.size() == 1) << rows.dump();
    EXPECT_EQ(rows[0]["ConfigVal"], "5,576");
    catalog->unsubscribeAvailability(&listener);
}

TEST_F(QZCatalogTest, WipeWithoutACatalogOpensNothing) {
    auto catalog = newCatalog();
    EXPECT_EQ(catalog->wipeAsync().get(), QZDBError::DBCannotOpen);
    EXPECT_TRUE(catalog->getCatalogPath().empty());
}

TEST_F(QZCatalogTest, NamesAndInternalDataDirectory) {
    EXPECT_EQ(QZCatalog::defaultInternalDataDirectory(QZFSPath("/Lib/Photos.quozdb")).path,
              "/Lib/Photos Internal Data");

    auto catalog = newCatalog();
    EXPECT_EQ(catalog->getCatalogTraceName(), "") << "no data source yet";
    const QZFSPath path = at("Lib/Photos.quozdb");
    ASSERT_EQ(open(*catalog, path), QZDBError::NoError);
    EXPECT_EQ(catalog->getCatalogTraceName(), "Lib/Photos");
    EXPECT_EQ(catalog->getCatalogName(), "Lib/Photos");
    EXPECT_EQ(catalog->toString(), "Lib/Photos");
    EXPECT_EQ(catalog->getCatalogDirectory(), at("Lib"));
    EXPECT_EQ(mode(path), 0600u);

    const QZFSPath internal = at("Lib/Photos Internal Data");
    EXPECT_EQ(catalog->getCatalogInternalDataDirectory(false), internal);
    EXPECT_FALSE(internal.exists());
    EXPECT_EQ(catalog->getCatalogInternalDataDirectory(true), internal);
    EXPECT_TRUE(internal.exists());
    EXPECT_EQ(mode(internal), 0700u);

    const QZFSPath chosen = at("Elsewhere/Data");
    catalog->setCatalogInternalDataDirectory(chosen);
    EXPECT_TRUE(chosen.exists());
    EXPECT_EQ(configValue(*catalog, "internalDir"), chosen.path);
    EXPECT_EQ(catalog->getCatalogInternalDataDirectory(false), chosen);
    EXPECT_EQ(catalog->calcCatalogInternalDataDirectory(at("Other/Catalog.quozdb")), chosen);
}

TEST_F(QZCatalogTest, MoveTakesTheCatalogAndItsInternalData) {
    auto catalog = newCatalog();
    const QZFSPath oldPath = at("Old/Photos.quozdb");
    ASSERT_EQ(open(*catalog, oldPath), QZDBError::NoError);
    ASSERT_EQ(exec(*catalog, "INSERT INTO Configuration VALUES ('marker', 'moved')"), QZDBError::NoError);
    makeFile(catalog->getCatalogInternalDataDirectory(true).append("thumb.jpg"));

    const QZFSPath newPath = at("New/Photos.quozdb");
    ASSERT_EQ(open(*catalog, newPath, true), QZDBError::NoError);
    EXPECT_EQ(catalog->getCatalogPath(), newPath);
    EXPECT_EQ(configValue(*catalog, "marker"), "moved");
    EXPECT_FALSE(oldPath.exists());
    EXPECT_TRUE(at("New/Photos Internal Data/thumb.jpg").exists());
    EXPECT_FALSE(at("Old/Photos Internal Data").exists());
    EXPECT_TRUE(callbacks.messages.empty());

    // Without a current catalog the new path is simply taken.
    auto fresh = newCatalog();
    ASSERT_EQ(open(*fresh, at("Fresh/Photos.quozdb"), true), QZDBError::NoError);
    EXPECT_EQ(fresh->getCatalogPath(), at("Fresh/Photos.quozdb"));
}

TEST_F(QZCatalogTest, AFailedMovePutsTheInternalDataBackAndOpensTheOldCatalog) {
    auto catalog = newCatalog();
    const QZFSPath oldPath = at("Old/Photos.quozdb");
    ASSERT_EQ(open(*catalog, oldPath), QZDBError::NoError);
    ASSERT_EQ(exec(*catalog, "INSERT INTO Configuration VALUES ('marker', 'stayed')"), QZDBError::NoError);
    makeFile(catalog->getCatalogInternalDataDirectory(true).append("thumb.jpg"));

    const QZFSPath newPath = at("New/Photos.quozdb");
    platform.refusedDestination = newPath.path;
    ASSERT_EQ(open(*catalog, newPath, true), QZDBError::NoError);

    EXPECT_EQ(catalog->getCatalogPath(), oldPath);
    EXPECT_EQ(configValue(*catalog, "marker"), "stayed");
    EXPECT_TRUE(at("Old/Photos Internal Data/thumb.jpg").exists());
    EXPECT_FALSE(newPath.exists()) << "no new catalog was created at the refused place";
    ASSERT_EQ(callbacks.messages.size(), 1u);
    EXPECT_NE(callbacks.messages[0].find("unable to move your catalog file"), std::string::npos);
}

TEST_F(QZCatalogTest, AnAttachedCatalogOpensOnItsServersThread) {
    QZCatalogServer::registerCatalogFactory(
        [](QZAppServiceCallbacks* callbacks, const std::shared_ptr<QZCatalogServer>& server) {
            return std::make_shared<QZTest::TestCatalog>(callbacks, server);
        });
    struct Case {
        const char* name;
        const char* relative;
        QZDBError expected;
    };
    platform.readOnly = {at("ReadOnly/Lib/Photos.quozdb").path};
    makeFile(at("ReadOnly/Lib/Photos.quozdb"));
    for (const Case& c : {Case{"opens", "Drive/Lib/Photos.quozdb", QZDBError::NoError},
                          Case{"refused", "ReadOnly/Lib/Photos.quozdb", QZDBError::DBFileReadOnly}}) {
        auto server = std::make_shared<QZCatalogServer>();
        server->startThread("Attached Catalog");
        const QZFSPath path = at(c.relative);
        makeFolder(path.getParent());
        QZCatalogInitParams params;
        params.catalogPath = path;
        params.transferCatalog = true;
        const QZDBUserReportedError result = server->initializeAttachedCatalogAsync(params, QZHash(), nullptr).get();
        EXPECT_EQ(result.error, c.expected) << c.name;
        std::shared_ptr<QZCatalog> catalog = server->getCatalog();
        EXPECT_EQ(catalog != nullptr, c.expected == QZDBError::NoError) << c.name;
        if (catalog) {
            EXPECT_TRUE(catalog->isTransferCatalog());
            EXPECT_EQ(catalog->getCatalogServer(), server);
            EXPECT_EQ(catalog->getCatalogPath(), path);
            EXPECT_EQ(catalog->getDBConnection().error(), QZDBError::ConstraintError)
                << "a transfer catalog serves only the thread that opened it";
            const nlohmann::json rows = QZCatalog::queryCatalogFile(path, "SELECT 1 FROM Configuration");
            EXPECT_TRUE(rows.is_object() && rows.contains("error"))
                << "the open catalog holds its file exclusively; a reader is refused at once: " << rows.dump();
        }
        catalog.reset();
        QZCatalogServer::releaseAndWaitForExit(server, {});
    }
    QZCatalogServer::registerCatalogFactory({});
}

TEST_F(QZCatalogTest, NasCatalogPathsAreRecordedOnTheMainThread) {
    QZAsyncWorkItemQueue mainQueue;
    platform.setMainThreadQueue(&mainQueue);
    QZPreferences::Container* prefs = platform.prefs();
    auto record = [&](const std::string& catalog, const std::string& network, uint32_t device) {
        writeNasCatalogPathToRegistry(QZFSPath(catalog), QZFSPath(network), QZDeviceId(device));
        mainQueue.processWorkItems(0);
        return nlohmann::json::parse(prefs->nasCatalogPaths.get(), nullptr, false);
    };

    struct Case {
        const char* name;
        std::string before;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"not JSON", "{broken"}, Case{"not an object", "[1,2]"}}) {
        prefs->nasCatalogPaths.set(c.before);
        const nlohmann::json paths = record("/nas/Lib/Photos.quozdb", "/Volumes/nas", 7);
        const nlohmann::json expected = {
            {"/nas/Lib/Photos.quozdb",
             {{"catalogPath", "/nas/Lib/Photos.quozdb"}, {"networkPath", "/Volumes/nas"}, {"deviceId", 7}}}};
        EXPECT_EQ(paths, expected) << c.name;
    }

    // Other catalogs' entries stay; the same catalog's entry is replaced.
    record("/nas/Other.quozdb", "/Volumes/other", 9);
    const nlohmann::json paths = record("/nas/Lib/Photos.quozdb", "/Volumes/moved", 8);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths["/nas/Lib/Photos.quozdb"]["networkPath"], "/Volumes/moved");
    EXPECT_EQ(paths["/nas/Lib/Photos.quozdb"]["deviceId"], 8);
    EXPECT_EQ(paths["/nas/Other.quozdb"]["deviceId"], 9);

    writeNasCatalogPathToRegistry(QZFSPath("/nas/x.quozdb"), QZFSPath(), QZDeviceId(1));
    EXPECT_EQ(mainQueue.size(), 0u) << "nothing is recorded without a network path";
    platform.setMainThreadQueue(nullptr);
}

} // namespace
