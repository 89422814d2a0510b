// QZCatalog: between file-system paths and folder records: the local path of a folder, the root and the folder
// of a path, the creation of the missing folders of a path below a root, the count of a folder's subfolders and
// the fuzzy folder-name search of the folder picker. Nothing here touches the disk.
#include "QZCatalog.h"

#include "QZCatalogFolderSearcher.h"
#include "QZDBResult.h"
#include "QZDBTransactionScope.h"
#include "QZFolder.h"
#include "QZForeignFileName.h"
#include "QZInstrumentationCatalog.h"
#include "QZLock.h"
#include "QZSQLBlindTrustQueryBuilder.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZString.h"
#include "QZStringUtilDisplay.h"
#include "QZTransactedCaches.h"

#include <algorithm>
#include <cctype>
#include <list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// Whether `joined` is `base` followed by plain components only: no empty, "." or ".." component and no NUL, so
// that no normalisation of the path can take it out of `base`.
bool staysBelow(const QZFSPath& base, const QZFSPath& joined) {
    std::string_view rest = joined.path;
    if (!rest.starts_with(base.path) || rest.size() == base.path.size())
        return false;
    rest.remove_prefix(base.path.size());
    if (rest.front() == '/')
        rest.remove_prefix(1);
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        if (component.empty() || component == "." || component == ".." ||
            component.find('\0') != std::string_view::npos)
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest.remove_prefix(slash + 1);
    }
}

// The path text with ASCII letters lower-cased: equal texts are the same path ignoring ASCII case.
std::string caseFolded(const std::string& path) {
    std::string folded = path;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool samePath(const QZFSPath& a, const QZFSPath& b) {
    return QZFSPath::compareNoCaseFullPath(a, b);
}

} // namespace

// ---- Paths of folders ----

QZFSPath QZCatalog::getPathForFolder(const QZHash& folderHash) {
    if (folderHash.empty())
        return QZFSPath();
    std::vector<std::shared_ptr<const QZFolder>> chain; // from the folder asked for up to below the base
    chain.reserve(8);
    std::shared_ptr<const QZFolder> base;
    {
        QZLock lock(cachesMutex_, true, QZ_SOURCE_LOCATION);
        const QZTransactedCaches::FoldersCache::Collection folders =
            getTransactedCaches().getFoldersCache().getCollection();
        std::shared_ptr<const QZFolder> current = folders.findItem(folderHash);
        if (!current) {
            lock.unlock();
            QZInstrumentation::Catalog::GetPathForFolderNullFolder(folderHash);
            return QZFSPath();
        }
        std::set<QZHash> visited;
        while (current->getLocalRootOrTemporaryPath().empty()) {
            const QZHash& parent = current->getParentFolderHash();
            if (current->getLocalName().empty() || parent.empty() || parent == current->getUniqueHash())
                return QZFSPath();
            // Parent links come from peers: a chain that returns to a folder never reaches a base.
            if (!visited.insert(current->getUniqueHash()).second)
                return QZFSPath();
            std::shared_ptr<const QZFolder> next = folders.findItem(parent);
            if (!next)
                return QZFSPath();
            chain.push_back(std::move(current));
            current = std::move(next);
        }
        base = std::move(current);
    }
    QZFSPath path = base->getLocalRootOrTemporaryPath();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::string name = QZForeignFileName::escapeForeignFileName((*it)->getLocalName().serialize());
        if (name.empty())
            return QZFSPath();
        path = path.append(name);
    }
    if (!chain.empty() && !staysBelow(base->getLocalRootOrTemporaryPath(), path))
        return QZFSPath();
    return path;
}

std::shared_ptr<QZFolder> QZCatalog::findRootFolderForPath(const QZFSPath& path) {
    const std::vector<std::shared_ptr<const QZFolder>> roots = getChildFolders(QZHash::emptyHash());
    for (QZFSPath current = path; !current.empty();) {
        if (current.isAssetLibraryUrl())
            return getFolderForExactALURL(current);
        for (const std::shared_ptr<const QZFolder>& root : roots)
            if (samePath(root->getLocalRootOrTemporaryPath(), current))
                return root->cloneFolder();
        QZFSPath parent = current.getParent();
        if (parent == current)
            break;
        current = std::move(parent);
    }
    return nullptr;
}

