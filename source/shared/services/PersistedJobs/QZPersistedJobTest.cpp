// QZPersistedJobTest: the sample job and its registration.
#include "QZPersistedJobTest.h"

#include "QZObjectFactory.h"

#include <chrono>
#include <thread>

QZObjectFactory QZObjectFactory_QZPersistedJobTest("QZPersistedJobTest",
                                                   [] { return std::make_shared<QZPersistedJobTest>(); });

bool QZPersistedJobTest::loadFromJson(const Json::Value& value) {
    try {
        var1 = value["var1"].asString();
        var2 = value["var2"].asInt();
        var3 = value["var3"].asDouble();
    } catch (const Json::Exception&) {
        return false;
    }
    return true;
}

bool QZPersistedJobTest::saveToJson(Json::Value& value) {
    value["var1"] = var1;
    value["var2"] = var2;
    value["var3"] = var3;
    return true;
}

bool QZPersistedJobTest::runJob(pplx::cancellation_token token) {
    const auto start = std::chrono::steady_clock::now();
    while (!token.is_canceled() && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

QZPersistedJobMergeCode QZPersistedJobTest::tryMergeWith(const std::shared_ptr<QZPersistedJob>& other,
                                                         std::shared_ptr<QZPersistedJob>& merged) const {
    auto sample = std::dynamic_pointer_cast<QZPersistedJobTest>(other);
    if (!sample || var2 % 3 != 0)
        return QZPersistedJobMergeCode::NotMergeable;
    const bool thisOdd = var2 % 2 != 0;
    const bool otherOdd = sample->var2 % 2 != 0;
    if (thisOdd == otherOdd) {
        auto result = std::make_shared<QZPersistedJobTest>();
        result->var1 = var1 + " merged " + sample->var1;
        result->var2 = var2 + sample->var2;
        result->var3 = var3 + sample->var3;
        result->setPriority(this, sample.get());
        merged = result;
        return QZPersistedJobMergeCode::UseMerged;
    }
    return thisOdd ? QZPersistedJobMergeCode::KeepSecond : QZPersistedJobMergeCode::KeepFirst;
}
