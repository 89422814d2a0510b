// QZWorkflows: the workflows a library offers. Holds the identifiers of the built-in workflows.
#pragma once

#include <string>

class QZWorkflows {
public:
    // The identifiers of the built-in workflows, one member each, in their fixed order.
    struct BuiltInNames {
        std::string AllTools;
        std::string Basic;
        std::string Organizing;
        std::string PhotoSharing;
        std::string FileManagement;
        std::string DeviceSetup;
    };

    // The built-in identifiers; built before main runs (QZStaticInitializers) and read-only afterwards.
    static const BuiltInNames BuiltIn;

    // A fresh record of the built-in identifiers.
    static BuiltInNames getBuiltInWorkflowNames();
};
