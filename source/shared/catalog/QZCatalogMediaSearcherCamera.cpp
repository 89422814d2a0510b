// QZCatalogMediaSearcher, third group of query steps: camera and lens, "contains" texts, dates, flags, local
// renditions, labels and ratings, rejected media, persons, exposure, file kinds, temporary locations, the raw
// condition, and the ordering with its machine-learning helper join.
#include "NeedsBits.h"
#include "QZCatalog.h"
#include "QZCatalogMediaSearcher.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <limits>

namespace {
constexpr const char* kVideoFormats = "'mov', 'wmv', 'mp4', 'avi', 'mts', 'mkv', 'm4v', 'mpg', 'mpeg', 'asf', 'rm', "
                                      "'mod', '3gp', '3g2', 'm2ts'";
constexpr const char* kDocumentFormats = "'psd', 'psdt', 'psb', 'pdf', 'txt', 'text', 'docx', 'doc', 'docm', 'dot', "
                                         "'dotx', 'dotm', 'xlsx', 'xls', 'xlsm', 'xlsb', 'xlt', 'xltm', 'xltx', "
                                         "'pptx', 'ppt', 'pptm', 'pot', 'potm'";
constexpr const char* kShownDate =
    "calendarShowDate(OBJ.DateRangeStart, OBJ.DateRangeEnd, OBJ.Undated, OBJ.UniqueHash)";

std::string formatIn(const std::string& formats) {
    return "(RAWOriginalFormat(Files) in (" + formats + "))";
}
std::string formatNotIn(const std::string& formats) {
    return "(RAWOriginalFormat(Files) IS NULL OR RAWOriginalFormat(Files) NOT in (" + formats + "))";
}

// The display text of a colour label (1 red to 5 purple) in the current language; empty for other codes.
std::string labelDisplayText(int32_t label) {
    // integration: QZMediaUtil::serialize(QZColorLabel(label), false).translate()
    static const QZString names[] = {QZString("Red"), QZString("Yellow"), QZString("Green"), QZString("Blue"),
                                     QZString("Purple")};
    return label >= 1 && label <= 5 ? names[label - 1].translate() : std::string();
}

// How a date range matches a medium's own range.
enum class RangeMode { Overlap, StartInside, Contained };
} // namespace

void QZCatalogMediaSearcher::buildCameraDatesAndFlags(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    struct Equality {
        const std::optional<QZString>& option;
        const char* prefix;
        const char* column;
        int priority;
    };
    const Equality equalities[] = {
        {cameraMakeIs, "COALESCE(OBJ.CameraMake, \"\") = ", "CameraMake", 3},
        {cameraMakeFamilyIs, "CameraMake(OBJ.CameraMake) = ", "CameraMake(CameraMake)", 4},
        {cameraModelIs, "COALESCE(OBJ.CameraModel, \"\") = ", "CameraModel", 5},
        {cameraSerialIs, "COALESCE(OBJ.CameraSerialNumber, \"\") = ", "CameraSerialNumber", 6},
        {lensMakeIs, "LensMake(OBJ.Lens, OBJ.CameraMake) = ", "LensMake(Lens, CameraMake)", 7},
        {lensIs, "COALESCE(OBJ.Lens, \"\") = ", "Lens", 8},
    };
    for (const Equality& equality : equalities)
        if (equality.option) {
            builder.addWhereAND(equality.prefix + builder.bind(equality.option->serialize()));
            addIndexedField("Media", equality.column, equality.priority);
        }

    if (!cameraMakeContains.empty())
        builder.addWhereAND("OBJ.CameraMake LIKE " + builder.bind("%" + cameraMakeContains + "%"));
    if (!cameraModelContains.empty()) {
        if (cameraModelContains == QZString("Unknown Camera").serialize())
            builder.addWhereAND("ifnull(OBJ.CameraModel,'')=''");
        else
            builder.addWhereAND("OBJ.CameraModel LIKE " + builder.bind("%" + cameraModelContains + "%"));
    }
    if (!cameraModels.empty()) {
        const std::string in = builder.bindCollection("OBJ.CameraModel", true, cameraModels);
        builder.addWhereAND(includeModelless ? "(ifnull(OBJ.CameraModel,'')='' OR " + in + ")" : in);
        addIndexedField("Media", "CameraModel", 0);
    } else if (includeModelless) {
        builder.addWhereAND("ifnull(OBJ.CameraModel,'')=''");
    }
    if (!serialNumber.empty()) {
        builder.addWhereAND("OBJ.CameraSerialNumber = " + builder.bind(serialNumber));
        addIndexedField("Media", "CameraSerialNumber", 0);
    }
    if (!lensContains.empty()) {
        if (lensContains == QZString("Unknown Lens").serialize()) {
            builder.addWhereAND("ifnull(OBJ.Lens, '')=''");
            addToIndexWhereClause("Media", "ifnull(OBJ.Lens, '')=''");
        } else {
            builder.addWhereAND("OBJ.Lens LIKE " + builder.bind("%" + lensContains + "%"));
        }
    }
    if (!copyrightContains.empty())
        builder.addWhereAND("OBJ.Copyright LIKE " + builder.bind("%" + copyrightContains + "%"));
    if (!authorContains.empty())
        builder.addWhereAND("OBJ.Author LIKE " + builder.bind("%" + authorContains + "%"));

    buildDates(builder);
    buildRatingsAndPeople(builder);
    buildKindsAndLocations(builder, catalog);
}

