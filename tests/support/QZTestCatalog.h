// QZTest::TestCatalog: the real catalog object, with neutral answers for the record-store operations that are not
// part of it: nothing stored, nothing found, every write accepted. Paths are stored and decoded unchanged.
#pragma once

#include "QZCatalog.h"
#include "QZDateTime.h"
#include "QZString.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace QZTest {

class TestCatalog : public QZCatalog {
public:
    explicit TestCatalog(QZAppServiceCallbacks* callbacks = nullptr, std::shared_ptr<QZCatalogServer> server = {})
        : QZCatalog(callbacks, std::move(server)) {}

    void clearEventRatingCache() override {}
    bool setUserPreference(const std::string&, const std::string&) override { return true; }
    std::string getUserPreference(const std::string&, const std::string& defaultValue) override { return defaultValue; }
    bool resetUserPreference(const std::string&) override { return true; }
    bool hasUserPreference(const std::string&) override { return false; }
    std::vector<std::shared_ptr<QZUser>> searchObjectsPopulateAll(const QZCatalogGeneralSearcher<QZUser>&,
                                                                  pplx::cancellation_token) override {
        return {};
    }
    std::string getSharedConfigurationValue(const std::string&, const std::string& defaultValue) override {
        return defaultValue;
    }
    bool setSharedConfigurationValue(const std::string&, const std::string&) override { return true; }
    void queueCatalogRestampAtEndOfCommit(const SourceLocation&, const QZNeedsCalculatorType&) override {}

    QZDBError upsertResource(const SourceLocation&, QZResource*, bool, bool*, bool, QZDeviceId, bool) override {
        return QZDBError::NoError;
    }
    QZDBError upsertObject(const SourceLocation&, QZPersistableObject*, bool, QZDeviceId, bool) override {
        return QZDBError::NoError;
    }
    void beginDelete(uint32_t) override {}
    void endDelete(uint32_t) override {}
    std::shared_ptr<QZResource> createLink(QZKindCode, const QZResource&, const QZResource&) override { return {}; }
    QZDBError refreshResource(QZResource&, bool) override { return QZDBError::NoMoreRows; }
    std::shared_ptr<QZResource> getResourceByHash(const QZPersistableObjectTypeEntry*, const QZHash&) override {
        return {};
    }
    const QZPersistableObjectTypeEntry* getResourceTypeByHashSlowly(const QZHash&) override { return nullptr; }
    pplx::task_options getUITaskContext(const SourceLocation&) override { return pplx::task_options(); }
    void fireEventOnTransactionComplete(int32_t) override {}
    bool isAttachedCatalog() override { return isTransferCatalog(); }

    void queueBucketRestampAtEndOfCommit(const SourceLocation&, uint16_t, const QZNeedsCalculatorType&) override {}
    QZDBError updateOCRKeywords(bool, const QZMediaMLHelper*) override { return QZDBError::NoError; }
    QZDBError updateImageTaggerKeywords(bool, const QZMediaMLHelper*) override { return QZDBError::NoError; }
    QZDBError clearOCRKeywords(const QZMediaMLHelper*) override { return QZDBError::NoError; }
    QZDBError clearImageTaggerKeywords(const QZMediaMLHelper*) override { return QZDBError::NoError; }
    QZNeeds getNeedsForId(uint32_t) override { return {}; }
    uint32_t getIdForNeeds(const QZNeeds&) override { return 0; }
    uint32_t storeNeeds(const QZNeeds&) override { return 0; }
    QZFSPath getPathForFolder(const QZHash&) override { return {}; }
    QZFSPath getDataPathForFolder(const QZHash&) override { return {}; }
    std::vector<QZHash> getRootFolderHashes() override { return {}; }
    void queueDeleteUrl(const SourceLocation&, const QZFSPath&, QZDeleteUrlAction, const QZFSPath&) override {}
    int64_t getFallbackCategories() override { return 0; }
    int64_t getCategoryBitMask(const std::string&) override { return 0; }
    void updateNetworkNodeData() override {}

    QZFSPath getPicturesDirectory() override { return {}; }
    std::string encodePath(const QZFSPath& path) override { return path.path; }
    QZFSPath decodePath(const std::string& text) override { return QZFSPath(text); }
    QZString getDeviceOrDeletedDisplayName(QZDeviceId, uint32_t) override { return {}; }
    bool isFolderLocalRootOrTemporaryPath(const QZFSPath&) override { return false; }
    std::shared_ptr<const QZFolder> getRootFolderForPath(const QZFSPath&) override { return {}; }
    std::shared_ptr<QZFolder> findChildFolderByName(const QZHash&, const std::string&, bool) override { return {}; }
    std::vector<std::shared_ptr<const QZFolder>> getChildFolders(const QZHash&) override { return {}; }
    uint32_t getChildMediaCountForFolder(const QZHash&) override { return 0; }
    uint32_t getExcludingRejectedChildMediaCountForFolder(const QZHash&) override { return 0; }
    uint32_t getRecursiveChildMediaCountForFolder(const QZHash&, uint32_t) override { return 0; }
    uint32_t getRecursiveExcludingRejectedChildMediaCountForFolder(const QZHash&, uint32_t) override { return 0; }
    uint32_t getChildFolderCount(const QZHash&) override { return 0; }
    std::pair<QZDateTime, QZDateTime> getDateRangeForFolder(const QZHash&) override { return {}; }
    std::tuple<QZDateTime, QZDateTime, QZDateTime> getRecursiveDateRangeForFolder(const QZHash&) override { return {}; }
    std::vector<std::shared_ptr<const QZFolder>> getRootFolders() override { return {}; }
    std::shared_ptr<const QZFolderDeviceLink> getFDL(const QZHash&, QZDeviceId) override { return {}; }
    std::shared_ptr<const QZNetworkNode> getDevice(QZDeviceId) override { return {}; }
    QZDBError deleteSyncPolicyChildren(const QZHash&, QZDeviceId) override { return QZDBError::NoError; }
    std::shared_ptr<QZFolderDeviceLink> createFDL(const QZHash&, QZDeviceId, bool, bool, bool) override { return {}; }
};

} // namespace QZTest
