// The registered schema steps and the outcome of the last one.
#include "QZSchemaTransform.h"

#include <map>
#include <mutex>
#include <utility>

bool QZSchemaTransform::_success = true;
bool QZSchemaTransform::_aborted = false;
bool QZSchemaTransform::_needsVacuum = false;
bool QZSchemaTransform::_needsReindex = false;
bool QZSchemaTransform::_needsAnalyze = false;
bool QZSchemaTransform::_recreateIndexes = true;

namespace {
std::mutex g_stepsMutex;
std::map<uint32_t, QZSchemaTransform::Step> g_steps; // guarded by g_stepsMutex
} // namespace

void QZSchemaTransform::registerStep(uint32_t minor, Step step) {
    std::lock_guard lock(g_stepsMutex);
    if (step)
        g_steps[minor] = std::move(step);
    else
        g_steps.erase(minor);
}

void QZSchemaTransform::reset() {
    {
        std::lock_guard lock(g_stepsMutex);
        g_steps.clear();
    }
    _success = true;
    _aborted = false;
    _needsVacuum = false;
    _needsReindex = false;
    _needsAnalyze = false;
    _recreateIndexes = true;
}

bool QZSchemaTransform::transformSchema(QZCatalog& catalog, QZDBConnection& connection, int, uint32_t minor,
                                        pplx::cancellation_token token) {
    Step step;
    {
        std::lock_guard lock(g_stepsMutex);
        auto it = g_steps.find(minor);
        if (it == g_steps.end())
            return false;
        step = it->second;
    }
    _success = true;
    _aborted = false;
    step(catalog, connection, std::move(token));
    return true;
}

void QZSchemaTransform::scheduleReseasonCatalog(QZDBConnection&) {}

void QZSchemaTransform::SetStatus(QZDBError error) {
    if (error != QZDBError::NoError)
        _success = false;
}
