// QZAccountWideFlags: switches that hold for every device of the account, kept as bits of the flags of the
// account's cloud device record. A value may combine several bits.
#pragma once

#include <cstdint>

enum class QZAccountWideFlags : uint32_t {
    EventFolders = 0x2,              // event folders enabled
    DisableSwitchToLastImport = 0x4, // importing does not switch to the last-import view
    OfficeDocuments = 0x8,           // office documents (Word, Excel, PowerPoint) belong to the library
    ConcurrentSync = 0x40,           // devices sync concurrently
    EducationOnboardingSeen = 0x100, // the education onboarding has been seen
    DashboardTourShown = 0x200,      // the dashboard configuration tour has been shown
    GettingStartedFirstStepDone = 0x400,
    GettingStartedSecondStepDone = 0x800,
    HideGettingStarted = 0x1000, // the dashboard's getting-started panel is hidden
};
