// QZQuickCollections: the quick collections a library offers. Holds the identifiers of the built-in quick collections.
#pragma once

#include <string>

class QZQuickCollections {
public:
    // The identifiers of the built-in quick collections, one member each, in their fixed order.
    struct BuiltInNames {
        std::string Automatic;
        std::string DocumentsLT5mb;
        std::string Everything;
        std::string HighStars;
        std::string Flagged;
        std::string PhotosOnly;
        std::string ThreeMonthsBack;
        std::string HappyPeople;
        std::string ScreenShotCleanup;
        std::string CameraCleanup;
        std::string ReviewForCleanup;
        std::string NeedToOrganize;
        std::string SharpCats;
        std::string AwesomeSelfies;
        std::string NotRejected;
        std::string Personal;
        std::string Family;
        std::string FamilyHistory;
        std::string Work;
        std::string Private;
        std::string Public;
    };

    // The built-in identifiers; built before main runs (QZStaticInitializers) and read-only afterwards.
    static const BuiltInNames BuiltIn;

    // A fresh record of the built-in identifiers.
    static BuiltInNames getBuiltInCollectionNames();
};
