// QZMediaNeedsCalculator: the holdings step over a media's local files.
#include "QZMediaNeedsCalculator.h"

#include "QZCatalog.h"
#include "QZMedia.h"

void QZMediaNeedsCalculator::initializeFromMedia(const QZMedia& media) {
    needs_ = catalog_->getNeedsForId(media.getNeedsId());
    localHeld_ = NeedsBits::None;
    for (const QZLocalFile* local : media.getSupportedLocalMediaFiles())
        if (!local->getDataHash().empty() || local->hasALURL())
            localHeld_ |= NeedsBits::ofType(local->getType());
    searchAttributes = media.getSearchAttributes();
    searchPartitions = media.getSearchPartitions();
    softFetchPreview = media.getSoftFetchPreview();
    softFetchOriginal = media.getSoftFetchOriginal();
    autoRanking = media.getAutoRanking();
    autoOriginalPriority = media.getAutoOriginalPriority();
    purgeable = media.getPurgeable();
    effectiveCategories = media.getEffectiveCategories();
    mediaClassification = media.getMediaClassification();
}

void QZMediaNeedsCalculator::initializeFromParts(Parts& parts) {
    needs_ = catalog_->getNeedsForId(parts.needsId);
    localHeld_ = NeedsBits::None;
    for (QZMediaFileType::Enum type : QZMediaFileType::typeList)
        if (const QZLocalFile* local = parts.localFiles.getMediaFileOrNull(type))
            if (!local->getDataHash().empty() || local->hasALURL())
                localHeld_ |= NeedsBits::ofType(local->getType());
    searchAttributes = parts.searchAttributes;
    searchPartitions = parts.searchPartitions;
    softFetchPreview = parts.softFetchPreview;
    softFetchOriginal = parts.softFetchOriginal;
    autoRanking = parts.autoRanking;
    autoOriginalPriority = parts.autoOriginalPriority;
    purgeable = std::move(parts.purgeable);
    effectiveCategories = parts.effectiveCategories;
    mediaClassification = parts.mediaClassification;
}

uint32_t QZMediaNeedsCalculator::calculate(bool store) {
    const QZDeviceId local = catalog_->getLocalDeviceId();
    const auto& devices = type_.devicesForHas();
    const bool hasStep = type_.selects(QZNeedsCalculatorValue::Has) &&
                         (devices.find(QZDeviceId::Empty) != devices.end() || devices.find(local) != devices.end());
    if (hasStep && !initialReplication_) {
        QZDeviceNeeds& mine = needs_.getOrCreateDeviceNeeds(local).first;
        // A file held now is held in its latest version; one no longer held is neither latest nor stale.
        mine.Latest = localHeld_;
        mine.Stale = NeedsBits::None;
        if (mine == QZDeviceNeeds())
            needs_.removeDeviceNeeds(local);
    }
    return store ? catalog_->storeNeeds(needs_) : 0;
}
