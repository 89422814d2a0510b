// QZCatalogMediaSearcher, second group of query steps: faces and people, the full-text and keyword sub-selects,
// places, file and folder names, root folder, GPS position and categories.
#include "QZCatalogMediaSearcher.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <algorithm>

namespace {
constexpr const char* kNoPeople = "NOT EXISTS(SELECT FACE.Id FROM FaceRectangle FACE WHERE FACE.MediaHash = "
                                  "OBJ.UniqueHash and FACE.personHash <> X'' AND FACE.personHash IS NOT NULL)";

// `text` as a LIKE pattern that matches only itself (with ESCAPE '\').
std::string likeLiteral(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}
} // namespace

void QZCatalogMediaSearcher::buildPeopleTextAndPlaces(QZSQLSELECTQueryBuilder& builder) {
    if (!anyOfPersons.empty()) {
        addIndexedField("FaceRectangle", "PersonHash", 0);
        builder.addWhereAND("OBJ.UniqueHash IN (SELECT FACE.MediaHash FROM FaceRectangle FACE WHERE " +
                            builder.bindCollection("FACE.PersonHash", true, anyOfPersons) + ")");
    }

    const auto addNoPeople = [&] {
        builder.addWhereAND(kNoPeople);
        addIndexedField("FaceRectangle", "PersonHash", 99);
        addIndexedField("FaceRectangle", "MediaHash", 99);
    };
    if (!matchAnyText && !persons.empty()) {
        builder.addWhereAND("OBJ.UniqueHash IN (SELECT FACE.MediaHash FROM FaceRectangle AS FACE WHERE " +
                            builder.bindCollection("FACE.PersonHash", true, persons) + ")");
        addIndexedField("FaceRectangle", "PersonHash", 99);
    } else if (withoutPeopleUnlessPersons) {
        addNoPeople();
    }
    if (withoutPeople)
        addNoPeople();

    if (untaggedFacesFirst) {
        const bool newestShownLast = std::any_of(ordering.begin(), ordering.end(), [](const auto& entry) {
            return entry.first == ShownDate && !entry.second;
        });
        addIndexedField("FaceRectangle", "PersonHash", 0);
        std::string select = "SELECT DISTINCT FACE.MediaHash FROM FaceRectangle FACE WHERE ignore=0 and "
                             "FACE.PersonHash = x'' and FACE.height > 0 ";
        select += newestShownLast ? "ORDER BY FACE.Id" : "ORDER BY FACE.Id DESC";
        if (untaggedFacesLimit != 0)
            select += " LIMIT " + std::to_string(untaggedFacesLimit);
        builder.addWhereAND("OBJ.UniqueHash IN ( " + select + " )");
    }

    if (untaggedFaceJoin) {
        addIndexedField("FaceRectangle", "MediaHash", 99);
        addIndexedField("FaceRectangle", "PersonHash", 99);
        builder.addJoin("inner join FaceRectangle FACE ON OBJ.UniqueHash = FACE.MediaHash");
        builder.addWhereAND("(FACE.ignore=0 and (FACE.PersonHash = x'' OR FACE.PersonHash IS NULL) and "
                            "FACE.height > 0)");
    }

    // Sub-selects of media row ids; full-text terms go to the engine bound, in its own query syntax.
    std::vector<std::string> selects;
    for (const std::string& text : keywordMatches)
        selects.push_back("SELECT rowId from MediaKeywords WHERE MediaKeywords MATCH " + builder.bind(text));
    for (const std::string& text : keywordColumnMatches)
        selects.push_back("SELECT rowId from MediaKeywords WHERE Keywords MATCH " + builder.bind(text));
    for (const std::string& text : textInPhotoMatches)
        selects.push_back("SELECT Media.Id from Media inner join MediaMLHelper on MediaMLHelper.uniqueHash = "
                          "mediaMLHash(Media.UniqueHash) WHERE MediaMLHelper.Id in (SELECT rowId from OCRKeywords "
                          "WHERE Keywords MATCH " +
                          builder.bind(text) + ")");
    if (!exactKeyword.empty()) {
        // The whole keyword list, its first, a middle or its last element; the keyword's own % and _ are literal.
        const std::string keyword = likeLiteral(exactKeyword);
        const std::string patterns[] = {keyword, keyword + ",%", "%, " + keyword + ",%", "%, " + keyword};
        std::string select = "SELECT rowId from MediaKeywords WHERE ";
        for (size_t i = 0; i < std::size(patterns); ++i)
            select += (i ? " OR " : "") + std::string("Keywords LIKE ") + builder.bind(patterns[i]) + " ESCAPE '\\'";
        selects.push_back(std::move(select));
    }
    for (const std::string& text : captionMatches)
        selects.push_back("SELECT rowId from MediaKeywords WHERE Caption MATCH " + builder.bind(text));
    for (const std::string& text : titleMatches)
        selects.push_back("SELECT rowId from MediaKeywords WHERE Title MATCH " + builder.bind(text));
    if (fileNameMatch)
        selects.push_back("SELECT rowId from MediaKeywords WHERE FileNameNoExt MATCH " + builder.bind(*fileNameMatch));

    // With matchAnyText, places, persons and text form one OR-group.
    std::string group;
    if (matchAnyText) {
        if (!places.empty()) {
            group += builder.bindCollection("OBJ.PlaceHash", true, places);
            addIndexedField("Media", "PlaceHash", 99);
        }
        if (!persons.empty()) {
            addIndexedField("FaceRectangle", "PersonHash", 0);
            group += (group.empty() ? "" : " OR ") +
                     std::string("OBJ.UniqueHash IN (SELECT FACE.MediaHash FROM FaceRectangle FACE WHERE ") +
                     builder.bindCollection("FACE.PersonHash", true, persons) + ")";
        }
    } else if (!places.empty()) {
        builder.addWhereAND(builder.bindCollection("OBJ.PlaceHash", true, places));
        addIndexedField("Media", "PlaceHash", 99);
    }

    if (!selects.empty()) {
        std::string combined;
        for (const std::string& select : selects)
            combined += (combined.empty() ? "" : (keywordsMatchAny ? " UNION ALL " : " INTERSECT ")) + select;
        std::string condition = "OBJ.Id IN  (" + combined + ")";
        if (matchAnyText)
            group += (group.empty() ? "" : " OR ") + condition;
        else
            builder.addWhereAND(condition);
    }
    if (matchAnyText && !group.empty())
        builder.addWhereAND(" ( " + group + " ) ");

    if (!sourceId.empty()) {
        builder.addWhereAND("OBJ.SourceId = " + builder.bind(sourceId));
        addIndexedField("Media", "SourceId", 99);
    }
    if (fileNameNoExt) {
        builder.addWhereAND("OBJ.FileNameNoExt = " + builder.bind(*fileNameNoExt));
        addIndexedField("Media", "FileNameNoExt", 99);
    }
    if (folderNameContains) {
        builder.addWhereAND("OBJ.ContainingFolderHash IN (SELECT UniqueHash FROM Folder WHERE Name LIKE " +
                            builder.bind("%" + *folderNameContains + "%") + ")");
        addIndexedField("Media", "ContainingFolderHash", 99);
    }
    if (noPlace) {
        builder.addWhereAND("(OBJ.PlaceHash IS NULL OR OBJ.PlaceHash=x'')");
        addIndexedField("Media", "PlaceHash", 99);
    }
    if (!rootFolder.empty()) {
        builder.addWhereAND("OBJ.RootFolderHash = " + builder.bind(rootFolder));
        addIndexedField("Media", "RootFolderHash", 50);
    }

    if (hasGps) {
        addToIndexWhereClause("Media", "(GpsLong != 0 OR GpsLat != 0)");
        builder.addWhereAND("(OBJ.GpsLong != 0 OR OBJ.GpsLat != 0)");
    } else if (noGps) {
        addToIndexWhereClause("Media", "(GpsLong == 0 AND GpsLat == 0)");
        builder.addWhereAND("(OBJ.GpsLong == 0 AND OBJ.GpsLat == 0)");
    }

    // A NaN coordinate counts as set. The media position lives in GpsLat and GpsLong.
    if (latitude != 0 && longitude != 0) {
        if (radiusKm > 0) {
            const std::string lat = builder.bind(latitude);
            const std::string lon = builder.bind(longitude);
            builder.addWhereAND("HAVERSINE(OBJ.GpsLat,OBJ.GpsLong," + lat + "," + lon +
                                ") <= " + builder.bind(static_cast<double>(radiusKm)));
        } else {
            builder.addWhereAND("OBJ.GpsLat = " + builder.bind(latitude));
            builder.addWhereAND("OBJ.GpsLong = " + builder.bind(longitude));
            addIndexedField("Media", "GpsLat", 99);
            addIndexedField("Media", "GpsLong", 99);
        }
    }

    if (requiredCategories != 0) {
        const std::string mask = std::to_string(static_cast<int64_t>(requiredCategories));
        builder.addWhereAND("(OBJ.Categories & " + mask + ") = " + mask);
    }
    if (excludedCategories != 0)
        builder.addWhereAND("(OBJ.Categories & " + std::to_string(static_cast<int64_t>(excludedCategories)) + ") = 0");
}
