// QZSearchStringQueries: the media queries over needs states (lost originals, orphans, unprotected, unsupported,
// wanted, device wants), people, places, recognised text, text terms, loose terms and smart tags, and the person
// and place look-ups they share.
#include "QZSearchStringQueries.h"

#include "QZCatalog.h"
#include "QZCatalogFaceRectangleSearcher.h"
#include "QZCatalogFolderSearcher.h"
#include "QZCatalogGeneralSearcher.h"
#include "QZInstrumentationSearchParser.h"
#include "QZMediaMLHelper.h"
#include "QZNeedsHelper.h"
#include "QZNeedsUI.h"
#include "QZPersistableObjectTypes.h"
#include "QZResource.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSearchQueryHelpers.h"
#include "QZStringUtilDisplay.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {

using BindType = QZSearchBinder::BindType;
using namespace QZSearchQueryHelpers;

// Behaviour bits of the parse.
constexpr int32_t kIgnoreLooseAndUnknown = 0x1;
constexpr int32_t kIgnoreText = 0x4;
constexpr int32_t kLooseTermAsAlbumName = 0x8;
constexpr int32_t kLooseTermAsFolderName = 0x10;
constexpr int32_t kLooseTermAsFolderNameRecursive = 0x20;
constexpr int32_t kLooseTermAsPlaceName = 0x80;
constexpr int32_t kLooseTermAsOCR = 0x200;
// Kind codes of the person and place records.
constexpr QZKindCode kPersonKind = 31;
constexpr QZKindCode kPlaceKind = 26;

// A searcher of the records of one kind, optionally only those whose Source is `source`.
// integration: the person and place searchers of the catalog take its place once they exist.
class KindSearcher : public QZCatalogSearcher {
public:
    KindSearcher(QZKindCode kind, std::string source)
        : QZCatalogSearcher(&PersistableObjectTypeArray[kind], QZ_SOURCE_LOCATION), source_(std::move(source)) {}
    const QZPersistableObjectTypeEntry* getTypeBase() const override { return typeEntry; }
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override {
        if (!source_.empty())
            builder.addWhereAND("OBJ.Source = " + builder.bind(source_));
        QZCatalogSearcher::buildQuery(builder, catalog);
    }

private:
    std::string source_;
};

// A boolean needs-state term: "true" selects the needs ids, "false" excludes them, a negated term flips this.
void constrainNeedsState(QZCatalogSearchBinder& binder, const QZBindField<bool>& field,
                         const vector_set<uint32_t>& ids) {
    QZBindingModifiers modifiers = withEquals(field.modifiers());
    modifiers.Not = field.coalesce() == field.modifiers().Not;
    constrainFound(binder.needsId, ids, modifiers);
}

vector_set<uint32_t> needsIds(QZCatalog* catalog, const QZNeedsHelper::Filter& filter) {
    return catalog ? catalog->getFilteredNeedsIds(filter) : vector_set<uint32_t>();
}

// The media hashes of the machine-learning records whose recognised text matches `values`.
vector_set<QZHash> findMediaWithText(const std::vector<QZString>& values, const QZBindingModifiers& modifiers,
                                     QZCatalog* catalog) {
    QZCatalogGeneralSearcher<QZMediaMLHelper> searcher(QZ_SOURCE_LOCATION);
    auto binder = std::make_shared<QZCatalogSearchBinder>("OCR");
    binder->ocrKeywords.addWithoutConstraining(values, withoutNot(modifiers));
    binder->addFTSBindAction(QZResource::Type, binder->ocrKeywords);
    searcher.setSearchBinder(binder);
    return collect<QZHash>(searcher, catalog, "DISTINCT MLHashToMediaHash(OBJ.UniqueHash)", "OBJ.UniqueHash");
}

void ignored(const std::string& what, const QZString& value) {
    QZInstrumentation::SearchParser::Ignored(StringParam(what + " '" + value.translate() + "'"));
}

