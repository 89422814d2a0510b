// QZWorkflows: the identifiers of the built-in workflows.
#include "QZWorkflows.h"

QZWorkflows::BuiltInNames QZWorkflows::getBuiltInWorkflowNames() {
    return {
        .AllTools = "BI-AllTools",
        .Basic = "BI-Basic",
        .Organizing = "BI-Organizing",
        .PhotoSharing = "BI-PhotoSharing",
        .FileManagement = "BI-FileManagement",
        .DeviceSetup = "BI-DeviceSetup",
    };
}
