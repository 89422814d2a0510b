// QZSCM: the facade of the service control manager that the rest of the program uses to register the
// process-level services and to reach the running ones.
#pragma once

#include "IServiceControlManager.h"
#include "QZServiceClassOf.h"
#include "QZServiceControl.h"
#include "QZServiceRegistration.h"

#include <memory>
#include <string>
#include <utility>

class QZSCM {
public:
    // Stores a copy of the registration under its class, replacing an earlier one. Call before the
    // automatic start, on one thread.
    static void Register(const QZServiceRegistration& registration);

    // Registers `Service` as an automatically started, not required singleton named `name`, depending on the
    // class of `DependsOn`, made by `new Service()`.
    template <class Service, class DependsOn> static void RegisterSimple(std::string name) {
        QZServiceRegistration registration;
        registration.serviceClass = QZServiceClassOf<Service>::value;
        registration.singleton = true;
        registration.name = std::move(name);
        registration.autoStart = true;
        registration.required = false;
        registration.dependsOn = {QZServiceClassOf<DependsOn>::value};
        registration.factory = [] { return std::unique_ptr<QZServiceControl>(new Service()); };
        Register(registration);
    }

    // The running singleton of a class (the service object, or the interface its getter returned); null while
    // the class's service is not made. The class is not checked: callers cast to the class's known type.
    static void* GetInterfaceByClassUnchecked(QZServiceClass serviceClass);
    // The manager, which starts and stops the automatic services.
    static IServiceControlManager* GetSCM();
};
