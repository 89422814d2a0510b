// A fixture for tests of the event-trace writer: the log folder is a fresh temporary folder, tracing is off at
// the start and the end of each test, and the size limits are restored. Records are read back with the trace
// decoder.
#pragma once

#include "QZEtmDecoder.h"
#include "QZInstrumentation_base.h"
#include "QZPlatform_OSX.h"
#include "QZTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class QZTraceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QZInstrumentation_base::DisableEtm();
        savedLimits_ = QZInstrumentation_base::getLimits();
        savedDirectory_ = platform()->getQuozLogDirectory();
        platform()->setLogDirectory(QZFSPath(directory_.path()));
        platform()->setResourceDirectory(QZFSPath(QZ_TEST_RESOURCE_DIR)); // the generated trace manifests
    }
    void TearDown() override {
        QZInstrumentation_base::DisableEtm();
        QZInstrumentation_base::setLimits(savedLimits_);
        platform()->setLogDirectory(savedDirectory_);
    }

    static Platform::QZPlatform_OSX* platform() { return dynamic_cast<Platform::QZPlatform_OSX*>(Platform::get()); }
    const std::string& directory() const { return directory_.path(); }

    // Every record of the file at `path` (the current trace file by default), after a flush.
    static std::vector<QZEtmDecodedRecord> records(const QZFSPath& path = QZInstrumentation_base::getCurrentEtmPath()) {
        {
            std::lock_guard lock(QZInstrumentation_base::_etmFileMutex);
            if (QZInstrumentation_base::_etmFile)
                std::fflush(QZInstrumentation_base::_etmFile);
        }
        auto trace = QZEtmDecoder::decodeFile(path.path);
        EXPECT_TRUE(trace.has_value()) << (trace ? "" : trace.error());
        return trace ? trace->records : std::vector<QZEtmDecodedRecord>();
    }

    // The records written after the header (which ends with App::LogLevel), leaving out the bookkeeping records
    // of interning and the time roll (ids 1 to 5).
    static std::vector<QZEtmDecodedRecord> events(const QZFSPath& path = QZInstrumentation_base::getCurrentEtmPath()) {
        std::vector<QZEtmDecodedRecord> all = records(path), result;
        bool headerDone = false;
        for (QZEtmDecodedRecord& record : all) {
            if (!headerDone) {
                headerDone = record.info->id == 68;
                continue;
            }
            if (record.info->id > 5)
                result.push_back(std::move(record));
        }
        return result;
    }

    // The names of `records`, in order.
    static std::vector<std::string> names(const std::vector<QZEtmDecodedRecord>& records) {
        std::vector<std::string> result;
        for (const QZEtmDecodedRecord& record : records)
            result.push_back(record.name());
        return result;
    }

private:
    QZTest::TempDir directory_;
    QZFSPath savedDirectory_;
    QZInstrumentation_base::Limits savedLimits_;
};
