// Names of the thread types.
#include "QZThreadType.h"

std::string to_string(QZThreadType type) {
    switch (type) {
    case QZThreadType::Main:
        return "Main";
    case QZThreadType::Catalog:
        return "Catalog";
    case QZThreadType::MainWorker:
        return "MainWorker";
    case QZThreadType::Batch:
        return "Batch";
    case QZThreadType::HTTP:
        return "HTTP";
    case QZThreadType::FaceReco:
        return "FaceReco";
    case QZThreadType::File:
        return "File";
    case QZThreadType::Print:
        return "Print";
    case QZThreadType::Ingestor:
        return "Ingestor";
    case QZThreadType::Export:
        return "Export";
    case QZThreadType::Location:
        return "Location";
    case QZThreadType::Image:
        return "Image";
    case QZThreadType::PreviewGeneration:
        return "PreviewGeneration";
    case QZThreadType::Decoder:
        return "Decoder";
    case QZThreadType::OfficeDocDecoder:
        return "OfficeDocDecoder";
    case QZThreadType::Replicator:
        return "Replicator";
    case QZThreadType::PeerReplicator:
        return "PeerReplicator";
    case QZThreadType::Network:
        return "Network";
    case QZThreadType::Rendezvous:
        return "Rendezvous";
    case QZThreadType::DataRunloop:
        return "DataRunloop";
    case QZThreadType::LazyWorker:
        break; // has no name of its own in the reports
    case QZThreadType::Test:
        return "Test";
    case QZThreadType::SingleTask:
        return "SingleTask";
    case QZThreadType::Other:
        return "Other";
    }
    return "Unknown: " + std::to_string(static_cast<int32_t>(type));
}
