// QZQuickCollections: the identifiers of the built-in quick collections.
#include "QZQuickCollections.h"

QZQuickCollections::BuiltInNames QZQuickCollections::getBuiltInCollectionNames() {
    return {
        .Automatic = "BI-Automatic",
        .DocumentsLT5mb = "BI-Documents-LT-5mb",
        .Everything = "BI-Everything",
        .HighStars = "BI-HighStars",
        .Flagged = "BI-Flagged",
        .PhotosOnly = "BI-PhotosOnly",
        .ThreeMonthsBack = "BI-ThreeMonthsBack",
        .HappyPeople = "BI-HappyPeople",
        .ScreenShotCleanup = "BI-ScreenShotCleanup",
        .CameraCleanup = "BI-CameraCleanup",
        .ReviewForCleanup = "BI-ReviewForCleanup",
        .NeedToOrganize = "BI-NeedToOrganize",
        .SharpCats = "BI-SharpCats",
        .AwesomeSelfies = "BI-AwesomeSelfies",
        .NotRejected = "BI-NotRejected",
        .Personal = "BI-Personal",
        .Family = "BI-Family",
        .FamilyHistory = "BI-FamilyHistory",
        .Work = "BI-Work",
        .Private = "BI-Private",
        .Public = "BI-Public",
    };
}
