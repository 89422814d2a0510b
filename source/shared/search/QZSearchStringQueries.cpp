// QZSearchStringQueries: the media dispatcher and the media field queries that need no look-up beyond a media
// search: classification, aspect, date, file kind, extension, flash, GPS, rejectable flag, album hashes,
// person hashes, file size, import-session source, match-nothing and the refused SQL term.
#include "QZSearchStringQueries.h"

#include "QZCatalog.h"
#include "QZCatalogImportSessionSearcher.h"
#include "QZCatalogMediaSearcher.h"
#include "QZInstrumentationSearchParser.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSearchQueryHelpers.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BindType = QZSearchBinder::BindType;
using Queries = QZSearchStringQueries;
using namespace QZSearchQueryHelpers;

template <typename T> bool anyTrue(const QZBindField<T>& field) {
    return field.coalesce();
}

// Two values with a lower and an upper bound.
template <typename T> bool isRange(const QZBindField<T>& field) {
    const QZBindingModifiers m = field.modifiers();
    return field.values.size() == 2 && (m.GT || m.GTE) && (m.LT || m.LTE);
}

void constrainIds(QZCatalogSearchBinder& binder, const vector_set<long long>& ids, const QZBindingModifiers& m) {
    binder.id.constrain(std::vector<long long>(ids.begin(), ids.end()), m);
}

// Classification values: the media kind in bits 24 to 27 (video, photo, screenshot, document).
struct ClassificationEntry {
    uint16_t key; // video * 8 + photo * 4 + screenshot * 2 + document
    bool usable;
    bool range;
    uint32_t low;
    uint32_t high;
};
constexpr std::array<ClassificationEntry, 16> kClassification{{
    {0, false, false, 0, 0},
    {1, true, true, 0x8000000, 0x9000000},
    {2, true, true, 0x4000000, 0x8000000},
    {3, true, true, 0x4000000, 0x9000000},
    {4, true, true, 0x2000000, 0x4000000},
    {5, true, false, 0xA000000, 0},
    {6, true, true, 0x2000000, 0x8000000},
    {7, true, true, 0x2000000, 0x9000000},
    {8, true, true, 0x1000000, 0x2000000},
    {9, true, false, 0x9000000, 0},
    {10, true, false, 0x5000000, 0},
    {11, true, false, 0xD000000, 0},
    {12, true, true, 0x1000000, 0x4000000},
    {13, true, false, 0xB000000, 0},
    {14, true, true, 0x1000000, 0x8000000},
    {15, false, false, 0, 0},
}};

// Adds `bits` as one value of "MediaClassification", to be matched with every bit.
void addClassificationBits(QZCatalogSearchBinder& binder, long long bits, bool equals) {
    QZBindingModifiers m;
    m.MustMatchAllValues = true;
    m.BitWise = true;
    m.Equals = equals;
    binder.mediaClassification.addWithoutConstraining({bits}, m);
}

} // namespace

void QZSearchStringQueries::executeMediaQueries(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior) {
    executeMediaQuery_Album(binder, catalog, behavior);
    executeMediaQuery_Albumhash(binder, catalog, behavior);
    executeMediaQuery_AspectOrientation(binder, catalog, behavior);
    executeMediaQuery_AspectRatioId(binder, catalog, behavior);
    executeMediaQuery_Categories(binder, catalog, behavior);
    executeMediaQuery_Classification(binder, catalog, behavior);
    executeMediaQuery_Date(binder, catalog, behavior);
    executeMediaQuery_DateRanges(binder, catalog, behavior);
    executeMediaQuery_Devicewants(binder, catalog, behavior);
    executeMediaQuery_DocVideoPictureScreenshot(binder, catalog, behavior);
    executeMediaQuery_Event(binder, catalog, behavior);
    executeMediaQuery_Eventflag(binder, catalog, behavior);
    executeMediaQuery_EventHash(binder, catalog, behavior);
    executeMediaQuery_Ext(binder, catalog, behavior);
    executeMediaQuery_Flash(binder, catalog, behavior);
    executeMediaQuery_Folder(binder, catalog, behavior);
    executeMediaQuery_FolderHash(binder, catalog, behavior);
    executeMediaQuery_Gpstagged(binder, catalog, behavior);
    executeMediaQuery_Importdate(binder, catalog, behavior);
    executeMediaQuery_Importdevice(binder, catalog, behavior);
    executeMediaQuery_ImportSessionSource(binder, catalog, behavior);
    executeMediaQuery_Lostoriginals(binder, catalog, behavior);
    executeMediaQuery_Ocr(binder, catalog, behavior);
    executeMediaQuery_MediaSQL(binder, catalog, behavior);
    executeMediaQuery_Orphan(binder, catalog, behavior);
    executeMediaQuery_People(binder, catalog, behavior);
    executeMediaQuery_Personhash(binder, catalog, behavior);
    executeMediaQuery_Places(binder, catalog, behavior);
    executeMediaQuery_PlacePaths(binder, catalog, behavior);
    executeMediaQuery_Size(binder, catalog, behavior);
    executeMediaQuery_Text(binder, catalog, behavior);
    executeMediaQuery_Unprotected(binder, catalog, behavior);
    executeMediaQuery_Unsupported(binder, catalog, behavior);
    executeMediaQuery_Wanted(binder, catalog, behavior);
    executeMediaQuery_RejectableFlag(binder, catalog, behavior);
    executeMediaQuery_NullReturn(binder, catalog, behavior);
    executeMediaQuery_LooseTerms(binder, catalog, behavior);
    executeMediaQuery_SmartTagId(binder, catalog, behavior);
    binder.forEachCatalogChild(
        [catalog, behavior](QZCatalogSearchBinder& child) { executeMediaQueries(child, catalog, behavior); });
}

