// QZCatalogAccountWideFlags: the account-wide flags on the cloud device record.
#include "QZCatalogAccountWideFlags.h"

#include "QZCatalog.h"
#include "QZCatalogUpsertMutexLock.h"
#include "QZNetworkNode.h"

bool QZCatalogAccountWideFlags::getAccountWideFlag(QZCatalog& catalog, QZAccountWideFlags flag) {
    return (getAccountWideFlags(catalog) & static_cast<uint32_t>(flag)) != 0;
}

uint32_t QZCatalogAccountWideFlags::getAccountWideFlags(QZCatalog& catalog) {
    std::shared_ptr<const QZNetworkNode> cloud = catalog.getDevice(QZDeviceId::Cloud);
    return cloud ? cloud->getFlags() : 0;
}

pplx::task<void> QZCatalogAccountWideFlags::setAccountWideFlag(std::weak_ptr<QZCatalog> catalog,
                                                               QZAccountWideFlags flag, bool on) {
    return pplx::create_task([catalog = std::move(catalog), flag, on] {
        std::shared_ptr<QZCatalog> owner = catalog.lock();
        if (!owner)
            return;
        QZCatalogUpsertMutexLock lock(*owner, QZ_SOURCE_LOCATION);
        std::shared_ptr<const QZNetworkNode> cloud = owner->getDevice(QZDeviceId::Cloud);
        if (!cloud)
            return;
        std::shared_ptr<QZNetworkNode> changed = cloud->cloneNode();
        const uint32_t bits = static_cast<uint32_t>(flag);
        changed->setFlags(on ? changed->getFlags() | bits : changed->getFlags() & ~bits);
        changed->persistToDB(QZ_SOURCE_LOCATION, false, nullptr, false, QZDeviceId::Empty, false);
    });
}
