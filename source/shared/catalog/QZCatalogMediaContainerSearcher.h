// QZCatalogMediaContainerSearcher: the common part of the folder, album and event searchers: name filters, the
// recursive-media and path-changed flags, and an embedded media searcher with the mode that says how its matches
// restrict the containers (read by the subclasses).
#pragma once

#include "QZCatalogMediaSearcher.h"

class QZCatalogMediaContainerSearcher : public QZCatalogImportableResourceSearcher {
public:
    // How the embedded media search restricts the containers.
    enum MediaSearcherType : int32_t {
        NoMediaSearch = 0,       // only the category container filter applies
        ContainersOfMedia = 1,   // containers of the matching media
        OrContainersOfMedia = 2, // as 1, as an alternative to the other conditions
        DirectContainers = 3,    // containers that hold matching media directly
    };

    // `type` is the container kind; the embedded media searcher gets a location of its own.
    QZCatalogMediaContainerSearcher(const QZPersistableObjectTypeEntry* type, SourceLocation where);

    // Appends the name and flag conditions that are set, then the import-session and base conditions.
    // nameContainsAny is OR-ed onto the conditions before it without parentheses: by SQL precedence the result
    // reads "earlier conditions OR (name test AND every later condition)".
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;
    // The container kind's part of the category container filter (see QZCatalogImportableResourceSearcher), run
    // with plain searchers of the kind; folders and albums widen along their parent column (ending on parent
    // cycles), events ignore `expand`.
    // A failed query changes nothing.
    void addContainerFilterHelper(QZCatalog* catalog, bool addIncluded, std::shared_ptr<QZCatalogSearchBinder> included,
                                  std::shared_ptr<QZCatalogSearchBinder> excluded, std::set<QZHash>& containers,
                                  bool expand) override;

    QZHash parentHash;
    std::string name;
    std::string nameNoCase;
    std::string nameContains;
    std::string nameContainsAny;
    MediaSearcherType mediaSearcherType = NoMediaSearch;
    QZCatalogMediaSearcher mediaSearcher;
    // Set: containers with (true) or without (false) media anywhere below them.
    std::optional<bool> recursiveChildMedia;
    std::optional<bool> fsPathChanged;
    // (sort key, ascending) requests; the keys are defined per subclass.
    std::vector<std::pair<int32_t, bool>> orderBy;
    // Working set of container hashes filled by the media-search modes and the category container filter.
    std::set<QZHash> containerHashes;

protected:
    // Mode NoMediaSearch: restricts the containers to containerHashes when the category container filter applies.
    void addCategoryContainerCondition(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog);
    // IN over containerHashes, or "1=0" when the set is empty.
    void addContainerHashesOrNone(QZSQLSELECTQueryBuilder& builder);
    // IN over containerHashes as an alternative to the conditions before it (OR, no parentheses).
    void addContainerHashesAlternative(QZSQLSELECTQueryBuilder& builder);
};
