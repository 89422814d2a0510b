// QZSearchStringQueries: the media field queries that look up containers and their kin: albums, categories,
// date keywords, events (by name, flag and hash), folders and import sessions (by date and device).
#include "QZSearchStringQueries.h"

#include "FinalAction.h"
#include "QZCatalog.h"
#include "QZCatalogAlbumSearcher.h"
#include "QZCatalogFolderSearcher.h"
#include "QZCatalogImportSessionSearcher.h"
#include "QZCatalogMediaSearcher.h"
#include "QZDBResult.h"
#include "QZDateTimeFlex.h"
#include "QZFolder.h"
#include "QZImportSession.h"
#include "QZInstrumentationSearchParser.h"
#include "QZNetworkNode.h"
#include "QZPersistableObjectTypes.h"
#include "QZPlatformBase.h"
#include "QZPreferencesContainer.h"
#include "QZSQLSELECTQueryBuilder.h"
#include "QZSearchQueryHelpers.h"
#include "QZSearchStringParse.h"
#include "QZSearchStringParser.h"
#include "QZSearchVisitor.h"
#include "QZStringUtilDisplay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr QZKindCode kFolderKind = 1;
constexpr QZKindCode kAlbumKind = 10;

using BindType = QZSearchBinder::BindType;
using namespace QZSearchQueryHelpers;

void reportIgnored(const std::string& text) {
    QZInstrumentation::SearchParser::Ignored(StringParam(text));
}

// `roots` and every container of `kind` below them; `roots` alone without a catalog.
vector_set<QZHash> withSubtrees(QZCatalog* catalog, QZKindCode kind, const vector_set<QZHash>& roots) {
    return catalog && !roots.empty() ? catalog->getAllHashesOfContainersTree(&PersistableObjectTypeArray[kind], roots)
                                     : roots;
}

void traceFailure(const QZCatalogSearcher& searcher, QZDBError error) {
    reportIgnored(std::string("Search sub-query on ") + searcher.getTypeBase()->tableName + " failed with error " +
                  std::to_string(static_cast<int>(error)));
}

// The distinct values of `column` in the records the searcher selects, ascending. Nothing without a catalog. A
// query that cannot run, or fails part-way, is traced and gives nothing.
template <typename T>
vector_set<T> selectColumn(QZCatalogSearcher& searcher, QZCatalog* catalog, const std::string& column,
                           const std::string& orderBy) {
    if (!catalog)
        return {};
    QZSQLSELECTQueryBuilder builder(column, searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, catalog);
    // integration: catalog->optimizeIndexes(searcher) when searcher.optimizeIndexes is set
    searcher.lastQuery = builder.getDebugQuery();
    tl::expected<QZDBPooledConnection, QZDBError> connection = catalog->getDBConnection();
    if (!connection) {
        traceFailure(searcher, connection.error());
        return {};
    }
    if (!orderBy.empty())
        builder.addOrdering(orderBy, true);
    std::shared_ptr<QZDBResult> result;
    QZDBError error = connection->query(builder, result, true, searcher.cancellationToken);
    std::vector<T> values;
    while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError)
        values.push_back(result->fetchT<T>(0));
    if (error != QZDBError::NoMoreRows) {
        traceFailure(searcher, error);
        return {};
    }
    return toSet(std::move(values));
}

// A searcher over the event records, with the base searcher's filters.
// integration: QZCatalogEventSearcher (its name-contains and hash filters) replaces this
class EventRecordSearcher : public QZCatalogSearcher {
public:
    explicit EventRecordSearcher(SourceLocation where) : QZCatalogSearcher(kind(), std::move(where)) {}
    const QZPersistableObjectTypeEntry* getTypeBase() const override { return kind(); }

private:
    static const QZPersistableObjectTypeEntry* kind() { return &PersistableObjectTypeArray[15]; }
};

// What the media query of an event reads of the event: its hash, folder scope (a folder the catalog holds), date
// scope and filter.
struct EventScope {
    QZHash hash;
    std::shared_ptr<QZFolder> folder;
    QZDateTimeFlex begin;
    QZDateTimeFlex end;
    std::string filter;
};

// A scope end as the event gives it: the stored partial date, or, when no part of it is known, the exact
// date-time of its column.
QZDateTimeFlex scopeEnd(const std::string& stored, const QZDateTime& exact) {
    QZDateTimeFlex value(exact);
    value.fromStorageFormat(stored);
    return value.isFuzzyDate() && value.isAllFuzzy() ? QZDateTimeFlex(exact) : value;
}

