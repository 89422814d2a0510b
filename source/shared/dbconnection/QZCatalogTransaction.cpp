// QZCatalogTransaction: the upsert mutex around an immediate transaction scope.
#include "QZCatalogTransaction.h"

#include "QZCatalog.h"

QZCatalogTransaction::QZCatalogTransaction(QZCatalog* catalog)
    : lock(catalog->getUpsertMutex(), true,
           SourceLocation("source/shared/catalog/QZDBTransaction", 389, "QZCatalogTransaction")),
      transactionScope(catalog, true) {}

QZCatalogTransaction::~QZCatalogTransaction() {
    if (!discarded)
        transactionScope.complete();
}