std::shared_ptr<const QZFolder> QZCatalog::getRootFolderForPath(const QZFSPath& path) {
    return findRootFolderForPath(path);
}

std::shared_ptr<QZFolder> QZCatalog::getFolderForExactALURL(const QZFSPath& url) {
    if (url.empty())
        return nullptr;
    const QZTransactedCaches::FoldersCache::Collection folders =
        getTransactedCaches().getFoldersCache().getCollection();
    for (const std::shared_ptr<const QZFolder>& folder : folders)
        if (folder && !folder->getALURL().empty() && samePath(folder->getALURL(), url))
            return folder->cloneFolder();
    return nullptr;
}

std::shared_ptr<QZFolder> QZCatalog::getFolderForExactPath(const QZFSPath& path) {
    if (path.isAssetLibraryUrl())
        return getFolderForExactALURL(path);
    return getFolderForExactPathWithRootSafely(getRootFolderForPath(path), path, true);
}

std::shared_ptr<QZFolder> QZCatalog::getFolderForExactPathWithRootSafely(const std::shared_ptr<const QZFolder>& root,
                                                                         const QZFSPath& path, bool useLocalName) {
    if (path.empty() || !root || !root->getParentFolderHash().empty())
        return nullptr;

    // The non-root folders with a temporary path of their own, by case-folded path, sorted once.
    std::vector<std::pair<std::string, std::shared_ptr<const QZFolder>>> temporary;
    const QZTransactedCaches::FoldersCache::Collection folders =
        getTransactedCaches().getFoldersCache().getCollection();
    temporary.reserve(folders.size());
    for (const std::shared_ptr<const QZFolder>& folder : folders)
        if (folder && !folder->getParentFolderHash().empty() && !folder->getLocalRootOrTemporaryPath().empty())
            temporary.emplace_back(caseFolded(folder->getLocalRootOrTemporaryPath().path), folder);
    std::stable_sort(temporary.begin(), temporary.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // Upwards to the root's path or the nearest folder with the level as its temporary path; the names passed
    // are what the descent from there needs.
    std::list<std::string> names;
    std::shared_ptr<const QZFolder> start;
    for (QZFSPath current = path; !start;) {
        if (current.empty())
            return nullptr;
        if (samePath(current, root->getLocalRootOrTemporaryPath())) {
            start = root;
            break;
        }
        const std::string key = caseFolded(current.path);
        auto it = std::lower_bound(temporary.begin(), temporary.end(), key,
                                   [](const auto& entry, const std::string& k) { return entry.first < k; });
        if (it != temporary.end() && it->first == key) {
            start = it->second;
            break;
        }
        names.push_front(current.getName());
        QZFSPath parent = current.getParent();
        if (parent == current)
            return nullptr;
        current = std::move(parent);
    }

    std::shared_ptr<const QZFolder> folder = start;
    for (const std::string& name : names) {
        std::shared_ptr<const QZFolder> match;
        for (const std::shared_ptr<const QZFolder>& child : getChildFolders(folder->getUniqueHash())) {
            const QZString& childName = useLocalName ? child->getLocalName() : child->getName();
            if (QZFSPath::compareNoCaseStrings(childName.translate(), name)) {
                match = child;
                break;
            }
        }
        if (!match)
            return nullptr;
        folder = std::move(match);
    }
    return folder->cloneFolder();
}

std::shared_ptr<QZFolder> QZCatalog::findFolderByTemporaryPath(const QZFSPath& path) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return nullptr;
    QZCatalogFolderSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.temporaryPath = path;
    QZSQLSELECTQueryBuilder builder("OBJ.*", searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, this);
    builder.setRowLimit(1);
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, false) != QZDBError::NoError)
        return nullptr;
    return createResourceAndPopulate<QZFolder>(*row);
}

std::shared_ptr<QZFolder> QZCatalog::getFolderForExactTempPath(const QZFSPath& path) {
    return path.empty() ? nullptr : findFolderByTemporaryPath(path);
}

// ---- Creating the folders of a path ----