// The scopes of the events with `hashes`, in row order.
// integration: catalog->searchResources<QZEvent>(searcher) with getScopeToFolder, getScopeBegin, getScopeEnd and
// getFilter replaces this reading of the event columns
std::vector<EventScope> loadEvents(const std::vector<QZHash>& hashes, QZCatalog* catalog) {
    std::vector<EventScope> events;
    if (!catalog || hashes.empty())
        return events;
    EventRecordSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.includedHashes.insert(hashes.begin(), hashes.end());
    QZSQLSELECTQueryBuilder builder("OBJ.UniqueHash, OBJ.SourceId, OBJ.StartDateTime, OBJ.EndDateTime, OBJ.Scope, "
                                    "OBJ.Filter",
                                    searcher.getTypeName(), false, false);
    searcher.buildQuery(builder, catalog);
    tl::expected<QZDBPooledConnection, QZDBError> connection = catalog->getDBConnection();
    if (!connection) {
        traceFailure(searcher, connection.error());
        return events;
    }
    std::shared_ptr<QZDBResult> result;
    QZDBError error = connection->query(builder, result, true, searcher.cancellationToken);
    while (error == QZDBError::NoError && (error = result->fetchNextRow()) == QZDBError::NoError) {
        EventScope event;
        event.hash = result->fetchHash(0);
        const QZHash folder = QZHash::fromHashString(result->fetchString(1), true);
        if (!folder.empty())
            event.folder = catalog->getResourceByHash<QZFolder>(folder);
        const std::string scope = result->fetchString(4);
        const size_t colon = scope.find(':');
        const bool partial = colon != std::string::npos && scope.find(':', colon + 1) == std::string::npos;
        event.begin = scopeEnd(partial ? scope.substr(0, colon) : "", result->fetchDateTime(2));
        event.end = scopeEnd(partial ? scope.substr(colon + 1) : "", result->fetchDateTime(3));
        event.filter = result->fetchString(5);
        events.push_back(std::move(event));
    }
    if (error != QZDBError::NoMoreRows) {
        traceFailure(searcher, error);
        events.clear();
    }
    return events;
}

// The events whose media are being gathered on this thread, outermost first: an event filter may name events,
// whose filters are searched in turn.
thread_local std::vector<QZHash> eventsInProgress;
constexpr size_t kMaxEventNesting = 3;

bool showFuzzyDatedItems() {
    Platform::QZPlatformBase* platform = Platform::get();
    return !platform || !platform->prefs() || platform->prefs()->showFuzzyDatedItemsInCalendarGrid.get();
}

// The media of one event: those under its folder, or those whose dates overlap its scope, narrowed by its filter.
vector_set<long long> mediaOfEvent(const EventScope& event, QZCatalog* catalog) {
    QZCatalogMediaSearcher searcher(QZ_SOURCE_LOCATION);
    if (event.folder) {
        searcher.setRecursivelyUnder(event.folder.get());
    } else {
        searcher.rangeStart = event.begin.buildRealDateTime(false);
        searcher.rangeEnd = event.end.buildRealDateTime(true);
        searcher.overlapRange = true;
        searcher.exactTimeOnly = searcher.datedOnly = !showFuzzyDatedItems();
    }
    if (!event.filter.empty()) {
        // integration: QZSearchStringEngine::parseTo(filter.get(), QZString(event.filter), 0) replaces this parse
        auto filter = std::make_shared<QZCatalogSearchBinder>("EventFilter");
        QZSearchStringParse parse(event.filter);
        try {
            if (auto* tree = dynamic_cast<QZSearchStringParser::MainQContext*>(parse.tree())) {
                QZSearchVisitor visitor(filter.get());
                visitor.visitMainQ(tree);
            }
            filter->fixParentPointersRecursive();
        } catch (const std::bad_cast&) {
            reportIgnored("Invalid search string " + event.filter);
        }
        searcher.setSearchBinder(filter);
    }
    searcher.optimizeIndexes = true;
    return selectColumn<long long>(searcher, catalog, "DISTINCT OBJ.Id", "");
}

