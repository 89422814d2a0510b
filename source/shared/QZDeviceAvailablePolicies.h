// QZDeviceAvailablePolicies: the device policies a library offers. Holds the identifiers of the built-in device
// policies.
#pragma once

#include <string>

class QZDeviceAvailablePolicies {
public:
    // The identifiers of the built-in device policies, one member each, in their fixed order.
    struct BuiltInNames {
        std::string Vault;
        std::string SpaceSaver;
        std::string Catalog;
        std::string PhotosOnly;
        std::string TravelBackup;
        std::string HighestRated;
        std::string Optimized;
        std::string Custom;
        std::string Everything;
        std::string OptimizedGeneral;
    };

    // The built-in identifiers; built before main runs (QZStaticInitializers) and read-only afterwards.
    static const BuiltInNames BuiltIn;

    // A fresh record of the built-in identifiers.
    static BuiltInNames getBuiltInPolicyNames();
};
