// QZWorkspaces: the identifiers of the built-in spaces.
#include "QZWorkspaces.h"

QZWorkspaces::BuiltInNames QZWorkspaces::getBuiltInWorkspaceNames() {
    return {
        .Public = "BI-Public",
        .Personal = "BI-Personal",
        .Family = "BI-Family",
        .FamilyHistory = "BI-FamilyHistory",
        .Work = "BI-Work",
        .Guest = "BI-Guest",
        .Private = "BI-Private",
        .Everything = "BI-Everything",
    };
}
