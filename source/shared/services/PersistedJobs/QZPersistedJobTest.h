// QZPersistedJobTest: the sample persisted job: three parameters stored as JSON, a title, a one-second body and
// the merge rules of a job kind, decided on var2.
#pragma once

#include "QZPersistedJob.h"

#include <cstdint>
#include <string>

class QZPersistedJobTest : public QZPersistedJob {
public:
    const void* getThisPointerValue() const override { return this; }
    size_t getObjectSize() override { return sizeof(*this); }
    std::string_view typeName() const override { return "QZPersistedJobTest"; }

    std::string getJobTitle() override { return "Test Job"; }
    // Reads "var1" (string), "var2" (integer) and "var3" (double), missing ones as empty or 0; false when one has
    // another type.
    bool loadFromJson(const Json::Value& value) override;
    bool saveToJson(Json::Value& value) override;
    // Waits one second or until `token` is cancelled; true.
    bool runJob(pplx::cancellation_token token) override;
    // NotMergeable unless `other` is a sample job and this var2 a multiple of 3; then both var2 of one parity:
    // UseMerged with the sums (var1 joined by " merged ", the larger priority); this odd: KeepSecond; this
    // even: KeepFirst.
    QZPersistedJobMergeCode tryMergeWith(const std::shared_ptr<QZPersistedJob>& other,
                                         std::shared_ptr<QZPersistedJob>& merged) const override;

    std::string var1;
    int32_t var2 = 0;
    double var3 = 0;
};
