// QZMediaNeedsCalculator: recomputes the needs of one media item for the steps its selector names and hands back
// the values the media stores with them. This build computes the holdings of this device from its local files;
// every other step keeps what the media held.
#pragma once

#include "FieldMapping.h"
#include "QZDateRange.h"
#include "QZFiles.h"
#include "QZHash.h"
#include "QZLocalFiles.h"
#include "QZNeeds.h"
#include "QZNeedsCalculatorType.h"
#include "QZString.h"

#include <cstdint>
#include <set>
#include <string>

class QZCatalog;
class QZMedia;

class QZMediaNeedsCalculator {
public:
    // One medium's inputs as a restamp reads them from its row; the stamped values are the stored ones.
    struct Parts {
        QZDateRange dateRange;
        uint32_t needsId = 0;
        uint32_t softFetchPreview = 0;
        uint32_t softFetchOriginal = 0;
        int64_t autoRanking = 0;
        uint32_t autoOriginalPriority = 0;
        uint32_t searchAttributes = 0;
        uint32_t searchPartitions = 0;
        float cropZoomFactor = 0;
        uint32_t starRating = 0;
        uint32_t faceDetectionVersion = 0;
        uint32_t ocrDetectionVersion = 0;
        uint32_t imageTaggerVersion = 0;
        uint32_t imageTaggerVersionMinor = 0;
        bool isEdited = false;
        bool containedInAlbum = false;
        uint32_t editingMaster = 0;
        QZHash uniqueHash;
        QZFiles files;
        QZLocalFiles localFiles;
        QZHash containingFolder;
        std::string label;
        std::set<std::string> keywords;
        std::string cameraMake;
        std::string cameraModel;
        std::string lens;
        bool isFlagged = false;
        uint32_t faceRectangleCount = 0;
        uint32_t peopleCount = 0;
        QZRecordBJsonWriter purgeable;
        QZRecordBJsonWriter mdls;
        int64_t categories = 0;
        int64_t effectiveCategories = 0;
        uint32_t importDevice = 0;
        QZRecordBJsonWriter bundleManifest;
        uint32_t mediaClassification = 0;
        double shutterSpeed = 0;
        QZString fileNameNoExt;
        uint32_t orientation = 0;
    };

    // A calculator of `type` on `catalog`; `batch` for restamps that write many media at once.
    QZMediaNeedsCalculator(QZCatalog* catalog, const QZNeedsCalculatorType& type, bool batch)
        : catalog_(catalog), type_(type), batch_(batch) {}
    virtual ~QZMediaNeedsCalculator() = default;

    // Reads the media: its stored needs (or, in initial replication mode, the needs its replication data named),
    // its local files and the values below.
    void initializeFromMedia(const QZMedia& media);
    // Reads one medium from its row's values (`parts` is consumed): its stored needs, its local files and the
    // stored values below.
    virtual void initializeFromParts(Parts& parts);
    // Takes the folder and folder-link data of the catalog's open transaction; this build reads none.
    virtual void reloadTransactionBasedCache(QZCatalog* catalog) { static_cast<void>(catalog); }
    // Computes the needs; with `store` the catalog keeps them and their id is returned, else 0.
    virtual uint32_t calculate(bool store);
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

    // Written by the restamp only: the columns changed in the current batch (QZCatalog::StampedColumn bits), and
    // whether bit 0 of some medium's search attributes changed during the run.
    uint16_t changedColumns = 0;
    bool searchBit0Changed = false;

private:
    QZCatalog* catalog_;
    QZNeedsCalculatorType type_;
    bool batch_;
    bool initialReplication_ = false;
    QZNeeds needs_;
    NeedsBits localHeld_; // the types this device has a file of
};
