// QZSchemaTransform: the steps that move a catalog's schema forward one version at a time, and the outcome and
// index requests of the last steps run. Steps are registered by version; a version without a step cannot be
// upgraded.
#pragma once

#include "QZDBError.h"

#include <pplx/pplxtasks.h>

#include <cstdint>
#include <functional>

class QZCatalog;
class QZDBConnection;

class QZSchemaTransform {
public:
    // One step: moves the schema from its minor version to the next inside the caller's transaction and writes the
    // new "DBSchemaVersion". Sets _success false on failure (and _aborted when cancelled), and the requests it needs.
    using Step = std::function<void(QZCatalog& catalog, QZDBConnection& connection, pplx::cancellation_token token)>;

    // Registers (an empty step removes) the step that starts at `minor`. Call before any catalog opens.
    static void registerStep(uint32_t minor, Step step);
    // Removes every step and puts the outcome and the requests back to their start values.
    static void reset();

    // Runs the step that starts at minor version `minor`, after setting _success true and _aborted false; false
    // when no step exists for that version.
    static bool transformSchema(QZCatalog& catalog, QZDBConnection& connection, int unused, uint32_t minor,
                                pplx::cancellation_token token);
    // Schedules the recomputation of season data after a step; nothing to recompute here.
    static void scheduleReseasonCatalog(QZDBConnection& connection);
    // Records the result of the final index scripts: an error makes _success false.
    static void SetStatus(QZDBError error);

    static bool _success;
    static bool _aborted;
    static bool _needsVacuum;
    static bool _needsReindex;
    static bool _needsAnalyze;
    static bool _recreateIndexes;
};
