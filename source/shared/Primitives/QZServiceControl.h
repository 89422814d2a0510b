// QZServiceControl: the base through which the service control manager drives a service's lifecycle.
// Every hook succeeds doing nothing; a service overrides what it needs.
#pragma once

#include "QZServiceIdentifier.h"

#include <pplx/pplxtasks.h>

class IServiceControlManager;
struct QZServiceRegistration;

class QZServiceControl {
public:
    // What the manager passes to every operation.
    struct Params {
        IServiceControlManager* manager = nullptr;
        const QZServiceRegistration* registration = nullptr;
        QZServiceIdentifier identifier; // the service's own class and key; singleton set by the manager
        QZServiceIdentifier requester;  // who asked; the empty singleton identifier in this program
    };

    QZServiceControl() = default;
    virtual ~QZServiceControl() = default;
    QZServiceControl(const QZServiceControl&) = delete;
    QZServiceControl& operator=(const QZServiceControl&) = delete;

    virtual QZServiceStartResult aboutToBeStarted(const Params&) { return 0; }
    virtual QZServiceStartResult aboutToBeStopped(const Params&) { return 0; }
    virtual QZServiceStartResult start(const Params&) { return 0; }
    virtual QZServiceStartResult stop(const Params&) { return 0; }
    // Runs start (or stop) at once on the calling thread and returns a task already complete with its result.
    virtual pplx::task<QZServiceStartResult> asyncStart(const Params& params);
    virtual pplx::task<QZServiceStartResult> asyncStop(const Params& params);

    // Takes the service's identity (class, key and singleton flag) from `params`.
    void initializeService(const Params& params);

    QZServiceClass serviceClass() const { return identifier_.serviceClass; }
    int64_t instanceKey() const { return identifier_.key; }
    bool isInitialized() const { return initialized_; }

private:
    QZServiceIdentifier identifier_{0, 0, false};
    bool initialized_ = false;
};
