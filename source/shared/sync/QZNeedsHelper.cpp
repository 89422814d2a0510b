// QZNeedsHelper: the needs filters, folded over the device entries of one needs record.
#include "QZNeedsHelper.h"

#include "QZCatalog.h"
#include "QZPlatformBase.h"
#include "QZPreferencesContainer.h"
#include "QZSQLSELECTQueryBuilder.h"

#include <utility>

namespace {

// The device role of a vault.
constexpr long long kVaultRole = 4;

// The OR of one need-bit set over every device entry.
NeedsBits everywhere(const QZNeeds& needs, NeedsBits QZDeviceNeeds::*member) {
    NeedsBits bits;
    for (const auto& entry : needs)
        bits |= entry.second.*member;
    return bits;
}

bool hideUnparsableMedia() {
    Platform::QZPlatformBase* platform = Platform::get();
    QZPreferences::Container* prefs = platform ? platform->prefs() : nullptr;
    return prefs ? prefs->needs_HideUnparsableMedia.get() : true;
}

} // namespace

uint16_t QZNeedsHelper::deviceHasAndWants(const QZDeviceNeeds& device, NeedsBits bits, const QZNeeds& needs) {
    NeedsBits generable = NeedsBits::Thumbnail | NeedsBits::Preview;
    if (hideUnparsableMedia())
        generable &= everywhere(needs, &QZDeviceNeeds::CanGenerate);
    const NeedsBits held = everywhere(needs, &QZDeviceNeeds::Latest) | everywhere(needs, &QZDeviceNeeds::Stale);
    const NeedsBits existing = bits & (held | generable);
    const NeedsBits wanted = device.Policy | device.HardWant;
    if (bits.intersects(NeedsBits::OriginalsIgnoringXMP) && !existing.intersects(NeedsBits::OriginalsIgnoringXMP))
        return wanted.intersects(bits & NeedsBits::OriginalsAndXMP) ? kWants : 0;
    if (existing.empty())
        return 0;
    bool has = ((device.Latest | device.Stale) & existing) == existing;
    if (bits == NeedsBits::Preview)
        has = has && (device.Latest.intersects(NeedsBits::XMP) || !held.intersects(NeedsBits::XMP));
    const bool wants = existing.intersects(wanted);
    return static_cast<uint16_t>((has ? kHas : 0) | (wants ? kWants : 0));
}

QZNeedsHelper::Filter QZNeedsHelper::hasAndWants(QZDeviceId device, std::optional<bool> has,
                                                 std::optional<bool> wants) {
    return [device, has, wants](const QZNeeds& needs, uint32_t) {
        const QZDeviceNeeds* entry = needs.getDeviceNeedsOrNull(device);
        if (!entry)
            return false;
        for (NeedsBits bits : {NeedsBits::OriginalsIgnoringXMP, NeedsBits::Preview, NeedsBits::Thumbnail}) {
            const uint16_t answer = deviceHasAndWants(*entry, bits, needs);
            if ((!has || ((answer & kHas) != 0) == *has) && (!wants || ((answer & kWants) != 0) == *wants))
                return true;
        }
        return false;
    };
}

QZNeedsHelper::Filter QZNeedsHelper::hasNoOriginals() {
    return [](const QZNeeds& needs, uint32_t) {
        return !everywhere(needs, &QZDeviceNeeds::Latest).intersects(NeedsBits::OriginalsIgnoringXMP);
    };
}

QZNeedsHelper::Filter QZNeedsHelper::locallyOrGloballyUnsupported(QZDeviceId device) {
    return [device](const QZNeeds& needs, uint32_t) {
        if (needs.getDeviceNeedsOrEmpty(device).CantParse.intersects(NeedsBits::OriginalsIgnoringXMP))
            return true;
        const NeedsBits available = everywhere(needs, &QZDeviceNeeds::Latest) |
                                    everywhere(needs, &QZDeviceNeeds::Stale) |
                                    everywhere(needs, &QZDeviceNeeds::CanGenerate);
        return !available.intersects(NeedsBits::Thumbnail | NeedsBits::Preview);
    };
}

QZNeedsHelper::Filter QZNeedsHelper::unprotected(const std::shared_ptr<QZCatalog>& catalog) {
    vector_set<QZDeviceId> vaults;
    if (catalog) {
        QZSQLSELECTQueryBuilder builder("DISTINCT OBJ.DeviceId", "NetworkNode AS OBJ ", false, false);
        builder.addWhereAND("OBJ.DeviceRole = " + builder.bind(kVaultRole));
        for (long long id : catalog->searchResourcesVectorSet<long long>(
                 builder, "DISTINCT OBJ.DeviceId", "OBJ.DeviceId", pplx::cancellation_token::none()))
            vaults.emplace_from_sorted(QZDeviceId(static_cast<uint32_t>(id)));
    }
    return unprotected(std::move(vaults));
}

QZNeedsHelper::Filter QZNeedsHelper::unprotected(vector_set<QZDeviceId> vaults) {
    return [vaults = std::move(vaults)](const QZNeeds& needs, uint32_t) {
        const NeedsBits latest = everywhere(needs, &QZDeviceNeeds::Latest) & NeedsBits::OriginalsIgnoringXMP;
        if (latest.empty())
            return false;
        if (vaults.empty())
            return true;
        for (const auto& [device, entry] : needs)
            if (vaults.find(device) != vaults.end() && (entry.Latest & latest) != latest)
                return true;
        return false;
    };
}