// The hashes of the folders whose normalised name matches `names`.
vector_set<QZHash> findFolders(const std::vector<QZString>& names, const QZBindingModifiers& modifiers,
                               QZCatalog* catalog) {
    QZCatalogFolderSearcher folders(QZ_SOURCE_LOCATION);
    folders.queryAllowed = true;
    auto binder = std::make_shared<QZCatalogSearchBinder>("Folders");
    const vector_set<QZString> normalized = QZSearchStringQueries::normalizeAndLowerCase(toSet(names));
    binder->normalizedName.addWithoutConstraining(toVector(normalized), modifiers);
    folders.setSearchBinder(binder);
    return collect<QZHash>(folders, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash");
}

// Pushes onto `parent` a child (`external`, And) named `alias` holding `found` in the field `member`.
template <typename T>
void pushAlternative(QZCatalogSearchBinder& parent, BindType external, const char* alias,
                     QZBindField<T> QZCatalogSearchBinderFields::*member, const vector_set<T>& found,
                     const QZBindingModifiers& modifiers) {
    QZCatalogSearchBinder* child = parent.push(external, BindType::And, alias);
    (child->*member).addWithoutConstraining(toVector(found), modifiers);
}

// A loose term: media showing a person of that name, or with the words in their keywords.
void looseTermRule(QZCatalogSearchBinder& target, const std::vector<QZString>& values, const QZBindingModifiers& name,
                   const QZBindingModifiers& equals, QZCatalog* catalog) {
    QZCatalogSearchBinder* loose = target.push(BindType::And, BindType::And, "LooseTerm");
    const vector_set<QZHash> people = QZSearchStringQueries::findMediaWithPeople(toSet(values), name, catalog);
    if (!people.empty())
        pushAlternative(*loose, BindType::Or, "LooseTerm/people", &QZCatalogSearchBinderFields::uniqueHash, people,
                        equals);
    QZCatalogSearchBinder* keywords = loose->push(BindType::Or, BindType::And, "LooseTerm/mediaKeywords");
    keywords->allKeywordColumns.addWithoutConstraining(values, name);
    keywords->addFTSBindAction(QZResource::Type, keywords->allKeywordColumns);
    // integration: smart tags: unless the preference "excludeSmartTagsFromSearch" is on, a "LooseTerm/smarttagids"
    // child with QZImageTagger::get()->getBinderFormattedTagsFromTagNames(values) in "Virtual SmartTagId".
}

// An in-term: media in a place or folder of that name. Naming none matches no media; excluded, it excludes none.
void inTermRule(QZCatalogSearchBinder& top, QZCatalogSearchBinder& target, const std::vector<QZString>& values,
                const QZBindingModifiers& name, const QZBindingModifiers& equals, bool excluded, QZCatalog* catalog) {
    QZCatalogSearchBinder* in = target.push(BindType::And, BindType::And, "InTerm");
    bool found = false;
    const vector_set<QZHash> places = QZSearchStringQueries::findPlaceHashes(toSet(values), name, catalog);
    if (!places.empty()) {
        pushAlternative(*in, BindType::Or, "InTerm/places", &QZCatalogSearchBinderFields::placeHash, places, equals);
        found = true;
    }
    const vector_set<QZHash> folders = findFolders(values, name, catalog);
    if (!folders.empty()) {
        QZCatalogSearchBinder* child = in->push(BindType::Or, BindType::And, "InTerm/folders");
        child->virtualFolderHash.addWithoutConstraining(toVector(folders), equals);
        found = true;
    }
    const vector_set<long long> albumMedia = QZSearchStringQueries::findMediaInAlbums(toSet(values), name, catalog);
    if (!albumMedia.empty()) {
        pushAlternative(*in, BindType::Or, "InTerm/albums", &QZCatalogSearchBinderFields::id, albumMedia, equals);
        found = true;
    }
    // integration: smart tags as for loose terms, in an "InTerm/smarttagids" child; they do not set found.
    if (!found && !excluded)
        top.placeHash.modifiers().ReturnNothing = true;
}

} // namespace

void QZSearchStringQueries::executeMediaQuery_Devicewants(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualDeviceWants;
    if (field.empty())
        return;
    const QZBindingModifiers modifiers = withEquals(field.modifiers());
    const std::shared_ptr<QZNeedsUI> needsUI = QZNeedsUI::get();
    for (long long device : field.values) {
        const std::vector<uint32_t> ids = needsUI->getSyncSourceNeedsIds(QZDeviceId(static_cast<uint32_t>(device)));
        constrainFound(binder.needsId, toSet(ids), modifiers);
    }
}

