// Service control base: asynchronous forms of the lifecycle hooks and the service's identity.
#include "QZServiceControl.h"

pplx::task<QZServiceStartResult> QZServiceControl::asyncStart(const Params& params) {
    return pplx::task_from_result(start(params));
}

pplx::task<QZServiceStartResult> QZServiceControl::asyncStop(const Params& params) {
    return pplx::task_from_result(stop(params));
}

void QZServiceControl::initializeService(const Params& params) {
    identifier_ = params.identifier;
    initialized_ = true;
}
