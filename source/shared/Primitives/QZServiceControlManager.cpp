// Service control manager: registration, dependency order, and the two-phase automatic start and stop.
#include "QZServiceControlManager.h"

#include <algorithm>
#include <set>

namespace {
constexpr QZServiceStartResult kFailure = 3;
}

QZServiceControlManager& QZServiceControlManager::instance() {
    static QZServiceControlManager manager;
    return manager;
}

void QZServiceControlManager::registerService(QZServiceRegistration registration) {
    QZServiceClass serviceClass = registration.serviceClass;
    singletons_.erase(serviceClass);
    registrations_[serviceClass] = std::move(registration);
}

const QZServiceRegistration* QZServiceControlManager::getRegistration(QZServiceClass serviceClass) {
    auto it = registrations_.find(serviceClass);
    return it == registrations_.end() ? nullptr : &it->second;
}

void* QZServiceControlManager::getInterface(QZServiceClass serviceClass) const {
    auto it = singletons_.find(serviceClass);
    return it == singletons_.end() ? nullptr : it->second.interface;
}

QZServiceControlManager::State QZServiceControlManager::getState(QZServiceClass serviceClass) const {
    auto it = singletons_.find(serviceClass);
    return it == singletons_.end() ? State::NotStarted : it->second.state;
}

std::vector<QZServiceClass> QZServiceControlManager::orderedAutoStartList() const {
    std::set<QZServiceClass> candidates;
    for (const auto& [serviceClass, registration] : registrations_)
        if (serviceClass != 0 && registration.singleton && registration.autoStart)
            candidates.insert(serviceClass);
    std::vector<QZServiceClass> order;
    std::set<QZServiceClass> taken;
    // Passes in class order; each takes every class whose dependencies inside the set are all taken.
    while (taken.size() < candidates.size()) {
        std::vector<QZServiceClass> pass;
        for (QZServiceClass serviceClass : candidates) {
            if (taken.count(serviceClass))
                continue;
            const std::set<QZServiceClass>& dependsOn = registrations_.at(serviceClass).dependsOn;
            if (std::all_of(dependsOn.begin(), dependsOn.end(),
                            [&](QZServiceClass d) { return !candidates.count(d) || taken.count(d); }))
                pass.push_back(serviceClass);
        }
        if (pass.empty())
            break; // the rest waits on a cycle
        for (QZServiceClass serviceClass : pass) {
            taken.insert(serviceClass);
            order.push_back(serviceClass);
        }
    }
    return order;
}

QZServiceControl::Params QZServiceControlManager::paramsFor(QZServiceClass serviceClass) {
    QZServiceControl::Params params;
    params.manager = this;
    params.registration = &registrations_.at(serviceClass);
    params.identifier = {serviceClass, 0, true};
    params.requester = {0, 0, true};
    return params;
}

QZServiceControlManager::Instance& QZServiceControlManager::getOrConstructService(QZServiceClass serviceClass) {
    Instance& record = singletons_[serviceClass];
    if (record.control)
        return record;
    const QZServiceRegistration& registration = registrations_.at(serviceClass);
    if (registration.factory) {
        record.control = registration.factory();
        record.interface = record.control.get();
        if (record.control)
            record.control->initializeService(paramsFor(serviceClass));
    } else {
        record.control = std::make_unique<QZServiceControl>();
        record.interface = registration.interfaceGetter ? registration.interfaceGetter() : nullptr;
    }
    return record;
}

QZServiceStartResult QZServiceControlManager::startAutoStartSingletons() {
    const std::vector<QZServiceClass> order = orderedAutoStartList();
    for (QZServiceClass serviceClass : order) {
        if (getState(serviceClass) != State::NotStarted)
            continue;
        Instance& record = getOrConstructService(serviceClass);
        bool failed = !record.control || record.control->aboutToBeStarted(paramsFor(serviceClass)) == kFailure;
        record.state = failed ? State::Failed : State::Prepared;
        if (failed && registrations_.at(serviceClass).required)
            return kFailure;
    }
    for (QZServiceClass serviceClass : order) {
        Instance& record = singletons_[serviceClass];
        if (record.state != State::Prepared)
            continue;
        bool failed = record.control->start(paramsFor(serviceClass)) == kFailure;
        record.state = failed ? State::Failed : State::Running;
        if (failed && registrations_.at(serviceClass).required)
            return kFailure;
    }
    return 0;
}

QZServiceStartResult QZServiceControlManager::stopAutoStartSingletons() {
    std::vector<QZServiceClass> order = orderedAutoStartList();
    std::reverse(order.begin(), order.end());
    // Only the services this run prepares are stopped: one stopped earlier keeps its state but has no object.
    std::vector<QZServiceClass> stopping;
    for (QZServiceClass serviceClass : order) {
        auto it = singletons_.find(serviceClass);
        if (it == singletons_.end() || it->second.state != State::Running || it->second.startedAlone)
            continue;
        bool failed = it->second.control->aboutToBeStopped(paramsFor(serviceClass)) == kFailure;
        it->second.state = failed ? State::Failed : State::Stopping;
        if (failed && registrations_.at(serviceClass).required)
            return kFailure;
        if (!failed)
            stopping.push_back(serviceClass);
    }
    for (QZServiceClass serviceClass : stopping) {
        Instance& record = singletons_[serviceClass];
        bool failed = record.control->stop(paramsFor(serviceClass)) == kFailure;
        record.control.reset();
        record.interface = nullptr;
        if (failed) {
            record.state = State::Failed;
            if (registrations_.at(serviceClass).required)
                return kFailure;
        }
    }
    return 0;
}

QZServiceStartResult QZServiceControlManager::startSingleton(QZServiceClass serviceClass) {
    if (!getRegistration(serviceClass))
        return kFailure;
    if (auto it = singletons_.find(serviceClass); it != singletons_.end() && it->second.control)
        return 0;
    singletons_.erase(serviceClass);
    Instance& record = getOrConstructService(serviceClass);
    record.startedAlone = true;
    bool failed = !record.control || record.control->aboutToBeStarted(paramsFor(serviceClass)) == kFailure ||
                  record.control->start(paramsFor(serviceClass)) == kFailure;
    record.state = failed ? State::Failed : State::Running;
    return failed ? kFailure : 0;
}

QZServiceStartResult QZServiceControlManager::stopSingleton(QZServiceClass serviceClass) {
    auto it = singletons_.find(serviceClass);
    if (it == singletons_.end() || !it->second.control)
        return 0;
    bool failed = it->second.control->aboutToBeStopped(paramsFor(serviceClass)) == kFailure;
    failed = it->second.control->stop(paramsFor(serviceClass)) == kFailure || failed;
    singletons_.erase(it);
    return failed ? kFailure : 0;
}
