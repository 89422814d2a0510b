// The built-in identifier tables of quick collections, device policies, spaces and workflows. Defined together in
// this one unit so that they are built in this order before main runs, and destroyed in the reverse order at exit.
#include "QZDeviceAvailablePolicies.h"
#include "QZQuickCollections.h"
#include "QZWorkflows.h"
#include "QZWorkspaces.h"

const QZQuickCollections::BuiltInNames QZQuickCollections::BuiltIn = QZQuickCollections::getBuiltInCollectionNames();
const QZDeviceAvailablePolicies::BuiltInNames QZDeviceAvailablePolicies::BuiltIn =
    QZDeviceAvailablePolicies::getBuiltInPolicyNames();
const QZWorkspaces::BuiltInNames QZWorkspaces::BuiltIn = QZWorkspaces::getBuiltInWorkspaceNames();
const QZWorkflows::BuiltInNames QZWorkflows::BuiltIn = QZWorkflows::getBuiltInWorkflowNames();