// Dates in local time.
QZDateTime startOfDay(const QZDateTime& t) {
    return QZDateTime::fromNearest(false, t.getFullYear(), t.getMonth(), t.getDate(), -1, -1, -1, -1);
}
QZDateTime endOfDay(const QZDateTime& t) {
    return QZDateTime::fromNearest(true, t.getFullYear(), t.getMonth(), t.getDate(), -1, -1, -1, -1);
}
QZDateTime startOfMonth(const QZDateTime& t) {
    return QZDateTime::fromNearest(false, t.getFullYear(), t.getMonth(), -1, -1, -1, -1, -1);
}
QZDateTime endOfMonth(const QZDateTime& t) {
    return QZDateTime::fromNearest(true, t.getFullYear(), t.getMonth(), -1, -1, -1, -1, -1);
}
QZDateTime startOfYear(const QZDateTime& t) {
    return QZDateTime::fromNearest(false, t.getFullYear(), -1, -1, -1, -1, -1, -1);
}
QZDateTime endOfYear(const QZDateTime& t) {
    return QZDateTime::fromNearest(true, t.getFullYear(), -1, -1, -1, -1, -1, -1);
}

std::string trimmedLower(std::string text) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The device numbers of the catalog's device records, deleted devices included.
// integration: catalog->getAllDevicesIncludingDeletedUnsafe() replaces this reading of the device table
std::vector<QZDeviceId> allDevices(QZCatalog* catalog) {
    QZCatalogGeneralSearcher<QZNetworkNode> searcher(QZ_SOURCE_LOCATION);
    std::vector<QZDeviceId> devices;
    for (long long number : selectColumn<long long>(searcher, catalog, "DISTINCT OBJ.DeviceId", "OBJ.DeviceId"))
        devices.emplace_back(static_cast<uint32_t>(number));
    return devices;
}

// The hashes of the import sessions that `sessions` selects.
vector_set<QZHash> importSessions(std::shared_ptr<QZCatalogSearchBinder> sessions, QZCatalog* catalog) {
    QZCatalogImportSessionSearcher searcher(QZ_SOURCE_LOCATION);
    searcher.setSearchBinderFillInplace(std::move(sessions));
    return selectColumn<QZHash>(searcher, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash");
}

} // namespace

