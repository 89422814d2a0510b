// QZCatalogMediaSearcher, first group of query steps: index choice, duplicates and similar shots, file data,
// devices and needs, folders and albums.
#include "QZCatalog.h"
#include "QZCatalogMediaSearcher.h"
#include "QZFolder.h"
#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"


namespace {

constexpr QZKindCode kAlbumKind = 10;
// The inner columns, partition, ordering and grouping of the similar-shot query for the two grouping flags.
struct SimilarShotTexts {
    const char* partition;
    const char* order;
    const char* columns;
    const char* group;
};

SimilarShotTexts similarShotTexts(bool byCamera, bool byAspectRatio) {
    if (byCamera && byAspectRatio)
        return {"PARTITION BY CameraMake, CameraModel, Trim(CameraSerialNumber), AspectRatio(Files) ",
                "ORDER BY CameraMake, CameraModel, Trim(CameraSerialNumber), AspectRatio(Files), DateCreated",
                "CameraMake, CameraModel, CameraSerialNumber, Files, ",
                "CameraMake, CameraModel, Trim(CameraSerialNumber), AspectRatio(Files)"};
    if (byCamera)
        return {"PARTITION BY CameraMake, CameraModel, Trim(CameraSerialNumber) ",
                "ORDER BY CameraMake, CameraModel, Trim(CameraSerialNumber), DateCreated",
                "CameraMake, CameraModel, CameraSerialNumber, ", "CameraMake, CameraModel, Trim(CameraSerialNumber)"};
    if (byAspectRatio)
        return {"PARTITION BY AspectRatio(Files) ", "ORDER BY AspectRatio(Files), DateCreated", "Files, ",
                "AspectRatio(Files)"};
    return {"", "ORDER BY DateCreated", "", ""};
}

// The first four bytes of `hash` as a little-endian number: what the short data-hash SQL functions yield.
uint32_t shortHash(const QZHash& hash) {
    const uint8_t* b = hash.data();
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

void QZCatalogMediaSearcher::buildFilesAndContainers(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (indexedBy)
        builder.addIndexedBy(*indexedBy);

    if (undatedOnly) {
        builder.addWhereAND("Undated IS NOT NULL AND Undated > 0");
        addIndexedField("Media", "Undated", 99);
        addToIndexWhereClause("Media", "(Undated IS NOT NULL AND Undated > 0)");
    }

    if (duplicatesByDataHash) {
        if (duplicateDataHashes.empty()) {
            builder.addGroupBy("DeDupeOriginalDataHashes(Files) HAVING count(*) > 1 ");
            builder.addWhereAND("DeDupeOriginalDataHashes(Files) IS NOT Null");
        } else {
            builder.addGroupBy("DeDupeOriginalDataHashes(Files) HAVING count(*) > 1");
            builder.addWhereAND(builder.bindCollection("DeDupeOriginalDataHashes(Files)", true, duplicateDataHashes));
        }
    }

    if (maxTimeGap || groupByCamera || groupByAspectRatio) {
        const SimilarShotTexts texts = similarShotTexts(groupByCamera, groupByAspectRatio);
        if (!maxTimeGap) {
            builder.addGroupBy(texts.group);
        } else {
            const std::string blanks(24, ' ');
            builder.addJoin(std::string("INNER JOIN (SELECT id AS inner_Id, SUM(IsNewGroup) OVER(") + texts.order +
                            ") as GroupId\n" + blanks.substr(8) + "FROM (SELECT id, " + texts.columns +
                            " DateCreated,\n" + blanks.substr(4) + "(CASE WHEN lag(DateCreated) OVER (" +
                            texts.partition + " ORDER by DateCreated) > DateCreated - " + std::to_string(*maxTimeGap) +
                            "\n" + blanks + "THEN 0 ELSE 1\n" + blanks + "END) AS IsNewGroup\n" + blanks.substr(4) +
                            "FROM Media WHERE DateCreated IS NOT NULL ORDER BY DateCreated\n" + blanks.substr(8) +
                            ")\n" + blanks.substr(12) + ") ON OBJ.Id = inner_Id\n" + blanks.substr(12));
            builder.addGroupBy("GroupId HAVING COUNT(*) > 1");
        }
    }

    if (!originalDataHashes.empty()) {
        std::vector<std::string> conditions;
        for (const auto& [hash, type] : originalDataHashes)
            if (type >= QZMediaFileType::RAW && type <= QZMediaFileType::XMP && !hash.empty())
                conditions.push_back("Short" + QZMediaFileType::getColName(type) +
                                     "OriginalDataHash(OBJ.Files) = " + builder.bind(shortHash(hash)));
        for (const auto& [hash, type] : originalDataHashes) {
            const std::string& prefix = QZMediaFileType::getColName(type);
            std::string condition = prefix + "OriginalDataHash(OBJ.Files) = " + builder.bind(hash);
            if (!ignoreLocality)
                condition = "(" + condition + " AND " + prefix + "LocalDataHash(OBJ.Files)=" +
                            (localIsOriginal ? prefix + "OriginalDataHash(OBJ.Files)" : std::string("X''")) + ")";
            conditions.push_back(std::move(condition));
        }
        std::string all;
        for (const std::string& condition : conditions)
            all += (all.empty() ? "" : " AND ") + condition;
        builder.addWhereAND("(" + all + ")");
    }

    if (cachedOnDevice != QZDeviceId::Empty) {
        if (catalog && cachedOnDevice == catalog->getLocalDeviceId()) {
            builder.addWhereAND("(OBJ.AddToCacheTime > 0)");
            addToIndexWhereClause("Media", "(AddToCacheTime > 0)");
        } else {
            builder.addWhereAND("(OBJ.AddToCacheTimeRemovable > 0)");
            addToIndexWhereClause("Media", "(AddToCacheTimeRemovable > 0)");
            // Needs ids whose record for the device holds renditions (Latest or Stale) it does not want.
            const QZDeviceId device = cachedOnDevice;
            computedNeedsIds = catalog ? catalog->getFilteredNeedsIds([device](const QZNeeds& needs, uint32_t) {
                const QZDeviceNeeds* entry = needs.getDeviceNeedsOrNull(device);
                return entry && ((entry->Latest | entry->Stale) &
                                 ~(entry->SoftWant | entry->Policy | entry->HardWant)).value() != 0;
            })
                                       : vector_set<uint32_t>();
            builder.addWhereAND(builder.bindCollection("NeedsId", true, computedNeedsIds));
            addIndexedField("Media", "NeedsId", 0);
        }
    }

    if (minFileSize)
        builder.addWhereAND("MediaFileSize(OBJ.Files) >= " + builder.bind(static_cast<long long>(*minFileSize)));
    if (maxFileSize)
        builder.addWhereAND("MediaFileSize(OBJ.Files) <= " + builder.bind(static_cast<long long>(*maxFileSize)));
    if (minFileSize || maxFileSize)
        addIndexedField("Media", "MediaFileSize(OBJ.Files)", 0);

    if (!searchAttributes.empty()) {
        std::string text = "( (";
        bool any = false;
        for (uint32_t value = 0; value < 16; ++value)
            for (uint8_t wanted : searchAttributes)
                if ((wanted & ~value) == 0) {
                    text += (any ? ") OR (" : "") + std::string("OBJ.SearchAttributes = ") + std::to_string(value);
                    any = true;
                }
        if (any) {
            text += ") )";
            builder.addWhereAND(text);
            addToIndexWhereClause("Media", text);
        }
    }

    if (presentRootsOnly) {
        builder.addJoin("INNER JOIN Folder F INDEXED BY FolderNotMissing ON F.UniqueHash = OBJ.RootFolderHash AND "
                        "F.IsMissing = 0");
        addToIndexWhereClause("Folder", "IsMissing = 0");
    }

    if (!foldersRecursive.empty() && catalog) {
        std::set<QZHash> tree = catalog->getAllHashesOfContainersTree(
            QZFolder::Type, std::set<QZHash>(foldersRecursive.begin(), foldersRecursive.end()));
        containingFolders.insert(tree.begin(), tree.end());
    }

    if (selectionNeedsFilter) {
        const SelectionNeedsFilter& selection = *selectionNeedsFilter;
        std::vector<std::string> alternatives;
        if (!selection.folders.empty())
            alternatives.push_back(builder.bindCollection("OBJ.ContainingFolderHash", true, selection.folders));
        if (!selection.ids.empty())
            alternatives.push_back(builder.bindCollection("OBJ.Id", true, selection.ids));
        if (!alternatives.empty()) {
            std::string text;
            for (const std::string& alternative : alternatives)
                text += (text.empty() ? "" : " OR ") + alternative;
            builder.addWhereAND("(" + text + ")");
        }
        if (selection.needsFilter) {
            computedNeedsIds = catalog ? catalog->getFilteredNeedsIds(selection.needsFilter) : vector_set<uint32_t>();
            builder.addWhereAND(builder.bindCollection("NeedsId", true, computedNeedsIds));
        }
    }

    if (searchPartitions != 0) {
        const std::string text = "SearchPartitions=" + std::to_string(searchPartitions);
        builder.addWhereAND(text);
        addToIndexWhereClause("Media", text);
    }

    // The albums of each album tree.
    if (!albumsRecursive.empty()) {
        const std::set<QZHash> roots(albumsRecursive.begin(), albumsRecursive.end());
        const std::set<QZHash> tree =
            catalog ? catalog->getAllHashesOfContainersTree(&PersistableObjectTypeArray[kAlbumKind], roots) : roots;
        albums.insert(tree.begin(), tree.end());
    }

    if (!needsIds.empty()) {
        builder.addWhereAND(builder.bindCollection("NeedsId", true, needsIds));
        addIndexedField("Media", "NeedsId", 5);
    }

    if (needsFilter) {
        computedNeedsIds = catalog ? catalog->getFilteredNeedsIds(needsFilter) : vector_set<uint32_t>();
        builder.addWhereAND(builder.bindCollection("NeedsId", true, computedNeedsIds));
        addIndexedField("Media", "NeedsId", 5);
    }

    if (!excludedRootFolders.empty()) {
        builder.addWhereAND(builder.bindCollection("OBJ.RootFolderHash", false, excludedRootFolders));
        addIndexedField("Media", "RootFolderHash", 99);
    }

    if (!containingFolders.empty()) {
        builder.addWhereAND(builder.bindCollection("OBJ.ContainingFolderHash", true, containingFolders));
        addIndexedField("Media", "ContainingFolderHash", 99);
    }

    if (!albums.empty()) {
        builder.addJoin("INNER JOIN MediaAlbumLink MAL ON MAL.SourceResourceHash = OBJ.UniqueHash AND " +
                        builder.bindCollection("MAL.TargetResourceHash", true, albums));
        addIndexedField("MediaAlbumLink", "TargetResourceHash", 99);
    }

    if (!pixelChecksum.empty()) {
        const std::string placeholder = builder.bind(pixelChecksum);
        builder.addWhereAND("substr(OBJ.PixelChecksumStorage,0,4) = substr(" + placeholder + ",0,4)");
        builder.addWhereAND("OBJ.PixelChecksumStorage=" + placeholder);
        addIndexedField("Media", "PixelChecksumStorage", 99);
    }

    if (hasAssetLibraryAddress)
        builder.addWhereAND(*hasAssetLibraryAddress ? "(HasAnyALUrl2(LocalFiles) > 0)"
                                                    : "(HasAnyALUrl2(LocalFiles) IS Null)");
    if (hasSourceAddress)
        builder.addWhereAND(*hasSourceAddress ? "(HasSourceURL(Files) > 0)" : "(HasSourceURL(Files) IS Null)");
    if (assetLibraryAddress)
        builder.addWhereAND("AssetId2(LocalFiles)=" + builder.bind(*assetLibraryAddress));
    if (noOriginalDataHashes.value_or(false))
        builder.addWhereAND("DeDupeOriginalDataHashes(Files) IS Null");

    if (!containingFolder.empty()) {
        builder.addWhereAND("OBJ.ContainingFolderHash=" + builder.bind(containingFolder));
        addIndexedField("Media", "ContainingFolderHash", 99);
    }
}
