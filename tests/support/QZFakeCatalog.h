// QZTest::FakeCatalog: an in-memory catalog for tests of the code above the catalog. Keeps user-preference and
// shared configuration records in maps, owns its shared preferences like the real catalog, records the restamps
// and rating-cache drops it is asked for, and stands in for replication: a record that arrives from another
// device is stored and its shared preference's cache emptied, as the record's upsert does.
// As a record store it records every call records make (`calls`, one text line each, in order) and keeps the
// upserted resources by hash; its upsert runs the record's hooks in the upsert's order, without SQL.
#pragma once

#include "CallingThreadScheduler.h"
#include "QZCatalog.h"
#include "QZCatalogEventSupporter_Availability.h"
#include "QZDeletedResource.h"
#include "QZFolder.h"
#include "QZFolderDeviceLink.h"
#include "QZForgottenResource.h"
#include "QZHashBucketDistribution.h"
#include "QZMediaMLHelper.h"
#include "QZNetworkNode.h"
#include "QZResource.h"
#include "QZSharedConfig.h"
#include "QZSharedPreferenceAccessor.h"
#include "QZSharedPreferences.h"
#include "QZTransactedCaches.h"
#include "QZUnknownResource.h"
#include "QZUser.h"

#include <algorithm>
#include <cctype>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace QZTest {

// Single-threaded: tests call it from one thread.
class FakeCatalog : public QZCatalog {
public:
    // `callbacks` (may be null, not owned) are the application services the catalog's own code calls.
    explicit FakeCatalog(QZAppServiceCallbacks* callbacks = nullptr)
        : QZCatalog(callbacks, nullptr), accessor_(this), prefs_(&accessor_) {}

    QZSharedPreferences* sharedPrefs() override { return &prefs_; }

    // Binds the transacted caches to this catalog (owned by the test, not by the pointer) and fills them from its
    // database; folder trees come from there, not from `resources`.
    QZDBError loadTransactedCaches() {
        getTransactedCaches().init(std::shared_ptr<QZCatalog>(this, [](QZCatalog*) {}));
        return getTransactedCaches().loadCache(this);
    }
    void clearEventRatingCache() override { ++ratingCacheClears; }

    bool setUserPreference(const std::string& key, const std::string& value) override {
        userPreferences[key] = value;
        userPreferenceWrites.push_back(key);
        return true;
    }
    std::string getUserPreference(const std::string& key, const std::string& defaultValue) override {
        auto it = userPreferences.find(key);
        return it == userPreferences.end() ? defaultValue : it->second;
    }
    bool resetUserPreference(const std::string& key) override {
        userPreferences.erase(key);
        userPreferenceWrites.push_back(key);
        return true;
    }
    bool hasUserPreference(const std::string& key) override { return userPreferences.count(key) != 0; }
    std::vector<std::shared_ptr<QZUser>> searchObjectsPopulateAll(const QZCatalogGeneralSearcher<QZUser>&,
                                                                  pplx::cancellation_token) override {
        std::vector<std::shared_ptr<QZUser>> users;
        for (const auto& [key, value] : userPreferences)
            users.push_back(std::make_shared<User>(*this, key, value));
        return users;
    }

    std::string getSharedConfigurationValue(const std::string& key, const std::string& defaultValue) override {
        auto it = sharedConfiguration.find(key);
        return it == sharedConfiguration.end() ? defaultValue : it->second;
    }
    // Writes only a changed value; then runs the record's post-upsert step.
    bool setSharedConfigurationValue(const std::string& key, const std::string& value) override {
        auto it = sharedConfiguration.find(key);
        if (it != sharedConfiguration.end() && it->second == value)
            return true;
        sharedConfiguration[key] = value;
        sharedConfigurationWrites.push_back(key);
        QZSharedConfig(this).onSharedConfigurationUpsert(key, true);
        return true;
    }

    void queueCatalogRestampAtEndOfCommit(const SourceLocation& location, const QZNeedsCalculatorType& type) override {
        restamps.push_back(type);
        restampCallers.push_back(location.getSourceFunction());
    }

