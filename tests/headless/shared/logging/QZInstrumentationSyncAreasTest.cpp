#include "QZEventCalls.h"
#include "QZTestSupport.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using QZInstrumentation::TextLevel;

namespace {

// The arguments that carry credentials: texts and documents that must be written empty, and addresses whose
// query may carry tokens.
struct CredentialArguments {
    const char* event;
    std::set<size_t> credentials;
    std::set<size_t> addresses;
};

const CredentialArguments kCredentialArguments[] = {
    {"AlbumSharing::UploadFailed", {}, {1}},
    {"AlbumSharing::UploadSuccess", {}, {1}},
    {"Chatter::CloudRequest", {1, 2}, {0}}, // request and reply bodies of the account service
    {"Cloud::ProtocolError", {4}, {1}},     // the account service's reply body
    {"Cloud::CacheTokenResponseBegin", {1, 3, 4, 5, 6}, {}},
    {"Cloud::ParseAccountResponseBegin", {1}, {}},
    {"Cloud::ParseTokenResponseBegin", {2}, {}},
    {"Cloud::SigninWithOAuthAccountBegin", {1}, {}},
    {"Cloud::SignInWithPinBegin", {1}, {}},
    {"Cloud::SignInWith2FABegin", {2}, {}},
    {"Cloud::GetQuozelAccountAndDevicesBegin", {1}, {}},
    {"Cloud::GetOAuthAccountBegin", {1}, {}},
    {"CloudAccessPaths::Init", {}, {3, 4, 5}},
    {"CloudAccessPaths::AuthTimeOut", {}, {3, 4, 5}},
    {"CloudAccessPaths::AuthInvalid", {}, {3, 4, 5}},
    {"CloudAccessPaths::AuthValid", {}, {3, 4, 5}},
    {"CloudAccessPaths::InvalidResponse", {0}, {}}, // a paths answer holds the storage key
    {"CloudAccessPaths::GeoRegion", {}, {0}},
    {"CloudAuth::Update", {0, 1, 2, 3, 4, 5}, {}},
    {"CloudAuth::Deserialized", {0, 1, 2}, {}},
    {"CloudAuth::Serialized", {0}, {}},
    {"CloudAuth::SerializeToConfigString", {0}, {}},
    {"CloudLock::LockResponse", {3}, {}}, // the lock ticket
    {"CloudLock::ReleaseResponse", {3}, {}},
    {"Facebook::RetrieveAlbums", {}, {0}},
    {"Facebook::AddNewAlbum", {}, {0}},
    {"FamilySearch::MakeNewRequest", {}, {0}},
    {"FamilySearch::Uploading", {}, {1}},
    {"Flickr::FailedVideoDownload", {}, {0}},
    {"FrameIO::MakeNewRequest", {}, {0}},
    {"GoogleCloudDrive::MakeNewRequest", {}, {1}},
    {"GoogleCloudDrive::Response", {}, {1}},
    {"HTTP::CallbackResponse", {}, {4}},
    {"HTTPConn::NSURL_didReceiveData", {}, {1}},
    {"HTTPConn::NSURL_didReceiveData_canceled", {}, {1}},
    {"HTTPConn::NSURL_didReceiveResponse", {}, {1}},
    {"HTTPConn::NSURL_didReceiveResponse_canceled", {}, {1}},
    {"HTTPConn::NSURL_connectionDidFinishLoading", {}, {1}},
    {"HTTPConn::NSURL_connectionDidFinishLoading_canceled", {}, {1}},
    {"HTTPConn::NSURL_willSendRequest", {}, {1}},
    {"HTTPConn::NSURL_willSendRequest_canceled", {}, {1}},
    {"HTTPConn::NSURL_didFailWithError", {}, {1}},
    {"HTTPConn::NSURL_didFailWithError_canceled", {}, {1}},
    {"HTTPConn::Finalize", {}, {1}},
    {"MicrosoftCloudDrive::MakeNewRequest", {}, {1}},
    {"MicrosoftCloudDrive::Response", {}, {1}},
    {"OAuth::InvalidAuthUrl", {}, {0}},
    {"OAuth::InvalidAccessToken", {}, {0}},
    {"OAuth::InvalidCloudResponse", {}, {0}},
    {"Printique::MakeNewRequest", {}, {0}},
    {"QuozelCloudDrive::MakeNewRequest", {}, {1}},
    {"QuozelCloudDrive::Response", {}, {1}},
    {"S3CloudDrive::MakeNewRequest", {}, {1}},
    {"S3CloudDrive::Response", {}, {1}},
    {"Viewbug::MakeNewRequest", {}, {0}},
    {"WebService::ResponseSuccess", {}, {0}},
    {"WebService::ResponseFail", {}, {0}},
    {"WebService::ResponseRetry", {}, {0}},
    {"WebService::WritingFile", {}, {0}},
    {"WebService::FailedDownload", {}, {0}},
};

std::string nameOf(const QZEventCall& call) {
    return std::string(call.area) + "::" + call.name;
}

const CredentialArguments* credentialArgumentsOf(const QZEventCall& call) {
    for (const CredentialArguments& entry : kCredentialArguments)
        if (nameOf(call) == entry.event)
            return &entry;
    return nullptr;
}

std::string fileText(const QZFSPath& path) {
    std::ifstream in(path.path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Calls every event once, with credentials where the table names them; returns what each call's arguments
// must decode to.
std::vector<std::map<size_t, QZEventSamples::Expected>> callAll(QZEventSamples& samples) {
    std::vector<std::map<size_t, QZEventSamples::Expected>> expected;
    int round = 0;
    for (const QZEventCall& call : QZEventCalls::syncAreas()) {
        const CredentialArguments* credentials = credentialArgumentsOf(call);
        if (credentials)
            samples.reset(round++, credentials->credentials, credentials->addresses);
        else
            samples.reset(round++);
        call.call(samples);
        expected.push_back(samples.expected());
    }
    return expected;
}

} // namespace

class QZInstrumentationSyncAreas : public QZTraceFixture {};

TEST_F(QZInstrumentationSyncAreas, EveryEventWritesItsIdAndDecodesToItsArguments) {
    QZInstrumentation::EnableEtm(4);
    QZEventSamples samples;
    const auto expected = callAll(samples);
    const auto calls = QZEventCalls::syncAreas();
    const auto written = events();
    ASSERT_EQ(written.size(), calls.size());
    for (size_t n = 0; n < calls.size(); ++n) {
        const QZEventCall& call = calls[n];
        const QZEtmDecodedRecord& record = written[n];
        const std::string name = nameOf(call);
        EXPECT_EQ(record.info->id, call.id) << name;
        ASSERT_EQ(record.name(), name);
        ASSERT_EQ(record.args.size(), call.argumentCount) << name;
        ASSERT_EQ(expected[n].size(), call.argumentCount) << name;
        for (const auto& [position, value] : expected[n]) {
            if (value.hasNumber) {
                EXPECT_EQ(record.args[position].number, value.number) << name << " argument " << position;
            }
            if (value.hasText) {
                EXPECT_EQ(record.args[position].text, value.text) << name << " argument " << position;
            }
        }
    }
}

TEST_F(QZInstrumentationSyncAreas, AtLevelOneOnlyTheLevelOneEventsAreWritten) {
    QZInstrumentation::EnableEtm(1);
    QZEventSamples samples;
    callAll(samples);
    std::vector<int> levelOne, written;
    for (const QZEventCall& call : QZEventCalls::syncAreas())
        if (call.level == 1)
            levelOne.push_back(call.id);
    for (const QZEtmDecodedRecord& record : events())
        written.push_back(record.info->id);
    EXPECT_EQ(written, levelOne);
}

TEST_F(QZInstrumentationSyncAreas, CredentialsReachNeitherTheTraceFileNorATextLine) {
    size_t listed = 0;
    for (const QZEventCall& call : QZEventCalls::syncAreas())
        listed += credentialArgumentsOf(call) != nullptr;
    ASSERT_EQ(listed, std::size(kCredentialArguments)); // every entry names an event

    QZTest::LogCapture capture; // every text level
    QZInstrumentation::EnableEtm(4);
    QZEventSamples samples;
    callAll(samples);
    records(); // flushes
    const std::string file = fileText(QZInstrumentation_base::getCurrentEtmPath());
    EXPECT_EQ(file.find(QZEventSamples::kSecret), std::string::npos);
    EXPECT_NE(file.find("access_token=&appsecret_proof=&"), std::string::npos); // the addresses were written
    size_t lines = 0, addresses = 0;
    for (int level = 1; level <= 6; ++level) {
        for (const std::string& line : capture.lines(TextLevel(level))) {
            ++lines;
            addresses += line.find("access_token=&appsecret_proof=&") != std::string::npos;
            EXPECT_EQ(line.find(QZEventSamples::kSecret), std::string::npos) << line;
        }
    }
    EXPECT_GT(lines, 100u);
    EXPECT_GT(addresses, 10u); // the address lines show the scrubbed form
}