std::shared_ptr<QZFolder> QZCatalog::getOrCreateFolderForExactPathWithRoot(const std::shared_ptr<QZFolder>& root,
                                                                           const QZFSPath& path, bool) {
    if (path.empty() || !root || !root->getParentFolderHash().empty())
        return nullptr;
    std::list<std::string> names;
    std::shared_ptr<QZFolder> folder;
    for (QZFSPath current = path; !folder;) {
        if (samePath(current, root->getLocalRootOrTemporaryPath())) {
            folder = root;
            break;
        }
        if ((folder = findFolderByTemporaryPath(current)))
            break;
        names.push_front(current.getName());
        QZFSPath parent = current.getParent();
        if (parent.empty() || parent == current)
            return nullptr;
        current = std::move(parent);
    }
    for (const std::string& name : names) {
        folder = folder->getOrCreateSubFolder(name, false, QZHash(), false, static_cast<QZFolderType>(10));
        if (!folder)
            return nullptr;
    }
    return folder;
}

std::shared_ptr<QZFolder> QZCatalog::scarilyFindThisFolderHoweverPossible(const QZFSPath& path, QZString* message,
                                                                          bool createRoot) {
    if (path.empty())
        return nullptr;
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return nullptr;
    QZLock writeLock(getUpsertMutex(), true, QZ_SOURCE_LOCATION);
    QZDBTransactionScope scope(this, true);
    if (scope.getTransactionState() != QZDBTransaction::TransactionActive)
        return nullptr;
    std::shared_ptr<QZFolder> folder;
    if (std::shared_ptr<QZFolder> root = findRootFolderForPath(path)) {
        folder = getOrCreateFolderForExactPathWithRoot(root, path, false);
    } else if (createRoot) {
        // integration: folder = createRootFolderForPath(location, QZFolderType(13), path, message, {}, {}, Empty);
        static_cast<void>(message);
    }
    if (scope.complete() != QZDBError::NoError)
        return nullptr;
    return folder;
}

// ---- Counts and searches ----

uint32_t QZCatalog::getCountOfSubFolders(const QZHash& folder) {
    tl::expected<QZDBPooledConnection, QZDBError> connection = getDBConnection();
    if (!connection)
        return 0;
    QZSQLBlindTrustQueryBuilder builder("    WITH RECURSIVE\n"
                                        "    FoldersAndChildren(parentHash) AS(\n"
                                        "    VALUES(?1)\n"
                                        "    UNION\n"
                                        "    SELECT DISTINCT Folder.uniqueHash parentHash from Folder\n"
                                        "    join FoldersAndChildren on parentHash = Folder.ParentFolderHash\n"
                                        "    )\n"
                                        "    SELECT count(*) FROM FoldersAndChildren;");
    builder.bind(folder);
    std::shared_ptr<QZDBResult> row;
    if (connection->queryRow(builder, row, false) != QZDBError::NoError)
        return 0;
    // The count holds the folder itself (UNION keeps every folder once, so a parent cycle ends).
    const int32_t count = row->fetchInt(0);
    return count >= 1 ? static_cast<uint32_t>(count - 1) : 0;
}

std::vector<std::shared_ptr<const QZFolder>> QZCatalog::searchFoldersByBestMatch(const QZString& text) {
    struct Entry {
        double score; // 0 is a perfect match
        QZString name;
        QZHash hash;
        std::shared_ptr<const QZFolder> folder;
    };
    // The cut-off is a single-precision constant compared in double precision.
    constexpr double kCutOff = static_cast<double>(0.08f);
    double best = 1.0;
    std::vector<Entry> entries;
    const QZTransactedCaches::FoldersCache::Collection folders =
        getTransactedCaches().getFoldersCache().getCollection();
    for (const std::shared_ptr<const QZFolder>& folder : folders) {
        if (!folder)
            continue;
        const QZString name = folder->getName();
        const double similarity = QZStringUtil::getTokenizedDistance(name, text);
        if (similarity <= 0)
            continue;
        entries.push_back({1.0 - similarity, name, folder->getUniqueHash(), folder});
        best = std::min(best, 1.0 - similarity);
    }
    if (best < kCutOff)
        std::erase_if(entries, [&](const Entry& entry) { return entry.score > kCutOff; });
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.score, a.name, a.hash) < std::tie(b.score, b.name, b.hash);
    });
    std::vector<std::shared_ptr<const QZFolder>> result;
    result.reserve(entries.size());
    for (Entry& entry : entries)
        result.push_back(std::move(entry.folder));
    return result;
}
