// QZCatalogFaceRectangleSearcher: the face conditions.
#include "QZCatalogFaceRectangleSearcher.h"

#include "QZPersistableObjectTypes.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <string>

namespace {
constexpr QZKindCode kFaceRectangleKind = 19;
} // namespace

QZCatalogFaceRectangleSearcher::QZCatalogFaceRectangleSearcher(SourceLocation where)
    : QZCatalogSearcher(&PersistableObjectTypeArray[kFaceRectangleKind], std::move(where)) {}

const QZPersistableObjectTypeEntry* QZCatalogFaceRectangleSearcher::getTypeBase() const {
    return &PersistableObjectTypeArray[kFaceRectangleKind];
}

void QZCatalogFaceRectangleSearcher::buildQuery(QZSQLSELECTQueryBuilder& builder, QZCatalog* catalog) {
    if (!personHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.PersonHash", true, personHashes));
    if (!mediaHashes.empty())
        builder.addWhereAND(builder.bindCollection("OBJ.MediaHash", true, mediaHashes));
    if (tagged)
        builder.addWhereAND("(OBJ.PersonHash != X'' AND OBJ.PersonHash IS NOT NULL)");
    if (untagged)
        builder.addWhereAND("(OBJ.PersonHash = X'' OR OBJ.PersonHash IS NULL)");
    if (hasDescriptor)
        builder.addWhereAND("(OBJ.Descriptor != X'' AND OBJ.Descriptor IS NOT NULL)");
    if (noDescriptor)
        builder.addWhereAND("(OBJ.Descriptor = X'' OR OBJ.Descriptor IS NULL)");
    if (minConfidence > 0)
        builder.addWhereAND("OBJ.Confidence >= " + builder.bind(double(minConfidence)));
    if (maxConfidence < std::numeric_limits<float>::max())
        builder.addWhereAND("OBJ.Confidence <= " + builder.bind(double(maxConfidence)));
    if (hideIgnored && hideIgnoredOther)
        builder.addWhereAND("OBJ.Ignore = 0");
    else if (hideIgnored)
        builder.addWhereAND("OBJ.Ignore <> 1");
    else if (hideIgnoredOther)
        builder.addWhereAND("OBJ.Ignore <> 2");
    if (noRectangle)
        for (const char* condition : {"OBJ.TopLeftX == 0", "OBJ.TopLeftY == 0", "OBJ.Width == 0", "OBJ.Height == 0"})
            builder.addWhereAND(condition);
    if (sourceId != -1)
        builder.addWhereAND("OBJ.SourceId == " + std::to_string(sourceId));
    QZCatalogSearcher::buildQuery(builder, catalog);
}