void QZSearchStringQueries::executeMediaQueriesForDevicePolicies(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                                 int32_t behavior) {
    executeMediaQuery_Date(binder, catalog, behavior);
    executeMediaQuery_DateRanges(binder, catalog, behavior);
    binder.forEachCatalogChild([catalog, behavior](QZCatalogSearchBinder& child) {
        executeMediaQueriesForDevicePolicies(child, catalog, behavior);
    });
}

void QZSearchStringQueries::updateMediaClassification(QZCatalogSearchBinder& binder, bool video, bool photo,
                                                      bool screenshot, bool document) {
    const uint16_t key = static_cast<uint16_t>(video * 8 + photo * 4 + screenshot * 2 + document);
    const auto entry = std::lower_bound(kClassification.begin(), kClassification.end(), key,
                                        [](const ClassificationEntry& e, uint16_t k) { return e.key < k; });
    if (entry == kClassification.end() || !entry->usable)
        return;
    if (!entry->range) {
        addClassificationBits(binder, entry->low, true);
        return;
    }
    QZBindingModifiers m;
    m.MustMatchAllValues = true;
    m.GTE = true;
    m.LT = true;
    binder.mediaClassification.addWithoutConstraining({entry->low, entry->high}, m);
}

void QZSearchStringQueries::executeMediaQuery_Albumhash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualAlbumHash;
    if (field.values.empty())
        return;
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.albums.insert(field.values.begin(), field.values.end());
    constrainIds(binder, collect<long long>(searcher, catalog, "DISTINCT OBJ.Id", "OBJ.Id"), idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_AspectOrientation(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    static constexpr long long kBits[] = {0x4000, 0x2000, 0x1000, 0x400};
    long long bits = 0;
    for (long long value : binder.virtualAspectOrientation.values)
        if (value >= 1 && value <= 4)
            bits |= kBits[value - 1];
    if (bits)
        addClassificationBits(binder, bits, false);
}

void QZSearchStringQueries::executeMediaQuery_AspectRatioId(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    long long bits = 0;
    for (long long value : binder.virtualAspectRatioId.values)
        if (value >= 1 && value <= 9)
            bits |= 0x8000LL << (value - 1);
    if (bits)
        addClassificationBits(binder, bits, false);
}

void QZSearchStringQueries::executeMediaQuery_Classification(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& values = binder.virtualClassification.values;
    if (values.empty())
        return;
    if (values.size() == 1) {
        const long long value = values.front();
        if (value == 0)
            return;
        if ((value & 0xF0FFFFFFLL) == 0) {
            updateMediaClassification(binder, value & 0x1000000, value & 0x2000000, value & 0x4000000,
                                      value & 0x8000000);
            return;
        }
    }
    for (long long value : values)
        addClassificationBits(binder, value, true);
}

void QZSearchStringQueries::executeMediaQuery_Date(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualDate;
    if (field.empty())
        return;
    QZBindingModifiers m = field.modifiers();
    QZCatalogSearchBinder* target = &binder;
    if (m.Not) {
        target = binder.push(BindType::Not, BindType::And, "Date/NOT");
        m.Not = false;
    }
    const auto with = [m](const std::function<void(QZBindingModifiers&)>& change) {
        QZBindingModifiers changed = m;
        change(changed);
        return changed;
    };
    const auto& values = field.values;
    if (isRange(field)) {
        target->dateRangeStart.addWithoutConstraining({values.back().fixDecadeDate(true)},
                                                      with([](auto& x) { x.GT = x.GTE = false; }));
        target->dateRangeEnd.addWithoutConstraining({values.front().fixDecadeDate(false)},
                                                    with([](auto& x) { x.LT = x.LTE = false; }));
    } else if (values.size() == 1) {
        const QZDateTime v = field.coalesce();
        target->dateRangeStart.addWithoutConstraining({v.fixDecadeDate(true)}, with([](auto& x) { x.LTE = true; }));
        target->dateRangeEnd.addWithoutConstraining({v.fixDecadeDate(false)}, with([](auto& x) { x.GTE = true; }));
    } else if (values.size() == 2) {
        const QZDateTime& lo = values.front();
        const QZDateTime& hi = values.back();
        if (m.LT) {
            target->dateRangeStart.addWithoutConstraining({lo.fixDecadeDate(false)}, m);
        } else if (m.LTE) {
            target->dateRangeStart.addWithoutConstraining({hi.fixDecadeDate(false)}, m);
        } else if (m.GT) {
            target->dateRangeEnd.addWithoutConstraining({hi.fixDecadeDate(true)}, m);
        } else if (m.GTE) {
            target->dateRangeEnd.addWithoutConstraining({lo.fixDecadeDate(true)}, m);
        } else {
            target->dateRangeStart.addWithoutConstraining({hi.fixDecadeDate(true)}, with([](auto& x) {
                                                              x.Equals = x.GT = x.LT = x.GTE = false;
                                                              x.LTE = true;
                                                          }));
            target->dateRangeEnd.addWithoutConstraining({lo.fixDecadeDate(false)}, with([](auto& x) {
                                                            x.Equals = x.GT = x.LT = x.LTE = false;
                                                            x.GTE = true;
                                                        }));
        }
    }
}

void QZSearchStringQueries::executeMediaQuery_DocVideoPictureScreenshot(QZCatalogSearchBinder& binder, QZCatalog*,
                                                                        int32_t) {
    const QZBindField<bool>* fields[] = {&binder.virtualVideo, &binder.virtualPicture, &binder.virtualScreenshot,
                                         &binder.virtualDoc};
    bool included[4] = {}, excluded[4] = {};
    bool anySet = false, anyExcluded = false;
    for (size_t i = 0; i < 4; ++i) {
        if (fields[i]->empty())
            continue;
        anySet = true;
        included[i] = anyTrue(*fields[i]);
        excluded[i] = !included[i];
        anyExcluded = anyExcluded || excluded[i];
    }
    if (!anySet)
        return;
    updateMediaClassification(binder, included[0], included[1], included[2], included[3]);
    if (anyExcluded) {
        QZCatalogSearchBinder* child = binder.push(BindType::Not, BindType::And, "DocVideoPictureScreenshot");
        updateMediaClassification(*child, excluded[0], excluded[1], excluded[2], excluded[3]);
    }
}

void QZSearchStringQueries::executeMediaQuery_Ext(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualExt;
    if (field.empty())
        return;
    const bool negated = field.modifiers().Not;
    QZCatalogSearchBinder* child =
        binder.push(negated ? BindType::Not : binder.getInternalBindType(), BindType::Or, "Ext/NOT");
    std::vector<QZString> formats;
    for (const QZString& value : field.values)
        formats.push_back(QZString(std::string("|").append(value.translate()).append("|")));
    std::sort(formats.begin(), formats.end(), QZBindFieldLess<QZString>());
    child->formats.addWithoutConstraining(std::move(formats), {});
    child->formats.modifiers().WeakLike = true;
}

void QZSearchStringQueries::executeMediaQuery_Flash(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    auto& field = binder.flash;
    if (field.empty() || field.modifiers().MustMatchAllValues)
        return;
    if (field.values.empty()) {
        field.modifiers() = QZBindingModifiers();
        return;
    }
    long long bits = 0;
    for (long long value : field.values)
        bits |= value;
    field.clear();
    const auto pushFlash = [&binder](const char* alias, bool negated) {
        QZCatalogSearchBinder* child = binder.push(BindType::And, BindType::Or, alias);
        QZBindingModifiers m;
        m.BitWise = true;
        m.MustMatchAllValues = true;
        m.Not = negated;
        child->flash.addWithoutConstraining({1}, m);
    };
    if (bits & 0x1) {
        pushFlash("FlashFired", false);
        bits &= ~0x1LL;
    }
    if (bits & 0x100) {
        pushFlash("FlashNotFired", true);
        bits &= ~0x100LL;
    }
    if (bits) {
        QZBindingModifiers m;
        m.BitWise = true;
        field.addWithoutConstraining({bits}, m);
    }
}

void QZSearchStringQueries::executeMediaQuery_Gpstagged(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualGpsTagged;
    if (field.empty())
        return;
    QZBindingModifiers m = field.modifiers();
    m.Equals = true;
    m.Not = anyTrue(field) != field.modifiers().Not;
    QZCatalogSearchBinder* child = binder.push(binder.getInternalBindType(), BindType::And, "gpstagged");
    child->gpsLat.mergeModifiers(m);
    child->gpsLong.mergeModifiers(m);
}

void QZSearchStringQueries::executeMediaQuery_ImportSessionSource(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                                  int32_t) {
    const auto& field = binder.virtualImportSessionSource;
    if (field.empty())
        return;
    QZCatalogImportSessionSearcher searcher(QZ_SOURCE_LOCATION);
    auto sessions = std::make_shared<QZCatalogSearchBinder>("ImportSessionSource");
    QZBindingModifiers nameModifiers = field.modifiers();
    nameModifiers.Not = false;
    sessions->source.constrain(field.values, nameModifiers);
    searcher.setSearchBinderFillInplace(sessions);
    vector_set<QZHash> hashes;
    if (catalog) {
        QZSQLSELECTQueryBuilder builder("DISTINCT OBJ.UniqueHash", searcher.getTypeName(), false, false);
        searcher.buildQuery(builder, catalog);
        hashes = catalog->searchResourcesVectorSet<QZHash>(builder, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash",
                                                           pplx::cancellation_token::none());
    }
    // The column is empty for media from no session: an empty set written as "null or empty" would select
    // them, so no session found matches nothing (and, negated, excludes nothing).
    if (hashes.empty()) {
        if (!field.modifiers().Not)
            markNothing(binder.importSessionHash);
        return;
    }
    binder.importSessionHash.constrain(std::vector<QZHash>(hashes.begin(), hashes.end()),
                                       idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_MediaSQL(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualMediaSql;
    if (field.empty())
        return;
    // Search strings travel between devices (saved searches, event filters, policies): their text is never run
    // as SQL.
    for (const QZString& value : field.values)
        QZInstrumentation::SearchParser::Ignored(StringParam("Invalid value '" + value.translate() + "' specified"));
    markNothing(binder.id);
}

void QZSearchStringQueries::executeMediaQuery_Personhash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualPersonHash;
    if (field.empty())
        return;
    if (field.values.empty()) {
        markNothing(binder.id);
        return;
    }
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    bool unnamed = false;
    for (const QZHash& hash : field.values) {
        if (hash.empty())
            unnamed = true;
        else
            searcher.persons.insert(hash);
    }
    if (unnamed && searcher.persons.empty())
        searcher.withoutPeople = true;
    else if (unnamed)
        searcher.withoutPeopleUnlessPersons = true;
    constrainIds(binder, collect<long long>(searcher, catalog, "DISTINCT OBJ.Id", "OBJ.Id"), idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_Size(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualSize;
    if (field.empty())
        return;
    const QZBindingModifiers m = field.modifiers();
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    const auto firstNonZero = [&field]() -> long long {
        for (long long value : field.values)
            if (value != 0)
                return value;
        return 0;
    };
    if (isRange(field)) {
        searcher.minFileSize = field.values.front();
        searcher.maxFileSize = field.values.back();
    } else if (m.LT || m.LTE) {
        searcher.maxFileSize = firstNonZero();
    } else if (m.GT || m.GTE) {
        searcher.minFileSize = firstNonZero();
    } else {
        searcher.minFileSize = searcher.maxFileSize = firstNonZero();
    }
    constrainIds(binder, collect<long long>(searcher, catalog, "DISTINCT OBJ.Id", "OBJ.Id"), idModifiers(m));
}

void QZSearchStringQueries::executeMediaQuery_RejectableFlag(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualRejectableFlag;
    if (field.empty())
        return;
    QZCatalogSearchBinder* child = binder.push(BindType::And, BindType::Or, "RejectableFlag");
    for (long long value : field.values) {
        if (value == 1 || value == 0)
            child->isFlagged.addWithoutConstraining({value == 1}, {});
        else if (value == -1)
            child->starRating.addWithoutConstraining({-1}, {});
    }
}

void QZSearchStringQueries::executeMediaQuery_NullReturn(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualNullReturn;
    if (field.empty() || !anyTrue(field))
        return;
    binder.id.addWithoutConstraining({0}, {});
    markNothing(binder.id);
}
