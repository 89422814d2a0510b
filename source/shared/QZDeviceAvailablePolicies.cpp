// QZDeviceAvailablePolicies: the identifiers of the built-in device policies.
#include "QZDeviceAvailablePolicies.h"

QZDeviceAvailablePolicies::BuiltInNames QZDeviceAvailablePolicies::getBuiltInPolicyNames() {
    return {
        .Vault = "BI-Vault",
        .SpaceSaver = "BI-SpaceSaver",
        .Catalog = "BI-Catalog",
        .PhotosOnly = "BI-PhotosOnly",
        .TravelBackup = "BI-TravelBackup",
        .HighestRated = "BI-HighestRated",
        .Optimized = "BI-Optimized",
        .Custom = "BI-Custom",
        .Everything = "BI-Everything",
        .OptimizedGeneral = "BI-OptimizedGeneral",
    };
}