void QZCatalogMediaSearcher::addDateHints() {
    addIndexedField("Media", "DateRangeStart", 101);
    addIndexedField("Media", "DateRangeEnd", 102);
}

void QZCatalogMediaSearcher::buildRanges(QZSQLSELECTQueryBuilder& builder) {
    const RangeMode mode = overlapRange       ? RangeMode::Overlap
                           : startWithinRange ? RangeMode::StartInside
                                              : RangeMode::Contained;
    // The two conditions of a range, values bound in the order they appear.
    const auto rangeConditions = [&](const QZDateTime& start,
                                     const QZDateTime& end) -> std::pair<std::string, std::string> {
        switch (mode) {
        case RangeMode::Overlap: {
            std::string first = "OBJ.DateRangeStart <= " + builder.bind(end);
            return {std::move(first), "OBJ.DateRangeEnd >= " + builder.bind(start)};
        }
        case RangeMode::StartInside: {
            std::string first = "OBJ.DateRangeStart >= " + builder.bind(start);
            return {std::move(first), "OBJ.DateRangeStart <= " + builder.bind(end)};
        }
        case RangeMode::Contained:
            break;
        }
        std::string first = "OBJ.DateRangeStart >= " + builder.bind(start);
        return {std::move(first), "OBJ.DateRangeEnd <= " + builder.bind(end)};
    };

    if (!rangeStart.empty() && !rangeEnd.empty()) {
        auto [first, second] = rangeConditions(rangeStart, rangeEnd);
        builder.addWhereAND(first);
        builder.addWhereAND(second);
        addDateHints();
    }

    std::string elements;
    for (const auto& [start, end] : dateRanges) {
        if (start.empty() || end.empty())
            continue;
        auto [first, second] = rangeConditions(start, end);
        elements += (elements.empty() ? "" : "OR ") + ("(" + first + " AND " + second + ")");
        addDateHints();
    }
    if (!elements.empty())
        builder.addWhereAND("(" + elements + ")");

    for (const auto& [start, end] : excludedDateRanges) {
        if (!start.empty() && !end.empty()) {
            auto [first, second] = rangeConditions(start, end);
            builder.addWhereAND("(NOT(" + first + "AND " + second + "))");
        }
        addDateHints();
    }
}

void QZCatalogMediaSearcher::buildDates(QZSQLSELECTQueryBuilder& builder) {
    // The range filters are off while only undated media are wanted.
    if (!undatedOnly)
        buildRanges(builder);

    if (exactTimeOnly) {
        builder.addWhereAND("OBJ.DateRangeStart = OBJ.DateRangeEnd AND OBJ.DateRangeStart <> " +
                            builder.bind(static_cast<long long>(QZDateTime::kEmptyTime)));
        addDateHints();
    }
    if (datedOnly) {
        builder.addWhereAND("(OBJ.Undated IS NULL OR OBJ.Undated = 0)");
        addToIndexWhereClause("Media", "(Undated IS NULL OR Undated = 0)");
    }
    if (hasSeason)
        builder.addWhereAND("(OBJ.Season IS NOT NULL AND OBJ.Season > 0 AND OBJ.YearNumber IS NOT NULL AND "
                            "OBJ.YearNumber > 0)");
    if (shownDateRange) {
        const std::string from = builder.bind(shownDateRange->first);
        builder.addWhereAND("(" + std::string(kShownDate) + " >= " + from + " AND " + " " + kShownDate +
                            " <= " + builder.bind(shownDateRange->second) + ")");
        addIndexedField("Media", "calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash)", 0);
    }
}