    void subscribeAvailabilityFirst(QZCatalogEventSupporter_Availability* listener, const SourceLocation&) override {
        availabilityListeners.push_front(listener);
    }
    void unsubscribeAvailability(QZCatalogEventSupporter_Availability* listener) override {
        auto it = std::find(availabilityListeners.begin(), availabilityListeners.end(), listener);
        if (it != availabilityListeners.end())
            availabilityListeners.erase(it);
    }
    // Fires the availability event to every listener, first to last.
    void fireAvailability(bool up) {
        for (QZCatalogEventSupporter_Availability* listener : availabilityListeners)
            up ? listener->catalogUp() : listener->catalogDown(false);
    }

    // ---- Record store ----

    QZDeviceId getLocalDeviceId() override { return localDevice; }
    QZHashBucketDistribution& getHashBucketDistribution() override { return buckets_; }

    // Records "upsertResource <type> id=<id> replicated=<0|1>", then, unless `upsertError` is set, runs the hooks
    // in the upsert's order: identity, pre-upsert window, a new row id, the tombstone replacement of the stored
    // record of the same hash, postUpsert, finalized. Keeps a clone by hash.
    QZDBError upsertResource(const SourceLocation& location, QZResource* resource, bool replicated, bool* stolenOut,
                             bool deferNeeds, QZDeviceId device, bool) override {
        calls.push_back("upsertResource " + std::string(resource->typeName()) +
                        " id=" + std::to_string(resource->getId()) + " replicated=" + (replicated ? "1" : "0"));
        upsertCallers.push_back(location.getSourceFunction());
        if (upsertError != QZDBError::NoError)
            return upsertError;
        resource->assignIdentifier(replicated);
        auto stored = resources.find(resource->getUniqueHash());
        QZUpsertData data;
        data.previous = stored == resources.end() ? nullptr : stored->second.get();
        data.replicated = replicated;
        data.isNew = data.previous == nullptr || data.previous->isDeleted();
        data.deferNeeds = deferNeeds;
        data.device = device;
        if (auto* forgotten = dynamic_cast<const QZForgottenResource*>(resource)) {
            data.forgotten = true;
            data.path = forgotten->getPath();
        } else if (auto* deleted = dynamic_cast<const QZDeletedResource*>(resource)) {
            data.path = deleted->getPath();
        }
        const bool replacing = resource->isDeleted() && data.previous && !data.previous->isDeleted();
        if (replacing)
            data.previous->preDelete(data);
        resource->beginPreUpsert(replicated);
        QZDBError result = resource->preUpsert(data);
        const bool preUpsertModified = resource->modifiedDuringPreUpsert();
        resource->endPreUpsert();
        if (result != QZDBError::NoError)
            return result;
        if (preUpsertModified)
            calls.push_back("PREUPSERT-MODIFIED");
        if (!replicated) {
            const QZTRev revision = resource->getMarshalTRev().empty()
                                        ? QZTRev(resource->getUniqueHash(), resource->getType()->kindCode, localDevice)
                                        : resource->getMarshalTRev().next(localDevice, resource->getType()->kindCode,
                                                                          resource->isDeleted() ? 20 : 1);
            resource->setMarshalTRev(revision);
            resource->setStolenDuringUpsert(data, true);
            if (stolenOut)
                *stolenOut = true;
        }
        if (resource->getId() == 0)
            resource->setId(nextId++);
        std::shared_ptr<QZResource> previous = stored == resources.end() ? nullptr : stored->second;
        resources[resource->getUniqueHash()] = resource->clone();
        if ((result = resource->postUpsert(data)) != QZDBError::NoError)
            return result;
        if (replacing) {
            data.isNew = true;
            if ((result = previous->wasJustDeleted(data)) != QZDBError::NoError)
                return result;
            calls.push_back("wasJustDeleted " + std::string(previous->typeName()) +
                            (data.forgotten ? " forgotten" : "") + " path=" + data.path.path);
        }
        const std::bitset<128> changed = resource->getModifiedFields();
        resource->setModifiedFields({});
        return resource->finalized(data, changed);
    }
    QZDBError upsertObject(const SourceLocation& location, QZPersistableObject* object, bool replicated,
                           QZDeviceId device, bool) override {
        calls.push_back("upsertObject " + std::string(object->typeName()) + " id=" + std::to_string(object->getId()));
        upsertCallers.push_back(location.getSourceFunction());
        if (upsertError != QZDBError::NoError)
            return upsertError;
        return object->onUpsert(replicated, true, nullptr, device);
    }
    void lockUpsertMutex(const SourceLocation& location) override {
        calls.push_back("lock " + location.getSourceFunction());
    }
    void unlockUpsertMutex() override { calls.push_back("unlock"); }
    void beginDelete(uint32_t id) override { calls.push_back("beginDelete " + std::to_string(id)); }
    void endDelete(uint32_t id) override { calls.push_back("endDelete " + std::to_string(id)); }
    // Records "createLink <kind>" and the link's ends; the link stands in as an unknown record (no link class yet).
    std::shared_ptr<QZResource> createLink(QZKindCode kind, const QZResource& source,
                                           const QZResource& target) override {
        calls.push_back("createLink " + std::to_string(kind));
        if (source.getUniqueHash().empty() || target.getUniqueHash().empty())
            return nullptr;
        links.push_back({kind, source.getUniqueHash(), target.getUniqueHash()});
        return std::make_shared<QZUnknownResource>(this);
    }
    // Copies the stored record of the resource's hash into it (its id when found by id).
    QZDBError refreshResource(QZResource& resource, bool byHash) override {
        calls.push_back(std::string("refreshResource ") + (byHash ? "byHash" : "byId"));
        for (const auto& [hash, stored] : resources)
            if (byHash ? hash == resource.getUniqueHash() : stored->getId() == resource.getId()) {
                resource.copyFrom(stored.get());
                return QZDBError::NoError;
            }
        return QZDBError::NoMoreRows;
    }
    std::shared_ptr<QZResource> getResourceByHash(const QZPersistableObjectTypeEntry* kind,
                                                  const QZHash& hash) override {
        auto it = resources.find(hash);
        if (it == resources.end() || !it->second->getType()->isKindOf(kind))
            return nullptr;
        return it->second->clone();
    }
    const QZPersistableObjectTypeEntry* getResourceTypeByHashSlowly(const QZHash& hash) override {
        auto it = resources.find(hash);
        return it == resources.end() ? QZResource::Type : it->second->getType();
    }
    pplx::task_options getUITaskContext(const SourceLocation& location) override {
        return pplx::task_options(std::make_shared<CallingThreadScheduler>(location));
    }
    void fireEventOnTransactionComplete(int32_t eventId) override { firedEvents.push_back(eventId); }
    bool isAttachedCatalog() override { return attached; }
    std::string getConfigurationValue(const std::string& key, const std::string& defaultValue) override {
        auto it = configuration.find(key);
        return it == configuration.end() ? defaultValue : it->second;
    }

