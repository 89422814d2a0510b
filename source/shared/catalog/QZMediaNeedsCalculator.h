// QZMediaNeedsCalculator: recomputes the needs of one media item for the steps its selector names and hands back
// the values the media stores with them. This build computes the holdings of this device from its local files;
// every other step keeps what the media held.
#pragma once

#include "FieldMapping.h"
#include "QZNeeds.h"
#include "QZNeedsCalculatorType.h"

#include <cstdint>

class QZCatalog;
class QZMedia;

class QZMediaNeedsCalculator {
public:
    // A calculator of `type` on `catalog`; `batch` for restamps that write many media at once.
    QZMediaNeedsCalculator(QZCatalog* catalog, const QZNeedsCalculatorType& type, bool batch)
        : catalog_(catalog), type_(type), batch_(batch) {}

    // Reads the media: its stored needs (or, in initial replication mode, the needs its replication data named),
    // its local files and the values below.
    void initializeFromMedia(const QZMedia& media);
    // Computes the needs; with `store` the catalog keeps them and their id is returned, else 0.
    uint32_t calculate(bool store);
    bool isBatchMode() const { return batch_; }
    // The computed needs, moved out.
    QZNeeds detachNeeds() { return std::move(needs_); }
    const QZNeedsCalculatorType& getType() const { return type_; }
    void setType(const QZNeedsCalculatorType& type) { type_ = type; }
    // The media's needs come from another device: what the devices hold is taken as read, not recomputed.
    void setInitialReplicationMode() { initialReplication_ = true; }

    // The values handed back to the media.
    uint32_t searchAttributes = 0;
    uint32_t searchPartitions = 0;
    uint32_t softFetchPreview = 0;
    uint32_t softFetchOriginal = 0;
    int64_t autoRanking = 0;
    uint32_t autoOriginalPriority = 0;
    QZRecordBJsonWriter purgeable;
    int64_t effectiveCategories = 0;
    uint32_t mediaClassification = 0;

private:
    QZCatalog* catalog_;
    QZNeedsCalculatorType type_;
    bool batch_;
    bool initialReplication_ = false;
    QZNeeds needs_;
    NeedsBits localHeld_; // the types this device has a file of
};
