// QZMediaMLHelper: restamps and full-text upkeep of the machine-learning companion.
#include "QZMediaMLHelper.h"

#include "QZCatalog.h"

bool QZMediaMLHelper::setImageTaggerVersion(const std::pair<int, int>& version) {
    const bool major = setImageTaggerVersion(static_cast<uint32_t>(version.first));
    const bool minor = setImageTaggerVersionMinor(static_cast<uint32_t>(version.second));
    return major || minor;
}

void QZMediaMLHelper::calculateHash() {
    if (getUniqueHash().empty())
        QZResource::calculateHash();
}

QZDBError QZMediaMLHelper::preUpsert(const QZUpsertData&) {
    if (isFieldModified(kFieldFaceDetectionVersion))
        getCatalog()->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, getBucket(),
                                                      QZNeedsCalculatorType::FaceDetection());
    if (isFieldModified(kFieldImageTaggerVersion) || isFieldModified(kFieldImageTaggerVersionMinor))
        getCatalog()->queueBucketRestampAtEndOfCommit(QZ_SOURCE_LOCATION, getBucket(),
                                                      QZNeedsCalculatorType::ImageTagged());
    return QZDBError::NoError;
}

QZDBError QZMediaMLHelper::postUpsert(const QZUpsertData& data) const {
    QZCatalog* catalog = getCatalog();
    if (catalog->isAttachedCatalog())
        return QZDBError::NoError;
    if (isFieldModified(kFieldOcrKeywords))
        catalog->updateOCRKeywords(data.isNew, this);
    if (isFieldModified(kFieldImageTaggerKeywords))
        catalog->updateImageTaggerKeywords(data.isNew, this);
    return QZDBError::NoError;
}

QZDBError QZMediaMLHelper::wasJustDeleted(const QZUpsertData&) const {
    QZCatalog* catalog = getCatalog();
    if (catalog->isAttachedCatalog())
        return QZDBError::NoError;
    if (QZDBError error = catalog->clearOCRKeywords(this); error != QZDBError::NoError)
        return error;
    return catalog->clearImageTaggerKeywords(this);
}