    // ---- Media support ----

    void queueBucketRestampAtEndOfCommit(const SourceLocation&, uint16_t bucket,
                                         const QZNeedsCalculatorType& type) override {
        bucketRestamps.push_back({bucket, type});
    }
    QZDBError updateOCRKeywords(bool inserted, const QZMediaMLHelper* helper) override {
        return keywordCall("updateOCRKeywords", inserted, helper);
    }
    QZDBError updateImageTaggerKeywords(bool inserted, const QZMediaMLHelper* helper) override {
        return keywordCall("updateImageTaggerKeywords", inserted, helper);
    }
    QZDBError clearOCRKeywords(const QZMediaMLHelper* helper) override {
        calls.push_back("clearOCRKeywords id=" + std::to_string(helper->getId()));
        return clearOCRError;
    }
    QZDBError clearImageTaggerKeywords(const QZMediaMLHelper* helper) override {
        calls.push_back("clearImageTaggerKeywords id=" + std::to_string(helper->getId()));
        return QZDBError::NoError;
    }
    // Needs are numbered from 1 in the order they are first stored.
    QZNeeds getNeedsForId(uint32_t id) override {
        return id >= 1 && id <= needsStore.size() ? needsStore[id - 1] : QZNeeds();
    }
    uint32_t getIdForNeeds(const QZNeeds& needs) override {
        auto it = std::find(needsStore.begin(), needsStore.end(), needs);
        return it == needsStore.end() ? 0 : static_cast<uint32_t>(it - needsStore.begin() + 1);
    }
    uint32_t storeNeeds(const QZNeeds& needs) override {
        if (uint32_t id = getIdForNeeds(needs))
            return id;
        needsStore.push_back(needs);
        return static_cast<uint32_t>(needsStore.size());
    }
    QZFSPath getDataPathForFolder(const QZHash& rootFolderHash) override {
        auto it = folderDataPaths.find(rootFolderHash);
        return it == folderDataPaths.end() ? QZFSPath() : it->second;
    }
    std::vector<QZHash> getRootFolderHashes() override { return rootFolders; }
    void queueDeleteUrl(const SourceLocation&, const QZFSPath& url, QZDeleteUrlAction action,
                        const QZFSPath& target) override {
        deleteUrls.push_back({url, action, target});
    }
    QZFSPath getCatalogInternalDataDirectory(bool) override { return internalData; }
    int64_t getFallbackCategories() override { return fallbackCategories; }
    int64_t getCategoryBitMask(const std::string& title) override {
        auto it = categoryMasks.find(title);
        return it == categoryMasks.end() ? 0 : it->second;
    }
    void updateNetworkNodeData() override { ++networkNodeUpdates; }