void QZSearchStringQueries::executeMediaQuery_Lostoriginals(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                            int32_t) {
    if (binder.virtualLostOriginals.empty())
        return;
    constrainNeedsState(binder, binder.virtualLostOriginals, needsIds(catalog, QZNeedsHelper::hasNoOriginals()));
}

void QZSearchStringQueries::executeMediaQuery_Orphan(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    if (binder.virtualOrphan.empty())
        return;
    // No device holds (latest or stale) or can generate an original or a sidecar: the low byte of the stored
    // needs folded with its fourth byte.
    const auto orphaned = [](const QZNeeds& needs, uint32_t) {
        uint64_t bits = 0;
        for (const auto& entry : needs)
            bits |= entry.second.toStoredValue();
        return ((bits | bits >> 24) & NeedsBits::OriginalsAndXMP.value()) == 0;
    };
    constrainNeedsState(binder, binder.virtualOrphan, needsIds(catalog, orphaned));
}

void QZSearchStringQueries::executeMediaQuery_Unprotected(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    if (binder.virtualUnprotected.empty())
        return;
    // The filter reads the vault devices while it is made; the catalog is only borrowed for that.
    const std::shared_ptr<QZCatalog> borrowed(std::shared_ptr<QZCatalog>(), catalog);
    constrainNeedsState(binder, binder.virtualUnprotected, needsIds(catalog, QZNeedsHelper::unprotected(borrowed)));
}

void QZSearchStringQueries::executeMediaQuery_Unsupported(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    if (binder.virtualUnsupported.empty())
        return;
    const QZDeviceId local = catalog ? catalog->getLocalDeviceId() : QZDeviceId::Empty;
    constrainNeedsState(binder, binder.virtualUnsupported,
                        needsIds(catalog, QZNeedsHelper::locallyOrGloballyUnsupported(local)));
}

void QZSearchStringQueries::executeMediaQuery_Wanted(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualWanted;
    if (field.empty())
        return;
    long long device = 0;
    for (long long value : field.values) {
        if (value != 0) {
            device = value;
            break;
        }
    }
    const QZDeviceId id(static_cast<uint32_t>(device));
    constrainFound(binder.needsId, needsIds(catalog, QZNeedsHelper::hasAndWants(id, false, true)), field.modifiers());
}

