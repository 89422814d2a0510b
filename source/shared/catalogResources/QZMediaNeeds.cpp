// QZMedia: media-device links, the needs cache, needs recalculation and the replication data.
#include "QZMedia.h"

#include "QZBJsonCheckedIterator.h"
#include "QZCatalog.h"
#include "QZInstrumentationMedia.h"
#include "QZMDL.h"
#include "QZMediaNeedsCalculator.h"

namespace {

// Keys of the replication data.
constexpr uint16_t kReplicationData = 100;
constexpr uint16_t kReplicationNeeds = 101;
constexpr uint16_t kReplicationSearchPartitions = 102;
constexpr uint16_t kReplicationAutoRanking = 103;

} // namespace

bool QZMedia::setMDL(QZDeviceId device, NeedsBits bits) {
    QZMDL links(getMDLs().bytes());
    links.insert_or_assign(device, bits);
    QZRecordBJsonWriter writer;
    links.serializeToBJson(writer);
    return setMDLs(writer);
}

bool QZMedia::setMDL(QZDeviceId device, bool thumbnail, bool preview, bool originals) {
    NeedsBits bits;
    if (thumbnail)
        bits |= NeedsBits::Thumbnail;
    if (preview)
        bits |= NeedsBits::Preview;
    if (originals)
        bits |= NeedsBits::OriginalsAndXMP;
    return setMDL(device, bits);
}

bool QZMedia::resetMDL(QZDeviceId device) {
    QZMDL links(getMDLs().bytes());
    links.erase(device);
    QZRecordBJsonWriter writer;
    links.serializeToBJson(writer);
    return setMDLs(writer);
}

void QZMedia::applyNeeds(QZNeeds&& needs) const {
    needsCache = std::move(needs);
    localDeviceNeeds = needsCache.getDeviceNeedsOrEmpty(localDeviceId);
    needsCacheValid = true;
}

const QZNeeds& QZMedia::needs() const {
    if (!needsCacheValid)
        applyNeeds(getCatalog()->getNeedsForId(getNeedsId()));
    return needsCache;
}

QZDeviceNeeds QZMedia::myNeeds() const {
    needs();
    return localDeviceNeeds;
}

QZDeviceNeeds QZMedia::deviceNeeds(QZDeviceId device) const {
    return needs().getDeviceNeedsOrEmpty(device);
}

bool QZMedia::holdsType(QZMediaFileType::Enum type) const {
    const QZDeviceNeeds mine = myNeeds();
    return (mine.Latest | mine.Stale).intersects(NeedsBits::ofType(type));
}

bool QZMedia::recalculateNeeds(QZMediaNeedsCalculator& calculator) {
    if (temporaryHasActive) {
        applyNeeds(QZNeeds(savedNeeds));
        needsCacheValid = false;
    }
    calculator.initializeFromMedia(*this);
    const uint32_t oldId = getNeedsId();
    const uint32_t newId = calculator.calculate(true);
    bool changed = false;
    if (newId != oldId) {
        changed = setNeedsId(newId);
        if (calculator.isBatchMode())
            needsCacheValid = false;
        else
            applyNeeds(calculator.detachNeeds());
    }
    changed |= setSearchAttributes(calculator.searchAttributes);
    changed |= setSearchPartitions(calculator.searchPartitions);
    changed |= setSoftFetchPreview(calculator.softFetchPreview);
    changed |= setSoftFetchOriginal(calculator.softFetchOriginal);
    changed |= setAutoRanking(int64_t(calculator.autoRanking));
    changed |= setAutoOriginalPriority(calculator.autoOriginalPriority);
    changed |= setPurgeable(QZRecordBJsonWriter(calculator.purgeable));
    changed |= setEffectiveCategories(calculator.effectiveCategories);
    changed |= setMediaClassification(calculator.mediaClassification);
    QZInstrumentation::Media::RecalculateNeeds(static_cast<int>(calculator.getType().value()), temporaryHasActive,
                                               static_cast<int>(oldId), static_cast<int>(newId),
                                               getEffectiveCategories(), changed);
    return changed;
}

bool QZMedia::recalculateNeeds(const QZNeedsCalculatorType& type) {
    QZMediaNeedsCalculator calculator(getCatalog(), type, false);
    return recalculateNeeds(calculator);
}

void QZMedia::recalculateNeedsOnPersist() {
    markFieldModified(kFieldLocalFiles);
    recalculateAllNeeds = true;
}

bool QZMedia::recalculateTemporaryHas() {
    if (!temporaryHasActive) {
        savedNeeds = needs();
        temporaryHasActive = true;
    }
    QZMediaNeedsCalculator calculator(
        getCatalog(), QZNeedsCalculatorType::CalculateHasForDevice(getCatalog()->getLocalDeviceId()), false);
    calculator.initializeFromMedia(*this);
    calculator.calculate(false);
    applyNeeds(calculator.detachNeeds());
    return true;
}

bool QZMedia::hasViewableThumbnail() const {
    return holdsType(QZMediaFileType::Thumbnail) && !myNeeds().CantParse.intersects(NeedsBits::Thumbnail);
}

bool QZMedia::hasViewablePreview() const {
    return holdsType(QZMediaFileType::Preview) && !myNeeds().CantParse.intersects(NeedsBits::Preview);
}

void QZMedia::serializeReplicationData() {
    const QZNeeds stored = getCatalog()->getNeedsForId(getNeedsId());
    if (stored.empty())
        return;
    QZRecordBJsonWriter writer;
    writer.Type(kReplicationData, BJsonType::Object);
    writer.Type(kReplicationNeeds, BJsonType::Object);
    stored.serializeToBJson(writer);
    writer.Type(BJsonType::End);
    writer.Uint32(kReplicationSearchPartitions, getSearchPartitions());
    writer.Int64(kReplicationAutoRanking, getAutoRanking());
    writer.Type(BJsonType::End);
    setSerializedNeeds(std::move(writer));
}

bool QZMedia::deserializeReplicationData() {
    const std::span<const uint8_t> bytes = getSerializedNeeds().bytes();
    if (bytes.empty())
        return false;
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    if ((*it).type() != BJsonType::Object || (*it).key() != kReplicationData)
        return false;
    bool taken = false;
    for (++it; !it.atEnd() && !(*it).isEnd(); ++it) {
        const QZBJsonElement member = *it;
        if (member.key() == kReplicationNeeds && member.type() == BJsonType::Object) {
            const QZBJsonCheckedIterator extent = it.extent();
            QZBJsonCheckedIterator inner = it;
            ++inner;
            QZNeeds received;
            received.deserializeFromBJson(inner, extent);
            if (uint32_t id = getCatalog()->getIdForNeeds(received); id > 0) {
                setNeedsId(id);
                taken = true;
            }
            it = extent;
        } else if (member.key() == kReplicationSearchPartitions) {
            setSearchPartitions(member.asUint32());
        } else if (member.key() == kReplicationAutoRanking) {
            setAutoRanking(member.asInt64());
        } else if (member.isContainerStart()) {
            it = it.extent();
        }
        if (it.atEnd())
            break;
    }
    return taken;
}