vector_set<long long> QZSearchStringQueries::findMediaInAlbums(const vector_set<QZString>& names,
                                                               QZBindingModifiers modifiers, QZCatalog* catalog) {
    QZCatalogAlbumSearcher albums(QZ_SOURCE_LOCATION);
    auto byName = std::make_shared<QZCatalogSearchBinder>("Album");
    byName->name.constrain(std::vector<QZString>(names.begin(), names.end()), withoutNot(modifiers));
    albums.setSearchBinderFillInplace(byName);
    const vector_set<QZHash> found = withSubtrees(
        catalog, kAlbumKind, selectColumn<QZHash>(albums, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash"));
    if (found.empty())
        return {};
    QZCatalogMediaSearcher media(QZ_SOURCE_LOCATION);
    media.albums.insert(found.begin(), found.end());
    return selectColumn<long long>(media, catalog, "DISTINCT OBJ.Id", "OBJ.Id");
}

std::optional<std::pair<QZDateTime, QZDateTime>> QZSearchStringQueries::dateRangesPeriod(const QZString& keyword,
                                                                                         const QZDateTime& now) {
    // Periods that reach back from now; an empty or out-of-range now reaches back from itself.
    const bool usable = !now.empty() && now.valid();
    const auto before = [&now, usable](int64_t milliseconds) {
        return usable ? QZDateTime::fromUnixEpochMS(now.time - milliseconds, 0) : now;
    };
    const QZDateTime today = startOfDay(now);
    QZDateTime yesterday = today;
    yesterday -= QZDateTime::kMsPerDay;
    QZDateTime lastMonth = startOfMonth(now);
    lastMonth -= 15 * QZDateTime::kMsPerDay;
    QZDateTime lastYear = startOfYear(now);
    lastYear -= 180 * QZDateTime::kMsPerDay;
    const std::pair<QZString, std::pair<QZDateTime, QZDateTime>> periods[] = {
        {QZString("Today"), {today, endOfDay(now)}},
        {QZString("Yesterday"), {startOfDay(yesterday), endOfDay(yesterday)}},
        {QZString("Last24"), {before(24 * QZDateTime::kMsPerHour), now}},
        {QZString("ThisMonth"), {startOfMonth(now), endOfMonth(now)}},
        {QZString("LastMonth"), {startOfMonth(lastMonth), endOfMonth(lastMonth)}},
        {QZString("Last7days"), {startOfDay(before(7 * QZDateTime::kMsPerDay)), now}},
        {QZString("Last30days"), {startOfDay(before(30 * QZDateTime::kMsPerDay)), now}},
        {QZString("Last90days"), {startOfDay(before(90 * QZDateTime::kMsPerDay)), now}},
        {QZString("ThisYear"), {startOfYear(now), endOfYear(now)}},
        {QZString("LastYear"), {startOfYear(lastYear), endOfYear(lastYear)}},
        {QZString("Last365"), {startOfDay(before(365 * QZDateTime::kMsPerDay)), now}},
    };
    for (const auto& [name, period] : periods)
        if (QZStringUtil::compareIgnoreCaseDualLanguage(keyword, name) == 0)
            return period;
    return std::nullopt;
}

void QZSearchStringQueries::executeMediaQuery_Album(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualAlbum;
    if (field.empty())
        return;
    vector_set<QZString> names;
    for (const QZString& value : field.values)
        names.emplace(value);
    constrainFound(binder.id, findMediaInAlbums(names, field.modifiers(), catalog), idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_Categories(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualCategories;
    if (field.empty())
        return;
    std::vector<long long> masks;
    for (const QZString& value : field.values) {
        const std::string title = value.translate();
        if (title.empty() || !catalog)
            continue;
        // integration: match every category of QZCategorySchema(catalog).getCategories(~0ULL, false) by
        // QZStringUtil::isEqualWithLikeSyntaxDualLanguage(displayName, value); until then, the exact title
        if (const int64_t mask = catalog->getCategoryBitMask(title))
            masks.push_back(mask);
    }
    QZBindingModifiers m = field.modifiers();
    m.Equals = true;
    m.BitWise = true;
    const vector_set<long long> found = toSet(std::move(masks));
    if (found.empty())
        constrainFound(binder.effectiveCategories, found, m);
    else
        binder.effectiveCategories.addWithoutConstraining(std::vector<long long>(found.begin(), found.end()), m);
}

void QZSearchStringQueries::executeMediaQuery_DateRanges(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualDateRanges;
    if (field.empty())
        return;
    const QZDateTime now = QZDateTime::localNow();
    // A word that names no period repeats the previous one; the periods asked for are covered as one span.
    std::optional<std::pair<QZDateTime, QZDateTime>> period, span;
    for (const QZString& value : field.values) {
        if (auto named = dateRangesPeriod(value, now))
            period = named;
        if (!period || period->first.empty())
            continue;
        span = span ? std::pair(std::min(span->first, period->first), std::max(span->second, period->second)) : *period;
    }
    if (!span)
        return;
    // As for a date term, a negated term is a NOT child holding the plain range.
    QZCatalogSearchBinder* target =
        field.modifiers().Not ? binder.push(BindType::Not, BindType::And, "DateRanges/NOT") : &binder;
    QZBindingModifiers atMost, atLeast;
    atMost.LTE = true;
    atLeast.GTE = true;
    target->dateRangeStart.addWithoutConstraining({span->second}, atMost);
    target->dateRangeEnd.addWithoutConstraining({span->first}, atLeast);
}

void QZSearchStringQueries::executeMediaQuery_Event(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualEvent;
    if (field.empty())
        return;
    const QZBindingModifiers m = idModifiers(field.modifiers());
    for (const QZString& value : field.values) {
        EventRecordSearcher events(QZ_SOURCE_LOCATION);
        auto byName = std::make_shared<QZCatalogSearchBinder>("Event");
        QZBindingModifiers contains;
        contains.WeakLike = true;
        byName->name.addWithoutConstraining({QZString(value.translate())}, contains);
        events.setSearchBinderFillInplace(byName);
        const vector_set<QZHash> hashes =
            selectColumn<QZHash>(events, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash");
        binder.virtualEventHash.addWithoutConstraining(std::vector<QZHash>(hashes.begin(), hashes.end()), m);
    }
}

void QZSearchStringQueries::executeMediaQuery_Eventflag(QZCatalogSearchBinder& binder, QZCatalog*, int32_t) {
    const auto& field = binder.virtualEventFlag;
    if (field.empty())
        return;
    // The flags "unknown" 3, "remember" 1 and "ignore" 2 have no media column to be compared with, so the term
    // selects no media and is reported rather than left to select every medium.
    for (const QZString& value : field.values) {
        static const std::array<std::pair<const char*, const char*>, 3> kFlags{
            {{"0", "unknown"}, {"1", "remember"}, {"2", "ignore"}}};
        const std::string text = trimmedLower(value.translate());
        const bool flag = std::any_of(kFlags.begin(), kFlags.end(), [&text](const auto& words) {
            return text == words.first || text == words.second;
        });
        reportIgnored((flag ? "Event flags are not searchable: " : "Invalid value '") + value.translate() +
                      (flag ? "" : "' specified"));
    }
    constrainFound(binder.id, vector_set<long long>(), idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_EventHash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualEventHash;
    if (field.empty())
        return;
    std::vector<long long> ids;
    for (const EventScope& event : loadEvents(field.values, catalog)) {
        if (std::find(eventsInProgress.begin(), eventsInProgress.end(), event.hash) != eventsInProgress.end() ||
            eventsInProgress.size() >= kMaxEventNesting) {
            reportIgnored("Event filter refers back to its events: " + event.hash.toString(false));
            continue;
        }
        eventsInProgress.push_back(event.hash);
        const FinalAction leave([] { eventsInProgress.pop_back(); });
        const vector_set<long long> media = mediaOfEvent(event, catalog);
        ids.insert(ids.end(), media.begin(), media.end());
    }
    constrainFound(binder.id, toSet(std::move(ids)), idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_Folder(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualFolder;
    if (field.empty())
        return;
    QZCatalogFolderSearcher folders(QZ_SOURCE_LOCATION);
    folders.queryAllowed = true;
    auto byName = std::make_shared<QZCatalogSearchBinder>("Folder");
    byName->name.constrain(field.values, withoutNot(field.modifiers()));
    folders.setSearchBinderFillInplace(byName);
    const vector_set<QZHash> found = withSubtrees(
        catalog, kFolderKind, selectColumn<QZHash>(folders, catalog, "DISTINCT OBJ.UniqueHash", "OBJ.UniqueHash"));
    constrainFound(binder.containingFolderHash, found, idModifiers(field.modifiers()));
}

void QZSearchStringQueries::executeMediaQuery_FolderHash(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                         int32_t) {
    const auto& field = binder.virtualFolderHash;
    if (field.empty())
        return;
    const vector_set<QZHash> folders = withSubtrees(catalog, kFolderKind, toSet(field.values));
    QZBindingModifiers m = field.modifiers();
    m.Equals = true;
    if (m.WildCardAll) {
        binder.containingFolderHash.constrain(std::vector<QZHash>(folders.begin(), folders.end()), m);
        return;
    }
    constrainFound(binder.containingFolderHash, folders, m);
}

void QZSearchStringQueries::executeMediaQuery_Importdate(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualImportDate;
    if (field.empty())
        return;
    QZBindingModifiers m = field.modifiers();
    auto sessions = std::make_shared<QZCatalogSearchBinder>("Importdate");
    if (field.values.size() == 1) {
        // One moment: the sessions that started within its second.
        QZDateTime start = field.coalesce();
        if (start.empty()) {
            // No moment given: the last import session that brought in media.
            const std::shared_ptr<QZImportSession> last = catalog ? catalog->getLastImportSession(false) : nullptr;
            if (!last) {
                constrainFound(binder.importSessionHash, vector_set<QZHash>(), m);
                return;
            }
            start = last->getStartDateTime();
        }
        QZDateTime end = start;
        end += QZDateTime::kMsPerSecond;
        QZBindingModifiers within = withoutNot(m);
        within.GTE = within.LTE = true;
        sessions->dateRangeStart.constrain(std::vector<QZDateTime>{start, end}, within);
    } else {
        sessions->dateRangeStart.constrain(field.values, withoutNot(m));
    }
    m.Equals = true;
    constrainFound(binder.importSessionHash, importSessions(sessions, catalog), m);
}

void QZSearchStringQueries::executeMediaQuery_Importdevice(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t) {
    const auto& field = binder.virtualImportDevice;
    if (field.empty())
        return;
    std::vector<long long> numbers;
    for (QZDeviceId device : allDevices(catalog)) {
        bool named = field.modifiers().WildCardAll && device != QZDeviceId::Empty;
        for (const QZString& value : field.values) {
            if (named)
                break;
            named = QZStringUtil::compareIgnoreCase(catalog->getDeviceOrDeletedDisplayName(device, 0), value) == 0 ||
                    value.translate() == device.toString();
        }
        if (named)
            numbers.push_back(static_cast<uint32_t>(device));
    }
    const QZBindingModifiers m = idModifiers(field.modifiers());
    if (numbers.empty()) {
        constrainFound(binder.importSessionHash, vector_set<QZHash>(), m);
        return;
    }
    auto sessions = std::make_shared<QZCatalogSearchBinder>("Importdevice");
    sessions->deviceId.constrain(std::move(numbers), withoutNot(m));
    constrainFound(binder.importSessionHash, importSessions(sessions, catalog), m);
}