    // ---- Folders, devices and links: computed from the stored records ----

    // A path set in `folderPaths`; else walks up from the stored folder to the nearest one with a
    // LocalRootOrTemporaryPath, appending LocalNames; empty for an unplaced folder, a broken chain or a cycle.
    QZFSPath getPathForFolder(const QZHash& hash) override {
        if (auto it = folderPaths.find(hash); it != folderPaths.end())
            return it->second;
        std::vector<std::string> names;
        std::set<QZHash> visited;
        for (auto folder = storedFolder(hash); folder; folder = storedFolder(folder->getParentFolderHash())) {
            if (!visited.insert(folder->getUniqueHash()).second || folder->getLocalName().empty())
                return QZFSPath();
            if (!folder->getLocalRootOrTemporaryPath().empty()) {
                QZFSPath path = folder->getLocalRootOrTemporaryPath();
                for (auto it = names.rbegin(); it != names.rend(); ++it)
                    path = path.append(*it);
                return path;
            }
            names.push_back(folder->getLocalName().serialize());
        }
        return QZFSPath();
    }
    QZFSPath getPicturesDirectory() override { return picturesDirectory; }
    QZFSPath getCatalogPath() override { return catalogPath; }
    std::string encodePath(const QZFSPath& path) override { return "enc:" + path.path; }
    QZFSPath decodePath(const std::string& text) override {
        return QZFSPath(text.rfind("enc:", 0) == 0 ? text.substr(4) : text);
    }
    QZString getDeviceOrDeletedDisplayName(QZDeviceId device, uint32_t) override {
        auto it = deviceNames.find(uint32_t(device));
        return QZString(it == deviceNames.end() ? std::string() : it->second);
    }
    bool isFolderLocalRootOrTemporaryPath(const QZFSPath& path) override {
        for (const auto& [hash, resource] : resources)
            if (auto folder = std::dynamic_pointer_cast<const QZFolder>(resource))
                if (folder->getLocalRootOrTemporaryPath() == path)
                    return true;
        return false;
    }
    std::shared_ptr<const QZFolder> getRootFolderForPath(const QZFSPath& path) override {
        for (const auto& root : getRootFolders()) {
            const QZFSPath local = root->getLocalPath();
            if (!local.empty() && path.isOrIsContainedWithin(local))
                return root;
        }
        return nullptr;
    }
    std::shared_ptr<QZFolder> findChildFolderByName(const QZHash& parent, const std::string& name,
                                                    bool ignoreCase) override {
        const auto same = [&](const std::string& other) {
            return ignoreCase ? std::equal(name.begin(), name.end(), other.begin(), other.end(),
                                           [](char a, char b) { return std::tolower(a) == std::tolower(b); })
                              : name == other;
        };
        for (const auto& [hash, resource] : resources)
            if (auto folder = std::dynamic_pointer_cast<const QZFolder>(resource))
                if (folder->getParentFolderHash() == parent && same(folder->getName().serialize()))
                    return folder->cloneFolder();
        return nullptr;
    }
    std::vector<std::shared_ptr<const QZFolder>> getChildFolders(const QZHash& parent) override {
        std::vector<std::shared_ptr<const QZFolder>> children;
        for (const auto& [hash, resource] : resources)
            if (auto folder = std::dynamic_pointer_cast<const QZFolder>(resource))
                if (!parent.empty() && folder->getParentFolderHash() == parent)
                    children.push_back(folder);
        return children;
    }
    // The summaries come from `folderSummaries`; recursive counts are not cut at the limit.
    uint32_t getChildMediaCountForFolder(const QZHash& f) override { return folderSummaries[f].direct; }
    uint32_t getExcludingRejectedChildMediaCountForFolder(const QZHash& f) override {
        return folderSummaries[f].directNotRejected;
    }
    uint32_t getRecursiveChildMediaCountForFolder(const QZHash& f, uint32_t) override {
        return folderSummaries[f].recursive;
    }
    uint32_t getRecursiveExcludingRejectedChildMediaCountForFolder(const QZHash& f, uint32_t) override {
        return folderSummaries[f].recursiveNotRejected;
    }
    uint32_t getChildFolderCount(const QZHash& f) override { return uint32_t(getChildFolders(f).size()); }
    std::pair<QZDateTime, QZDateTime> getDateRangeForFolder(const QZHash& f) override {
        return {folderSummaries[f].start, folderSummaries[f].end};
    }
    std::tuple<QZDateTime, QZDateTime, QZDateTime> getRecursiveDateRangeForFolder(const QZHash& f) override {
        const FolderSummary& s = folderSummaries[f];
        return {s.recursiveStart, QZDateTime(), s.recursiveEnd};
    }
    std::vector<std::shared_ptr<const QZFolder>> getRootFolders() override {
        std::vector<std::shared_ptr<const QZFolder>> roots;
        for (const auto& [hash, resource] : resources)
            if (auto folder = std::dynamic_pointer_cast<const QZFolder>(resource))
                if (folder->getParentFolderHash().empty())
                    roots.push_back(folder);
        return roots;
    }
    std::shared_ptr<const QZNetworkNode> getDevice(QZDeviceId device) override {
        auto it = devices.find(uint32_t(device));
        return it == devices.end() ? nullptr : it->second;
    }
    // Records "deleteSyncPolicyChildren <folder hex> <device>".
    QZDBError deleteSyncPolicyChildren(const QZHash& folder, QZDeviceId device) override {
        calls.push_back("deleteSyncPolicyChildren " + folder.toString(false) + " " + device.toSQLString());
        return QZDBError::NoError;
    }
    std::shared_ptr<const QZFolderDeviceLink> getFDL(const QZHash& folder, QZDeviceId device) override {
        auto link = createFDL(folder, device, false, false, false);
        link->calculateHash();
        auto it = resources.find(link->getUniqueHash());
        return it == resources.end() ? nullptr : std::dynamic_pointer_cast<const QZFolderDeviceLink>(it->second);
    }
    std::shared_ptr<QZFolderDeviceLink> createFDL(const QZHash& folder, QZDeviceId device, bool, bool, bool) override {
        auto link = std::make_shared<QZFolderDeviceLink>(this);
        link->getFolder().setHash(folder);
        link->setDeviceId(device);
        return link;
    }

