// QZServiceRegistration: the record of one service class for the service control manager: how to make the
// service, which classes start before it and whether it takes part in the automatic start.
#pragma once

#include "QZServiceIdentifier.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class QZServiceControl;

struct QZServiceRegistration {
    QZServiceClass serviceClass = 0; // 0: an empty slot
    bool singleton = true;           // one process-wide instance
    std::string name;
    bool autoStart = false; // started and stopped with the automatic services (singletons only)
    bool required = false;  // a failure ends the automatic start or stop at once
    std::set<QZServiceClass> dependsOn;
    // Exactly one of the two is set: a factory of a new service, or a getter of an interface of another
    // class's running service.
    std::function<std::unique_ptr<QZServiceControl>()> factory;
    std::function<void*()> interfaceGetter;
};
