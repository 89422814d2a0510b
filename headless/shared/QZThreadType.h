// QZThreadType: the kind of a long-lived thread, shown in thread-tracker reports and used to number
// threads.
#pragma once

#include <cstdint>
#include <string>

enum class QZThreadType : int32_t {
    Main = 0,
    Catalog = 1,
    MainWorker = 2,
    Batch = 3,
    HTTP = 4,
    FaceReco = 5,
    File = 6,
    Print = 7,
    Ingestor = 8,
    Export = 9,
    Location = 10,
    Image = 11,
    PreviewGeneration = 12,
    Decoder = 14,
    OfficeDocDecoder = 15,
    Replicator = 20,
    PeerReplicator = 21,
    Network = 22,
    Rendezvous = 23,
    DataRunloop = 24,
    Test = 90,
    SingleTask = 100,
    Other = 200,
};

// The type's name ("Main", "Batch", ...); "Unknown: " and the number for a value without a name.
std::string to_string(QZThreadType type);