    // A user-preference record written on another device arrives here.
    void receiveReplicatedUserPreference(const std::string& key, const std::string& value) {
        userPreferences[key] = value;
        prefs_.clearCache(key);
    }

    std::map<std::string, std::string> userPreferences;
    std::vector<std::string> userPreferenceWrites; // keys, one per set or reset
    std::vector<std::string> userPersists;         // keys of the records persisted through QZUser::persistToDB
    std::map<std::string, std::string> sharedConfiguration;
    std::vector<std::string> sharedConfigurationWrites;
    std::vector<QZNeedsCalculatorType> restamps;
    std::vector<std::string> restampCallers;                                // function names
    std::list<QZCatalogEventSupporter_Availability*> availabilityListeners; // first is told first
    int ratingCacheClears = 0;

    struct Link {
        QZKindCode kind;
        QZHash source;
        QZHash target;
    };
    QZDeviceId localDevice{7};
    QZDBError upsertError = QZDBError::NoError; // returned by every upsert when set
    uint32_t nextId = 1;
    bool attached = false;
    std::vector<std::string> calls;         // the record-store calls, in order
    std::vector<std::string> upsertCallers; // function names of the upserts' locations
    std::map<QZHash, std::shared_ptr<QZResource>> resources;
    std::vector<Link> links;
    std::vector<int32_t> firedEvents;
    std::map<std::string, std::string> configuration;
    QZFSPath picturesDirectory;
    QZFSPath catalogPath;
    std::map<uint32_t, std::string> deviceNames;
    std::map<uint32_t, std::shared_ptr<QZNetworkNode>> devices;
    struct FolderSummary {
        uint32_t direct = 0, directNotRejected = 0, recursive = 0, recursiveNotRejected = 0;
        QZDateTime start, end, recursiveStart, recursiveEnd;
    };
    std::map<QZHash, FolderSummary> folderSummaries;

