// QZCatalogImportableResourceSearcher: the searcher base of the record kinds that come in through an import
// session (media, folders, events, albums, people, places): filters by the session that brought a record in.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"

#include <memory>
#include <set>

class QZCatalogMediaSearcher;

class QZCatalogImportableResourceSearcher : public QZCatalogSearcher {
public:
    QZCatalogImportableResourceSearcher(const QZPersistableObjectTypeEntry* type, SourceLocation where)
        : QZCatalogSearcher(type, std::move(where)) {}

    // Appends the import-session conditions of the fields that are set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // The category container filter: applies the category conditions of the container binder to `containers`
    // through addContainerFilterHelper. The containers that carry the included categories are added unless
    // `mediaSearcher` has a binder with other than category conditions; with `expand` the set is widened to the
    // containers' ancestors and descendants; the containers carrying an excluded category are removed. False,
    // leaving `containers` unchanged, without a container binder or without a category condition in it.
    bool addContainerFilter(QZCatalog* catalog, std::set<QZHash>& containers, bool expand,
                            QZCatalogMediaSearcher* mediaSearcher);
    // The kind's part of the category container filter: when `addIncluded`, inserts the records of the kind that a
    // searcher bound to `included` finds; with `expand` widens the set to the containers, their ancestors and
    // everything below them; then, when `excluded` has a category condition, removes the records a searcher bound
    // to `excluded` finds. Kinds that are no containers do nothing (this default).
    virtual void addContainerFilterHelper(QZCatalog* catalog, bool addIncluded,
                                          std::shared_ptr<QZCatalogSearchBinder> included,
                                          std::shared_ptr<QZCatalogSearchBinder> excluded, std::set<QZHash>& containers,
                                          bool expand);

    // The record's import session has this Source; empty: no filter.
    std::string importSessionSource;
    // The record's import session ran on this device; Empty: no filter.
    QZDeviceId importDevice = QZDeviceId::Empty;
    // The record's import session started within one second from this instant; empty: no filter.
    QZDateTime importDateTime;
    // The record came in through this import session; empty: no filter.
    QZHash importSessionHash;
};
