#include "QZServiceControlManager.h"
#include "QZSCM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

// Records its lifecycle calls as "<operation> <class>"; fails the operations named in `failing`.
class RecordingService : public QZServiceControl {
public:
    explicit RecordingService(std::string failing) : failing_(std::move(failing)) {}
    QZServiceStartResult aboutToBeStarted(const Params& p) override { return record("prepare", p); }
    QZServiceStartResult start(const Params& p) override { return record("start", p); }
    QZServiceStartResult aboutToBeStopped(const Params& p) override { return record("prepareStop", p); }
    QZServiceStartResult stop(const Params& p) override { return record("stop", p); }

private:
    QZServiceStartResult record(const std::string& operation, const Params& p) {
        g_calls.push_back(operation + " " + std::to_string(p.identifier.serviceClass));
        return failing_ == operation ? 3 : 0;
    }
    std::string failing_;
};

void registerService(QZServiceClass serviceClass, std::set<QZServiceClass> dependsOn, bool required = false,
                     std::string failing = "") {
    QZServiceRegistration registration;
    registration.serviceClass = serviceClass;
    registration.name = "test" + std::to_string(serviceClass);
    registration.autoStart = true;
    registration.required = required;
    registration.dependsOn = std::move(dependsOn);
    registration.factory = [failing] { return std::make_unique<RecordingService>(failing); };
    QZSCM::Register(registration);
}

// Takes a class out of later automatic starts of this process.
void retire(QZServiceClass serviceClass) {
    QZServiceRegistration registration;
    registration.serviceClass = serviceClass;
    QZSCM::Register(registration);
}

using Calls = std::vector<std::string>;

} // namespace

TEST(QZServiceControlManager, StartsInDependencyOrderAndStopsInReverse) {
    g_calls.clear();
    registerService(103, {102});
    registerService(102, {101, 999}); // 999 is not registered: ignored
    registerService(101, {});
    EXPECT_EQ(QZSCM::GetSCM()->startAutoStartSingletons(), 0);
    EXPECT_EQ(g_calls, (Calls{"prepare 101", "prepare 102", "prepare 103", "start 101", "start 102", "start 103"}));
    EXPECT_NE(QZSCM::GetInterfaceByClassUnchecked(102), nullptr);

    g_calls.clear();
    EXPECT_EQ(QZSCM::GetSCM()->startAutoStartSingletons(), 0);
    EXPECT_TRUE(g_calls.empty()) << "started services are not started again";

    EXPECT_EQ(QZSCM::GetSCM()->stopAutoStartSingletons(), 0);
    EXPECT_EQ(g_calls,
              (Calls{"prepareStop 103", "prepareStop 102", "prepareStop 101", "stop 103", "stop 102", "stop 101"}));
    EXPECT_EQ(QZSCM::GetInterfaceByClassUnchecked(102), nullptr);

    g_calls.clear();
    EXPECT_EQ(QZSCM::GetSCM()->stopAutoStartSingletons(), 0);
    EXPECT_TRUE(g_calls.empty()) << "stopped services are not stopped again";
    for (QZServiceClass serviceClass : {101, 102, 103})
        retire(serviceClass);
}

TEST(QZServiceControlManager, FailuresStopTheStartOnlyForRequiredServices) {
    g_calls.clear();
    registerService(111, {}, false, "start");
    registerService(112, {111});
    EXPECT_EQ(QZSCM::GetSCM()->startAutoStartSingletons(), 0);
    EXPECT_EQ(QZServiceControlManager::instance().getState(111), QZServiceControlManager::State::Failed);
    EXPECT_EQ(QZServiceControlManager::instance().getState(112), QZServiceControlManager::State::Running)
        << "dependents of a failed optional service still start";
    QZSCM::GetSCM()->stopAutoStartSingletons();

    g_calls.clear();
    registerService(121, {}, true, "prepare");
    registerService(122, {121});
    EXPECT_EQ(QZSCM::GetSCM()->startAutoStartSingletons(), 3);
    EXPECT_EQ(g_calls, Calls{"prepare 121"}) << "a required failure ends the start before anything starts";
    retire(121);
    retire(122);
}

TEST(QZServiceControlManager, ServicesOnACycleAreNotStarted) {
    g_calls.clear();
    registerService(131, {132});
    registerService(132, {131});
    EXPECT_EQ(QZSCM::GetSCM()->startAutoStartSingletons(), 0);
    EXPECT_TRUE(g_calls.empty());
    retire(131);
    retire(132);
}

TEST(QZServiceControlManager, ASingletonStartedAloneIsLeftOutOfTheAutomaticStop) {
    g_calls.clear();
    registerService(121, {});
    registerService(122, {});
    EXPECT_EQ(QZServiceControlManager::instance().startSingleton(121), 0);
    EXPECT_EQ(QZServiceControlManager::instance().startSingleton(121), 0) << "already made: nothing more";
    EXPECT_EQ(g_calls, (Calls{"prepare 121", "start 121"}));
    EXPECT_EQ(QZSCM::GetSCM()->startAutoStartSingletons(), 0);
    EXPECT_EQ(QZSCM::GetSCM()->stopAutoStartSingletons(), 0);
    EXPECT_EQ(g_calls, (Calls{"prepare 121", "start 121", "prepare 122", "start 122", "prepareStop 122", "stop 122"}));
    EXPECT_NE(QZSCM::GetInterfaceByClassUnchecked(121), nullptr);
    EXPECT_EQ(QZServiceControlManager::instance().stopSingleton(121), 0);
    EXPECT_EQ(QZSCM::GetInterfaceByClassUnchecked(121), nullptr);
    EXPECT_EQ(g_calls.back(), "stop 121");
    EXPECT_EQ(QZServiceControlManager::instance().stopSingleton(121), 0) << "nothing left to stop";
    EXPECT_EQ(QZServiceControlManager::instance().startSingleton(999), 3) << "not registered";
    retire(121);
    retire(122);
}
