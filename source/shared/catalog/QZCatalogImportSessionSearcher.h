// QZCatalogImportSessionSearcher: the searcher of import-session records, with the base searcher's filters only.
#pragma once

#include "QZCatalogSearcher.h"
#include "QZImportSession.h"

class QZCatalogImportSessionSearcher : public QZCatalogSearcher {
public:
    explicit QZCatalogImportSessionSearcher(SourceLocation where)
        : QZCatalogSearcher(QZImportSession_Base::Type, std::move(where)) {}

    const QZPersistableObjectTypeEntry* getTypeBase() const override { return QZImportSession_Base::Type; }
};
