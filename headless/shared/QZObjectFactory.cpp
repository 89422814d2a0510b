// QZObjectFactory: the registry of classes by name.
#include "QZObjectFactory.h"

#include <utility>

QZObjectFactory::QZObjectFactory(const std::string& name, Creator creator) : name(name), creator(std::move(creator)) {
    std::lock_guard lock(getMutex());
    getMap()[name] = this;
}

QZObjectFactory::~QZObjectFactory() {
    std::lock_guard lock(getMutex());
    auto it = getMap().find(name);
    if (it != getMap().end() && it->second == this)
        getMap().erase(it);
}

std::shared_ptr<QZObject> QZObjectFactory::createInstance(const std::string& name) {
    if (name.empty())
        return nullptr;
    Creator creator;
    {
        std::lock_guard lock(getMutex());
        auto it = getMap().find(name);
        if (it == getMap().end())
            return nullptr;
        creator = it->second->creator;
    }
    return creator ? creator() : nullptr;
}

std::mutex& QZObjectFactory::getMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, QZObjectFactory*>& QZObjectFactory::getMap() {
    static std::map<std::string, QZObjectFactory*> map;
    return map;
}
