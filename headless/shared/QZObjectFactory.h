// QZObjectFactory: makes objects by registered class name, so that stored work can be turned back into objects.
// Each registered class has one global factory object; the process-wide registry maps names to them.
#pragma once

#include "QZObject.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class QZObjectFactory {
public:
    using Creator = std::function<std::shared_ptr<QZObject>()>;

    // Registers this factory under `name`, replacing an earlier factory of that name.
    QZObjectFactory(const std::string& name, Creator creator);
    // Removes the registration of `name` while it is still this factory's.
    ~QZObjectFactory();
    QZObjectFactory(const QZObjectFactory&) = delete;
    QZObjectFactory& operator=(const QZObjectFactory&) = delete;

    // A new instance of the class registered as `name`; empty for an empty or unregistered name or a factory
    // without creator.
    static std::shared_ptr<QZObject> createInstance(const std::string& name);
    // The same, cast to T; empty when the instance is no T.
    template <class T> static std::shared_ptr<T> createInstance(const std::string& name) {
        return std::dynamic_pointer_cast<T>(createInstance(name));
    }

    // The registry's mutex and map, made on first use.
    static std::mutex& getMutex();
    static std::map<std::string, QZObjectFactory*>& getMap();

    std::string name;
    Creator creator;
};
