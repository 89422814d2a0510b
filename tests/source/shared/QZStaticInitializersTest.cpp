#include "QZDeviceAvailablePolicies.h"
#include "QZQuickCollections.h"
#include "QZWorkflows.h"
#include "QZWorkspaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The members of a record of identifiers in declaration order, each checked to be a string.
template <typename Record, typename... Members>
std::vector<std::string> texts(const Record& record, Members Record::*... members) {
    static_assert(sizeof(Record) == sizeof...(Members) * sizeof(std::string), "every member is listed");
    return {record.*members...};
}

} // namespace

// The identifiers are stored in account-wide documents: their texts and order are fixed.
TEST(QZStaticInitializers, BuiltInIdentifiers) {
    using Q = QZQuickCollections::BuiltInNames;
    EXPECT_EQ(texts(QZQuickCollections::BuiltIn, &Q::Automatic, &Q::DocumentsLT5mb, &Q::Everything, &Q::HighStars,
                    &Q::Flagged, &Q::PhotosOnly, &Q::ThreeMonthsBack, &Q::HappyPeople, &Q::ScreenShotCleanup,
                    &Q::CameraCleanup, &Q::ReviewForCleanup, &Q::NeedToOrganize, &Q::SharpCats, &Q::AwesomeSelfies,
                    &Q::NotRejected, &Q::Personal, &Q::Family, &Q::FamilyHistory, &Q::Work, &Q::Private, &Q::Public),
              (std::vector<std::string>{"BI-Automatic",
                                        "BI-Documents-LT-5mb",
                                        "BI-Everything",
                                        "BI-HighStars",
                                        "BI-Flagged",
                                        "BI-PhotosOnly",
                                        "BI-ThreeMonthsBack",
                                        "BI-HappyPeople",
                                        "BI-ScreenShotCleanup",
                                        "BI-CameraCleanup",
                                        "BI-ReviewForCleanup",
                                        "BI-NeedToOrganize",
                                        "BI-SharpCats",
                                        "BI-AwesomeSelfies",
                                        "BI-NotRejected",
                                        "BI-Personal",
                                        "BI-Family",
                                        "BI-FamilyHistory",
                                        "BI-Work",
                                        "BI-Private",
                                        "BI-Public"}));

    using P = QZDeviceAvailablePolicies::BuiltInNames;
    EXPECT_EQ(texts(QZDeviceAvailablePolicies::BuiltIn, &P::Vault, &P::SpaceSaver, &P::Catalog, &P::PhotosOnly,
                    &P::TravelBackup, &P::HighestRated, &P::Optimized, &P::Custom, &P::Everything,
                    &P::OptimizedGeneral),
              (std::vector<std::string>{"BI-Vault", "BI-SpaceSaver", "BI-Catalog", "BI-PhotosOnly", "BI-TravelBackup",
                                        "BI-HighestRated", "BI-Optimized", "BI-Custom", "BI-Everything",
                                        "BI-OptimizedGeneral"}));

    using S = QZWorkspaces::BuiltInNames;
    EXPECT_EQ(texts(QZWorkspaces::BuiltIn, &S::Public, &S::Personal, &S::Family, &S::FamilyHistory, &S::Work, &S::Guest,
                    &S::Private, &S::Everything),
              (std::vector<std::string>{"BI-Public", "BI-Personal", "BI-Family", "BI-FamilyHistory", "BI-Work",
                                        "BI-Guest", "BI-Private", "BI-Everything"}));

    using W = QZWorkflows::BuiltInNames;
    EXPECT_EQ(texts(QZWorkflows::BuiltIn, &W::AllTools, &W::Basic, &W::Organizing, &W::PhotoSharing, &W::FileManagement,
                    &W::DeviceSetup),
              (std::vector<std::string>{"BI-AllTools", "BI-Basic", "BI-Organizing", "BI-PhotoSharing",
                                        "BI-FileManagement", "BI-DeviceSetup"}));
}