void QZCatalogMediaSearcher::buildRatingsAndPeople(QZSQLSELECTQueryBuilder& builder) {
    if (fsPathChanged) {
        addIndexedField("Media", "FSPathChanged", 0);
        builder.addWhereAND("OBJ.FSPathChanged = " + builder.bind(int32_t(*fsPathChanged ? 1 : 0)));
    }
    if (involvedInDuplication) {
        builder.addWhereAND("OBJ.InvolvedInDuplication = " + builder.bind(int32_t(*involvedInDuplication ? 1 : 0)));
        addIndexedField("Media", "InvolvedInDuplication", 0);
    }
    if (flaggedOnly != unflaggedOnly) {
        addIndexedField("Media", "IsFlagged", 0);
        builder.addWhereAND("OBJ.IsFlagged = " + builder.bind(int32_t(flaggedOnly ? 1 : 0)));
    }
    if (localRenditions) {
        uint32_t mask = 0;
        if (*localRenditions & 1)
            mask |= needsBits_to_int(NeedsBits::Thumbnail);
        if (*localRenditions & 2)
            mask |= needsBits_to_int(NeedsBits::Preview);
        if (*localRenditions & 4)
            mask |= needsBits_to_int(NeedsBits::OriginalsIgnoringXMP);
        if (mask != 0)
            builder.addWhereAND("AnySupportedLocalFiles(LocalFiles, " + std::to_string(mask) + ")");
    }
    if (!colorLabels.empty() && colorLabels.size() <= 5) {
        for (int32_t label : colorLabels)
            labelTexts.insert(labelDisplayText(label));
        addIndexedField("Media", "Label", 0);
        builder.addWhereAND(builder.bindCollection("OBJ.Label", true, labelTexts));
    }
    if (!starRatings.empty() && starRatings.size() <= 5) {
        addIndexedField("Media", "StarRating", 0);
        ratingValues.insert(starRatings.begin(), starRatings.end());
        builder.addWhereAND(builder.bindCollection("OBJ.StarRating", true, ratingValues));
    }
    // Rejected media carry the star rating -1.
    // With a binder, its "StarRating" or "Virtual RejectableFlag" value -1 keeps them; any RejectableFlag hides.
    // integration: binder->bound field values and modifiers of "StarRating" / "Virtual RejectableFlag"
    if (!starRatings.contains(-1) && hideRejected) {
        static const std::set<int> rejected{-1};
        addIndexedField("Media", "StarRating", 0);
        builder.addWhereAND(builder.bindCollection("OBJ.StarRating", false, rejected));
    }
    if (faceDetectionVersion)
        builder.addWhereAND("COALESCE(MediaMLHelper.FaceDetectionVersion, 0) = " + builder.bind(*faceDetectionVersion));
    if (!personHash.empty())
        builder.addWhereAND("OBJ.uniqueHash IN (SELECT mediaHash FROM FaceRectangle WHERE ignore=0 and PersonHash = " +
                            personHash.toSQLString() + ")");
    if (!personHashWithProposals.empty()) {
        std::string text = "(OBJ.uniqueHash IN (SELECT mediaHash FROM FaceRectangle WHERE ignore=0 AND PersonHash = " +
                           personHashWithProposals.toSQLString() + ")";
        // Media the face grouping proposes for the person are alternatives: " OR OBJ.id IN (ids, ...)".
        // integration: QZComputerVision::getFaceTagger()->getProposedMediaIds(personHashWithProposals)
        builder.addWhereAND(text + ")");
    }

    const auto exposure = [&](const std::optional<double>& value, const char* column) {
        if (!value)
            return;
        addIndexedField("Media", column, 0);
        builder.addWhereAND("OBJ." + std::string(column) + " = " + builder.bind(*value));
    };
    exposure(focalLength, "FocalLength");
    exposure(aperture, "Aperture");
    exposure(shutterSpeed, "ShutterSpeed");
    if (iso != 0) {
        addIndexedField("Media", "Iso", 0);
        builder.addWhereAND("OBJ.Iso = " + builder.bind(static_cast<double>(iso)));
    }
    if (croppedOnly) {
        addToIndexWhereClause("Media", "Cropped = 1");
        builder.addWhereAND("OBJ.Cropped = 1");
    }
    if (flash) {
        addIndexedField("Media", "Flash", 0);
        builder.addWhereAND("OBJ.Flash = " + builder.bind(int32_t(*flash ? 1 : 0)));
    }
}

