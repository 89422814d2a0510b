// QZCatalogImportableResourceSearcher: the import-session conditions.
#include "QZCatalogImportableResourceSearcher.h"

#include "QZSQLSELECTQueryBuilder.h"

#include <limits>

void QZCatalogImportableResourceSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!importSessionSource.empty())
        builder.addWhereAND("OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE Source = " +
                            builder.bind(importSessionSource) + ")");
    if (importDevice != QZDeviceId::Empty)
        builder.addWhereAND("OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE DeviceId = " +
                            builder.bind(importDevice) + ")");
    if (!importDateTime.empty()) {
        // The second that starts at the instant; an instant at either end of the range matches only itself.
        const int64_t start = importDateTime.time;
        constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
        constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
        const int64_t end = start == kMin || start == kMax ? start : (start > kMax - 1000 ? kMax : start + 1000);
        const std::string from = builder.bind(static_cast<long long>(start));
        builder.addWhereAND("OBJ.ImportSessionHash IN (SELECT UniqueHash FROM ImportSession WHERE StartDateTime >= " +
                            from + " AND StartDateTime <= " + builder.bind(static_cast<long long>(end)) + ")");
    }
    if (!importSessionHash.empty())
        builder.addWhereAND("OBJ.ImportSessionHash = " + builder.bind(importSessionHash));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
