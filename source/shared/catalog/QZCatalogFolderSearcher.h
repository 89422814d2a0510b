// QZCatalogFolderSearcher: the query object over folder records: path, URL, section, privacy and root filters, the
// folder kind's media-search modes, the folder part of the category container filter and two sort keys, on top
// of the container searcher's name and flag filters.
#pragma once

#include "QZCatalogMediaContainerSearcher.h"
#include "QZFSPath.h"

#include <optional>
#include <set>
#include <string>

class QZCatalogFolderSearcher : public QZCatalogMediaContainerSearcher {
public:
    // Sort keys of orderBy for folders; other keys are ignored.
    enum OrderKey : int32_t { MediaStartDate = 1, NormalizedName = 2 };

    explicit QZCatalogFolderSearcher(SourceLocation where);

    const QZPersistableObjectTypeEntry* getTypeBase() const override;
    // True when queryAllowed or allowEmptySearch is set.
    bool isQueryAllowed() override;
    // Appends the folder conditions that are set, in a fixed order, then the container searcher's. Paths are
    // encoded with the catalog before they are bound; prefixes compare bytes exactly (no wildcards, case kept).
    // A root or temporary path option sets isRoot, which stays changed after the call.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;
    QZHash folderSection;
    // Platform-photo-library URL equal to, or starting with, the encoded path.
    std::optional<QZFSPath> alUrl;
    std::optional<QZFSPath> alUrlPrefix;
    // Set (whatever its value): the folder has a non-empty platform-photo-library URL.
    std::optional<bool> hasAlUrl;
    std::optional<std::string> sourceUrl;
    std::optional<std::string> sourceUrlPrefix;
    // Root folders whose local root path equals the path, or lies under it.
    std::optional<QZFSPath> localRootPath;
    std::optional<QZFSPath> localRootPathPrefix;
    // Non-root folders whose temporary path equals the path, or lies under it.
    std::optional<QZFSPath> temporaryPath;
    std::optional<QZFSPath> temporaryPathPrefix;
    std::optional<bool> isMissing;
    std::optional<bool> hasLocalName;
    // false also matches a NULL private column.
    std::optional<bool> isPrivate;
    // true: no parent folder; false: a parent folder.
    std::optional<bool> isRoot;
    std::string localName;
    std::string folderNameNoCase;
    std::string localNameNoCase;
    // For the program's own code only (see QZCatalogMediaSearcher::RawCondition).
    std::optional<QZCatalogMediaSearcher::RawCondition> rawCondition;

private:
    void addMediaSearchCondition(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
};
