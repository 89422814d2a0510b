// QZResourceReferenceBase: changing and resolving a reference.
#include "QZResourceReferenceBase.h"

#include "QZCatalog.h"
#include "QZResource.h"

QZResourceReferenceBase& QZResourceReferenceBase::operator=(const QZResourceReferenceBase& other) {
    cachedId_ = other.cachedId_;
    hash_ = other.hash_;
    kind_ = other.kind_;
    catalog_ = other.catalog_;
    return *this;
}

bool QZResourceReferenceBase::setHash(const QZHash& hash) {
    if (hash == hash_)
        return false;
    hash_ = hash;
    cachedId_ = -1;
    owner_->markFieldModified(fieldIndex_);
    return true;
}

bool QZResourceReferenceBase::setType(const QZPersistableObjectTypeEntry* kind) {
    if (kind == kind_)
        return false;
    kind_ = kind;
    return true;
}

std::shared_ptr<QZResource> QZResourceReferenceBase::getTarget() const {
    if (hash_.empty() || !catalog_)
        return nullptr;
    const QZPersistableObjectTypeEntry* kind = kind_;
    if (kind == QZResource::Type) {
        kind = catalog_->getResourceTypeByHashSlowly(hash_);
        if (kind == QZResource::Type)
            return nullptr;
    }
    return catalog_->getResourceByHash(kind, hash_);
}
