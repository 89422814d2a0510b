// QZWorkspaces: the spaces a library offers. Holds the identifiers of the built-in spaces.
#pragma once

#include <string>

class QZWorkspaces {
public:
    // The identifiers of the built-in spaces, one member each, in their fixed order.
    struct BuiltInNames {
        std::string Public;
        std::string Personal;
        std::string Family;
        std::string FamilyHistory;
        std::string Work;
        std::string Guest;
        std::string Private;
        std::string Everything;
    };

    // The built-in identifiers; built before main runs (QZStaticInitializers) and read-only afterwards.
    static const BuiltInNames BuiltIn;

    // A fresh record of the built-in identifiers.
    static BuiltInNames getBuiltInWorkspaceNames();
};