void QZCatalogMediaSearcher::buildKindsAndLocations(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    const std::string both = std::string(kVideoFormats) + ", " + kDocumentFormats;
    const std::pair<const std::optional<bool>&, std::pair<std::string, std::string>> kinds[] = {
        {isVideo, {formatIn(kVideoFormats), formatNotIn(kVideoFormats)}},
        {isDocument, {formatIn(kDocumentFormats), formatNotIn(kDocumentFormats)}},
        {isPhoto, {formatNotIn(both), formatIn(both)}},
    };
    const auto addKind = [&](const std::string& condition) {
        addIndexedField("Media", "RAWOriginalFormat(Files)", 0);
        addToIndexWhereClause("Media", condition);
        builder.addWhereAND(condition);
    };
    for (const auto& [option, conditions] : kinds)
        if (option)
            addKind(*option ? conditions.first : conditions.second);
    if (psdOnly)
        addKind("(RAWOriginalFormat(Files)='psd' OR RAWOriginalFormat(Files)='psdt' OR "
                "RAWOriginalFormat(Files)='psb')");

    // Each temporary location is an alternative to the conjunction before it (OR without parentheses). Stored
    // locations are encoded; the prefix test is byte-exact, so path case and "%" or "_" in names matter.
    for (const QZFSPath& path : temporaryFolderPaths)
        builder.addWhereOR("OBJ.LocalTempContainingFolderURL = " +
                           builder.bind(catalog ? catalog->encodePath(path) : path.path));
    if (!temporaryFolderPath.empty()) {
        const std::string encoded = catalog ? catalog->encodePath(temporaryFolderPath) : temporaryFolderPath.path;
        builder.addWhereOR("OBJ.LocalTempContainingFolderURL = " + builder.bind(encoded));
        const std::string prefix = builder.bind(encoded + "/");
        builder.addWhereOR("substr(OBJ.LocalTempContainingFolderURL,1,length(" + prefix + "))=" + prefix);
    }
    // SQL errors stay reported also with a raw condition.
    if (rawCondition)
        builder.addWhereAND(rawCondition->bindTo(builder));

    buildOrdering(builder);
}

void QZCatalogMediaSearcher::buildOrdering(QZSQLSELECTQueryBuilder& builder) {
    bool mlHelperOrdering = false;
    for (const auto& [key, ascending] : ordering) {
        const auto order = [&](const char* expression, const char* table, const char* column) {
            builder.addOrdering(expression, ascending);
            if (table)
                addOrderByIndexedField(table, column, ascending);
        };
        switch (key) {
        case ShownDate:
            order(kShownDate, "Media", "calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash)");
            break;
        case AutoRanking:
            order("OBJ.AutoRanking", "Media", "AutoRanking");
            break;
        case FileName:
            order("OBJ.NormalizedFileNameNoExt", "Media", "NormalizedFileNameNoExt");
            break;
        case Hash:
            order("OBJ.UniqueHash", "Media", "UniqueHash");
            break;
        case RowId:
            order("OBJ.Id", "Media", "Id");
            break;
        case AlbumOrder:
            if (!albums.empty())
                order("MAL.DisplayOrder", "MediaAlbumLink", "DisplayOrder");
            break;
        case FaceDetectionVersion:
        case FaceDetectionVersion2:
            order("MediaMLHelper.FaceDetectionVersion", nullptr, nullptr);
            mlHelperOrdering = true;
            break;
        case StarRating:
            order("OBJ.StarRating", "Media", "StarRating");
            break;
        case ImageTaggerVersion:
            order("MediaMLHelper.ImageTaggerVersion", nullptr, nullptr);
            order("MediaMLHelper.ImageTaggerVersionMinor", nullptr, nullptr);
            mlHelperOrdering = true;
            break;
        case DateRangeEnd:
            order("OBJ.DateRangeEnd", "Media", "DateRangeEnd");
            break;
        case CameraMakeOrder:
            order("CameraMake(OBJ.CameraMake)", nullptr, nullptr);
            break;
        case CameraModelOrder:
            order("CameraMake(OBJ.CameraMake), OBJ.CameraModel", nullptr, nullptr);
            break;
        case CameraOrder:
            order("CameraMake(OBJ.CameraMake), OBJ.CameraModel, OBJ.CameraSerialNumber", nullptr, nullptr);
            break;
        case LensMakeOrder:
            order("LensMake(OBJ.Lens, OBJ.CameraMake)", nullptr, nullptr);
            break;
        case LensOrder:
            order("LensMake(OBJ.Lens, OBJ.CameraMake), OBJ.Lens", nullptr, nullptr);
            break;
        case FaceCount:
            order("FaceRectangleCount", nullptr, nullptr);
            break;
        default: // 0, 8, negative and unknown keys
            break;
        }
    }

    if (faceDetectionVersion)
        builder.addJoin("INNER JOIN MediaMLHelper on MediaMLHelper.UniqueHash = MediaMLHash(OBJ.UniqueHash)");
    else if (mlHelperOrdering)
        builder.addJoin("LEFT JOIN MediaMLHelper on MediaMLHelper.UniqueHash = MediaMLHash(OBJ.UniqueHash)");
}
