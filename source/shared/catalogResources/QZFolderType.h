// QZFolderType: what a folder of the library tree stands for, stored as a number in the folder record. Values of
// 19 and more may arrive from later versions and are kept as they are.
#pragma once

#include <cstdint>

enum class QZFolderType : uint32_t {
    Default = 0,         // roots created by the scripting interface
    AttachedLibrary = 1, // the library folder of an attached catalog set up on a given path
    PicturesLibrary = 2, // the library folder in the pictures directory
    PhoneImport = 3,
    PhotoLibrary = 4, // a root mirroring a platform photo library
    Pictures = 5,
    Videos = 6,
    Desktop = 7,
    MarkedLibrary = 8,  // a linked folder marked as a library folder
    DeviceSpecific = 9, // a linked folder specific to one device
    Created = 10,       // made in the folder view, by imports or the organiser
    Inbox = 11,
    LegacyImport = 12,
    FoundByPath = 13,
    LostAndFound = 14,
    Reserved15 = 15,
    Reserved16 = 16,
    OnlineImport = 17,
    SyncConflicts = 18,
};
