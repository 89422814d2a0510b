// QZCatalogImportableResourceSearcher: the searcher base of the record kinds that come in through an import
// session (media, folders, events, albums, people, places): filters by the session that brought a record in.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZDateTime.h"
#include "QZDeviceId.h"

class QZCatalogImportableResourceSearcher : public QZCatalogSearcher {
public:
    QZCatalogImportableResourceSearcher(const QZPersistableObjectTypeEntry* type, SourceLocation where)
        : QZCatalogSearcher(type, std::move(where)) {}

    // Appends the import-session conditions of the fields that are set, then the base conditions.
    void buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) override;

    // The record's import session has this Source; empty: no filter.
    std::string importSessionSource;
    // The record's import session ran on this device; Empty: no filter.
    QZDeviceId importDevice = QZDeviceId::Empty;
    // The record's import session started within one second from this instant; empty: no filter.
    QZDateTime importDateTime;
    // The record came in through this import session; empty: no filter.
    QZHash importSessionHash;
};