    struct DeleteUrl {
        QZFSPath url;
        QZDeleteUrlAction action;
        QZFSPath target;
        friend bool operator==(const DeleteUrl&, const DeleteUrl&) = default;
    };
    std::vector<std::pair<uint16_t, QZNeedsCalculatorType>> bucketRestamps;
    QZDBError clearOCRError = QZDBError::NoError;
    std::vector<QZNeeds> needsStore; // id n is entry n - 1
    std::map<QZHash, QZFSPath> folderPaths;
    std::map<QZHash, QZFSPath> folderDataPaths;
    std::vector<QZHash> rootFolders;
    std::vector<DeleteUrl> deleteUrls;
    QZFSPath internalData;
    int64_t fallbackCategories = 0;
    std::map<std::string, int64_t> categoryMasks;
    int networkNodeUpdates = 0;

private:
    QZDBError keywordCall(const char* name, bool inserted, const QZMediaMLHelper* helper) {
        calls.push_back(std::string(name) + (inserted ? " insert" : " update") +
                        " id=" + std::to_string(helper->getId()));
        return QZDBError::NoError;
    }
    std::shared_ptr<const QZFolder> storedFolder(const QZHash& hash) const {
        auto it = resources.find(hash);
        return it == resources.end() ? nullptr : std::dynamic_pointer_cast<const QZFolder>(it->second);
    }

    // A user-preference record read from the maps; persisting writes it back.
    class User : public QZUser {
    public:
        User(FakeCatalog& catalog, std::string name, std::string value)
            : catalog_(catalog), name_(std::move(name)), value_(std::move(value)) {}
        bool setValue(std::string&& value) override {
            if (value == value_)
                return false;
            value_ = std::move(value);
            return true;
        }
        void persistToDB(const SourceLocation&, QZDeviceId) override {
            catalog_.userPreferences[name_] = value_;
            catalog_.userPersists.push_back(name_);
        }

    private:
        FakeCatalog& catalog_;
        std::string name_;
        std::string value_;
    };

    QZSharedPreferenceAccessor accessor_;
    QZSharedPreferences prefs_;
    QZHashBucketDistribution buckets_;
};

} // namespace QZTest