void QZSearchStringQueries::executeMediaQuery_Ocr(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualOcr;
    if (field.empty())
        return;
    constrainFound(binder.uniqueHash, findMediaWithText(field.values, field.modifiers(), catalog),
                   idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_People(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualPeople;
    if (field.empty())
        return;
    constrainFound(binder.uniqueHash, findMediaWithPeople(toSet(field.values), field.modifiers(), catalog),
                   idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_Places(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualPlaces;
    if (field.empty())
        return;
    constrainFound(binder.placeHash, findPlaceHashes(toSet(field.values), field.modifiers(), catalog),
                   idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_PlacePaths(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualPlacePath;
    if (field.empty())
        return;
    std::vector<QZPlacePath> paths;
    for (const QZString& value : field.values) {
        QZPlacePath path = QZPlacePath::fromBase64(value.translate());
        if (path == QZPlacePath())
            ignored("Invalid place path", value);
        else
            paths.push_back(std::move(path));
    }
    // Values that all fail to decode name no place: they must not select every place.
    if (paths.empty() && !field.values.empty()) {
        if (!field.modifiers().Not)
            binder.placeHash.modifiers().ReturnNothing = true;
        return;
    }
    constrainFound(binder.placeHash, findPlaceHashes(paths, field.modifiers(), catalog),
                   idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_Text(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                   int32_t behavior) {
    const auto& field = binder.virtualText;
    if ((behavior & kIgnoreText) || field.empty())
        return;
    QZBindingModifiers modifiers = field.modifiers();
    QZCatalogSearchBinder* target = &binder;
    if (modifiers.Not) {
        target = binder.push(BindType::Not, BindType::And, "Text/NOT");
        modifiers.Not = false;
    }
    const std::vector<QZString> values = field.values;
    QZCatalogSearchBinder* text = target->push(BindType::And, BindType::And, "Text");

    const vector_set<QZHash> people = findMediaWithPeople(toSet(values), modifiers, catalog);
    if (!people.empty()) {
        QZCatalogSearchBinder* child = text->push(BindType::Or, BindType::And, "Text/people");
        child->uniqueHash.addWithoutConstraining(toVector(people), withEquals(modifiers));
    }

    QZCatalogSearchBinder* keywords = text->push(BindType::Or, BindType::And, "Text/mediaKeywords");
    keywords->allKeywordColumns.addWithoutConstraining(values, modifiers);
    keywords->addFTSBindAction(QZResource::Type, keywords->allKeywordColumns);

    const vector_set<QZHash> recognised = findMediaWithText(values, modifiers, catalog);
    if (!recognised.empty()) {
        QZCatalogSearchBinder* child = text->push(BindType::Or, BindType::And, "atom_field_value->ocr");
        child->uniqueHash.addWithoutConstraining(toVector(recognised), withEquals(modifiers));
    }
}

void QZSearchStringQueries::executeMediaQuery_LooseTerms(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                         int32_t behavior) {
    if (behavior & kIgnoreLooseAndUnknown)
        return;
    // Copies: the children pushed below may not change what the later fields read.
    const QZBindField<QZString> fields[] = {binder.looseTermsIncluded, binder.looseTermsExcluded,
                                            binder.inTermsIncluded, binder.inTermsExcluded};
    for (size_t index = 0; index < 4; ++index) {
        const QZBindField<QZString>& field = fields[index];
        if (field.empty())
            continue;
        const bool excluded = index == 1 || index == 3;
        QZCatalogSearchBinder* target = excluded ? binder.push(BindType::Not, BindType::And, "LooseTerm/NOT") : &binder;
        const std::vector<QZString>& values = field.values;
        const QZBindingModifiers name = withoutNot(field.modifiers());
        const QZBindingModifiers equals = withEquals(name);
        const auto targetted = [target](const char* alias, auto member, const auto& found,
                                        const QZBindingModifiers& modifiers) {
            if (found.empty())
                target->id.modifiers().ReturnNothing = true;
            else
                pushAlternative(*target, BindType::Or, alias, member, found, modifiers);
        };
        if (behavior & kLooseTermAsAlbumName) {
            targetted("TargettedLooseTerm/albums", &QZCatalogSearchBinderFields::id,
                      QZSearchStringQueries::findMediaInAlbums(toSet(values), name, catalog), equals);
        } else if (behavior & (kLooseTermAsFolderName | kLooseTermAsFolderNameRecursive)) {
            vector_set<QZHash> folders = findFolders(values, name, catalog);
            // With the recursive bit, the folders together with their ancestors.
            if ((behavior & kLooseTermAsFolderNameRecursive) && catalog && !folders.empty()) {
                folders = catalog->getRecursiveParentFoldersOfFolders(folders);
                folders.erase(QZHash()); // the mark of a reached root, not a folder
            }
            if (folders.empty()) {
                target->id.modifiers().ReturnNothing = true;
            } else {
                QZCatalogSearchBinder* child = target->push(BindType::Or, BindType::And, "TargettedLooseTerm/folders");
                child->virtualFolderHash.addWithoutConstraining(toVector(folders), equals);
            }
        } else if (behavior & kLooseTermAsPlaceName) {
            targetted("TargettedLooseTerm/places", &QZCatalogSearchBinderFields::placeHash,
                      findPlaceHashes(toSet(values), name, catalog), equals);
        } else if (behavior & kLooseTermAsOCR) {
            targetted("TargettedLooseTerm/ocr", &QZCatalogSearchBinderFields::uniqueHash,
                      findMediaWithText(values, name, catalog), equals);
        } else if (index < 2) {
            looseTermRule(*target, values, name, equals, catalog);
        } else {
            inTermRule(binder, *target, values, name, equals, excluded, catalog);
        }
    }
}

void QZSearchStringQueries::executeMediaQuery_SmartTagId(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualSmartTagId;
    if (field.empty())
        return;
    // integration: QZImageTagger::get(); for each value getMediaIdsWithSmartTagFromLocalImageCache(model, class,
    // 0, false) of TagCategory::getModelAndClassIndexFromBinderFormattedTag(value), constraining "Id" (id
    // modifiers) and marking nothing at the first tag no medium carries.
    for (const QZString& value : field.values)
        ignored("Smart tags are not available:", value);
}

vector_set<QZHash> QZSearchStringQueries::findMediaWithPeople(const vector_set<QZString>& names,
                                                              QZBindingModifiers modifiers, QZCatalog* catalog) {
    KindSearcher persons(kPersonKind, "");
    auto binder = std::make_shared<QZCatalogSearchBinder>("People");
    const vector_set<QZString> normalized = normalizeAndLowerCase(names);
    binder->normalizedName.constrain(toVector(normalized), withoutNot(modifiers));
    persons.setSearchBinder(binder);
    const vector_set<QZHash> people = collect<QZHash>(persons, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash");
    if (people.empty())
        return {};
    QZCatalogFaceRectangleSearcher faces(QZ_SOURCE_LOCATION);
    faces.personHashes.insert(people.begin(), people.end());
    return collect<QZHash>(faces, catalog, "DISTINCT OBJ.MediaHash", "OBJ.MediaHash");
}

vector_set<QZHash> QZSearchStringQueries::findPlaceHashes(const vector_set<QZString>& names,
                                                          QZBindingModifiers modifiers, QZCatalog* catalog) {
    KindSearcher places(kPlaceKind, "PlaceV2");
    auto binder = std::make_shared<QZCatalogSearchBinder>("Places");
    const std::vector<QZString> values = toVector(names);
    const QZBindingModifiers nameModifiers = withoutNot(modifiers);
    QZCatalogSearchBinder* location = binder->push(BindType::Or, BindType::Or, "Place/Location");
    location->normalizedName.constrain(values, nameModifiers);
    location->normalizedName.modifiers().WeakLike = true;
    const std::pair<const char*, QZBindField<QZString> QZCatalogSearchBinderFields::*> parts[] = {
        {"Place/City", &QZCatalogSearchBinderFields::city},
        {"Place/County", &QZCatalogSearchBinderFields::county},
        {"Place/State", &QZCatalogSearchBinderFields::state},
        {"Place/Country", &QZCatalogSearchBinderFields::country},
    };
    for (const auto& [alias, member] : parts)
        (binder->push(BindType::Or, BindType::Or, alias)->*member).constrain(values, nameModifiers);
    places.setSearchBinder(binder);
    return collect<QZHash>(places, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash");
}

vector_set<QZHash> QZSearchStringQueries::findPlaceHashes(const std::vector<QZPlacePath>& paths, QZBindingModifiers,
                                                          QZCatalog* catalog) {
    KindSearcher places(kPlaceKind, "PlaceV2");
    auto binder = std::make_shared<QZCatalogSearchBinder>("PlacePaths");
    for (const QZPlacePath& path : paths) {
        QZCatalogSearchBinder* child = binder->push(BindType::And, BindType::And, "Place/PlacePaths");
        const std::tuple<const char*, const std::string*, QZBindField<QZString> QZCatalogSearchBinderFields::*>
            parts[] = {
                {"PlacePaths/City", &path.city, &QZCatalogSearchBinderFields::city},
                {"PlacePaths/County", &path.county, &QZCatalogSearchBinderFields::county},
                {"PlacePaths/State", &path.state, &QZCatalogSearchBinderFields::state},
                {"PlacePaths/Country", &path.country, &QZCatalogSearchBinderFields::country},
            };
        for (const auto& [alias, text, member] : parts)
            if (!text->empty())
                (child->push(BindType::And, BindType::And, alias)->*member)
                    .addWithoutConstraining({QZString(*text)}, {});
    }
    places.setSearchBinder(binder);
    return collect<QZHash>(places, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash");
}

vector_set<QZString> QZSearchStringQueries::normalizeAndLowerCase(const vector_set<QZString>& texts) {
    vector_set<QZString> normalized;
    for (const QZString& text : texts)
        normalized.emplace(QZStringUtil::normalizeAndLowerCase(text));
    return normalized;
}
