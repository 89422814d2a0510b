// QZThreadType: the kind of a long-lived thread, shown in thread-tracker reports and used to number
// threads.
#pragma once

#include <cstdint>
#include <string>

// Where two names share a value, the second is the name the threading code uses for that kind of thread.
enum class QZThreadType : int32_t {
    Main = 0,
    Catalog = 1,
    CatalogServer = Catalog,
    MainWorker = 2,
    UIWorker = MainWorker,
    Batch = 3,
    HTTP = 4,
    WebService = HTTP,
    FaceReco = 5,
    ComputerVision = FaceReco,
    File = 6,
    FileSystem = File,
    Print = 7,
    Ingestor = 8,
    ImportEstimator = Ingestor,
    Export = 9,
    Location = 10,
    LocationLookup = Location,
    Image = 11,
    TextureLoader = Image,
    PreviewGeneration = 12,
    Decoder = 14,
    RawDecoder = Decoder,
    OfficeDocDecoder = 15,
    Replicator = 20,
    PeerReplicator = 21,
    PeerReplicatorWorker = PeerReplicator,
    Network = 22,
    NetworkIO = Network,
    Rendezvous = 23,
    DataRunloop = 24,
    LazyWorker = 25,
    Test = 90,
    Miscellaneous = Test,
    SingleTask = 100,
    NewThread = SingleTask,
    Other = 200,
    Unassigned = Other,
};

// The type's name ("Main", "Batch", ...); "Unknown: " and the number for a value without a name.
std::string to_string(QZThreadType type);
