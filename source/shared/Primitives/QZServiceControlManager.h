// QZServiceControlManager: the process's one service control manager. Holds the registrations of the
// process-level services by class and the singleton made for each, and starts and stops the automatic ones in
// dependency order. It takes no locks: registration and the automatic start and stop happen on one thread
// while no other thread of the program runs.
#pragma once

#include "IServiceControlManager.h"
#include "QZServiceControl.h"
#include "QZServiceRegistration.h"

#include <map>
#include <memory>
#include <vector>

class QZServiceControlManager final : public IServiceControlManager {
public:
    enum class State { NotStarted = 0, Prepared = 1, Running = 2, Stopping = 3, Failed = 4 };

    // The one manager.
    static QZServiceControlManager& instance();

    QZServiceStartResult startAutoStartSingletons() override;
    QZServiceStartResult stopAutoStartSingletons() override;
    const QZServiceRegistration* getRegistration(QZServiceClass serviceClass) override;

    // Makes and starts (aboutToBeStarted, then start) the singleton of one registered class on its own, unless it
    // is made already. A singleton started this way is left out of the automatic stop; stopSingleton ends it. Returns
    // 3 when the class has no registration, nothing is made or a phase fails, else 0.
    QZServiceStartResult startSingleton(QZServiceClass serviceClass);
    // Stops (aboutToBeStopped, then stop) and destroys the class's singleton; nothing for a class without one.
    // Returns 3 when a phase fails, else 0.
    QZServiceStartResult stopSingleton(QZServiceClass serviceClass);
    // Stores the registration under its class, replacing an earlier one and its service's record.
    void registerService(QZServiceRegistration registration);
    // The running singleton's interface of a class, or null.
    void* getInterface(QZServiceClass serviceClass) const;
    // The state of a class's singleton; NotStarted for a class without one.
    State getState(QZServiceClass serviceClass) const;

private:
    struct Instance {
        std::unique_ptr<QZServiceControl> control;
        void* interface = nullptr;
        State state = State::NotStarted;
        bool startedAlone = false; // by startSingleton: not part of the automatic stop
    };

    QZServiceControlManager() = default;

    // The registered singletons with automatic start, each after the classes it depends on (dependencies on
    // classes outside that set are ignored); classes on a cycle are left out.
    std::vector<QZServiceClass> orderedAutoStartList() const;
    // Makes the class's service when it has none yet.
    Instance& getOrConstructService(QZServiceClass serviceClass);
    QZServiceControl::Params paramsFor(QZServiceClass serviceClass);

    std::map<QZServiceClass, QZServiceRegistration> registrations_;
    std::map<QZServiceClass, Instance> singletons_;
};
