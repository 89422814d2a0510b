#include "QZBJsonView.h"
#include "QZEtmEnumTypes.h"
#include "QZEtmText.h"
#include "QZInstrumentationBYOC.h"
#include "QZInstrumentationChatter.h"
#include "QZInstrumentationCloud.h"
#include "QZInstrumentationCloudAuth.h"
#include "QZInstrumentationCloudDrive.h"
#include "QZInstrumentationConnCloud.h"
#include "QZInstrumentationConnect.h"
#include "QZInstrumentationConnector.h"
#include "QZInstrumentationFacebook.h"
#include "QZInstrumentationKnownDevice.h"
#include "QZInstrumentationNetwork.h"
#include "QZInstrumentationNetworkNode.h"
#include "QZInstrumentationPeerReplicator.h"
#include "QZInstrumentationPipeLine.h"
#include "QZInstrumentationReplicator.h"
#include "QZInstrumentationTLS.h"
#include "QZInstrumentationWebService.h"
#include "QZTestSupport.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>

using QZInstrumentation::TextLevel;
namespace I = QZInstrumentation;

namespace {

constexpr int X = -1; // a byte the comparison skips: the time word, a short-term slot

std::vector<uint8_t> fileBytes(const QZFSPath& path) {
    std::ifstream in(path.path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QZHash sampleHash(uint8_t seed) {
    std::array<uint8_t, QZHash::kSize> bytes{};
    for (size_t n = 0; n < bytes.size(); ++n)
        bytes[n] = uint8_t(seed + n);
    return QZHash(bytes);
}

// `head`, then the text with its one-byte length, then `tail`.
std::vector<int> withText(std::vector<int> head, const std::string& text, const std::vector<int>& tail) {
    head.push_back(int(text.size()));
    head.insert(head.end(), text.begin(), text.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The bytes of `expected` with the X positions taken from `actual`, for a readable comparison.
std::vector<uint8_t> masked(const std::vector<int>& expected, const std::vector<uint8_t>& actual) {
    std::vector<uint8_t> result;
    for (size_t n = 0; n < expected.size(); ++n)
        result.push_back(expected[n] == X && n < actual.size() ? actual[n] : uint8_t(expected[n]));
    return result;
}

} // namespace

class QZInstrumentationCommonForm : public QZTraceFixture {
protected:
    // Every record of the current trace file but the time rolls, which may fall between any two records.
    static std::vector<QZEtmDecodedRecord> recordsWithoutRolls() {
        std::vector<QZEtmDecodedRecord> result;
        for (QZEtmDecodedRecord& record : records())
            if (record.info->id != 2)
                result.push_back(std::move(record));
        return result;
    }

    // The bytes of the last record of the current trace file.
    static std::vector<uint8_t> lastRecordBytes() {
        const auto all = records();
        if (all.empty())
            return {};
        const std::vector<uint8_t> bytes = fileBytes(QZInstrumentation_base::getCurrentEtmPath());
        return std::vector<uint8_t>(bytes.begin() + long(all.back().offset), bytes.end());
    }
};

TEST_F(QZInstrumentationCommonForm, RecordsHoldIdTimeWordAndArgumentsInTheirEncodings) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::vector<int> bytes;
    };
    const QZHash hash = sampleHash(1);
    const std::string documentBytes = "{\"token\":1}";
    const QZBJsonView document(reinterpret_cast<const uint8_t*>(documentBytes.data()),
                               reinterpret_cast<const uint8_t*>(documentBytes.data()) + documentBytes.size());
    const Case cases[] = {
        {"int -1 takes five bytes",
         [] { I::BYOC::Throttled(-1); },
         {0x64, 0x01, X, X, X, X, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"long long -1 takes ten bytes",
         [] { I::Replicator::SuppressAllDevicesSendReceiveFiles(0, -1); },
         {0xC6, 0x0B, X, X, X, X, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"media file type -1 is sign-extended after the short-term hash",
         [&] { I::BYOC::UploadBegin(InternedString(5), hash, 7, QZMediaFileType::Enum(-1), QZDeviceId(3)); },
         {0x6C, 0x01, X, X, X, X, 0x05, X, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x03}},
        {"end point 200 takes two bytes",
         [] { I::Chatter::RequestReceivedBegin(InternedString(2), static_cast<QZReplicationEndPoint>(200), 1, 4); },
         {0x1C, 0x03, X, X, X, X, 0x02, 0xC8, 0x01, 0x01, 0x04}},
        {"an empty text is one byte",
         [&] {
             I::BYOC::AddDeletedByocId(QZDeviceId(1), hash, QZMediaFileType::Bundle, StringParam(), InternedString(7));
         },
         {0x88, 0x01, X, X, X, X, 0x01, X, 0x03, 0x00, 0x07}},
        {"a NUL-terminated text is measured",
         [] { I::Network::Debug(StringParam::nulTerminatedLiteral("abc")); },
         {0xD2, 0x0E, X, X, X, X, 0x03, 'a', 'b', 'c'}},
        {"credentials are written as empty texts",
         [] { I::CloudAuth::Deserialized(std::string("rt-1"), "cert", StringParam::nulTerminatedLiteral("key")); },
         {0x54, 0x03, X, X, X, X, 0x00, 0x00, 0x00}},
        {"a document that holds credentials is written empty",
         [&] { I::Cloud::ParseTokenResponseBegin(1, 0, document); },
         {0x34, 0x03, X, X, X, X, 0x01, 0x00, 0x00}},
        {"an address loses its token values",
         [] { I::WebService::ResponseSuccess("https://g.x/a?access_token=T1&appsecret_proof=P&b=1", 200); },
         withText({0x5C, 0x03, X, X, X, X}, "https://g.x/a?access_token=&appsecret_proof=&b=1", {0xC8, 0x01})},
        {"a peer's reason is written in full, not interned",
         [] { I::KnownDevice::BumpFileRequestError(InternedString(3), "ab", 5, "no"); },
         {0x64, 0x08, X, X, X, X, 0x03, 0x02, 'a', 'b', 0x05, 0x02, 'n', 'o'}},
    };
    QZInstrumentation::EnableEtm(4);
    for (const Case& c : cases) {
        c.raise();
        const std::vector<uint8_t> actual = lastRecordBytes();
        EXPECT_EQ(actual, masked(c.bytes, actual)) << c.name;
    }
}

TEST_F(QZInstrumentationCommonForm, ATextLongerThanAThirtyTwoBitLengthRefusesTheRecord) {
    static const char kSmall[] = "0123";
    QZInstrumentation::EnableEtm(4);
    I::Network::Debug(StringParam::nulTerminatedLiteral("abc"));
    I::TLS::Error("step", StringParam(kSmall, size_t(UINT32_MAX) + 2));
    const auto all = recordsWithoutRolls();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().name(), "Network::Debug");
}

TEST_F(QZInstrumentationCommonForm, ShortTermArgumentsFollowTheirDefinitions) {
    QZInstrumentation::EnableEtm(1);
    const QZHash hash = sampleHash(40);
    I::BYOC::UploadBegin(InternedString(5), hash, 7, QZMediaFileType::RAW, QZDeviceId(3));
    const auto first = recordsWithoutRolls();
    I::BYOC::UploadBegin(InternedString(5), hash, 8, QZMediaFileType::RAW, QZDeviceId(3));
    const auto all = recordsWithoutRolls();
    ASSERT_GE(first.size(), 2u);
    const auto& definition = first[first.size() - 2];
    EXPECT_EQ(definition.info->id, 5);
    EXPECT_EQ(definition.args[0].text, hash.toString(false));
    EXPECT_EQ(first.back().args[1].number, definition.args[1].number);
    EXPECT_EQ(all.back().args[1].number, definition.args[1].number); // the hash keeps its slot
    EXPECT_EQ(all.back().args[1].text, hash.toString(false));
    EXPECT_EQ(all.back().args[2].number, 8);
}

TEST_F(QZInstrumentationCommonForm, AReceivedFilesPathIsInternedBeforeItsHash) {
    QZInstrumentation::EnableEtm(1);
    I::Connect::HandleFileResponseBegin(InternedString(4), sampleHash(90), "/in/received-file.jpg", 12);
    const auto all = recordsWithoutRolls();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[all.size() - 3].info->id, 3); // the path's definition
    EXPECT_EQ(all[all.size() - 2].info->id, 5); // the hash's definition
    const auto& event = all.back();
    EXPECT_EQ(event.name(), "Connect::HandleFileResponseBegin");
    EXPECT_EQ(event.args[1].text, sampleHash(90).toString(false));
    EXPECT_EQ(event.args[2].text, "/in/received-file.jpg");
}

TEST_F(QZInstrumentationCommonForm, TheSixtyFourthNewTextEmptiesTheShortTermTable) {
    QZInstrumentation::EnableEtm(1);
    const SourceLocation location("a.cpp", 1, "f");
    location.getInternedSourceFunction(); // its definition comes now, not between a path and its event
    for (int n = 0; n < 130; ++n)
        I::PipeLine::OpenFileReadStream("/media/path-" + std::to_string(n), n, location);
    const auto all = recordsWithoutRolls();
    int events = 0, restarts = 0, lastSlot = 0;
    for (size_t n = 1; n < all.size(); ++n) {
        if (all[n].name() != "PipeLine::OpenFileReadStream")
            continue;
        const auto& definition = all[n - 1]; // every path is new, so its definition comes right before
        ASSERT_EQ(definition.info->id, 3);
        EXPECT_EQ(all[n].args[0].text, "/media/path-" + std::to_string(events));
        EXPECT_EQ(all[n].args[0].number, definition.args[1].number);
        const int slot = int(definition.args[1].number);
        EXPECT_TRUE(events == 0 || slot == lastSlot + 1 || (slot == 1 && lastSlot == 63)) << slot;
        restarts += slot == 1 && lastSlot == 63;
        lastSlot = slot;
        ++events;
    }
    EXPECT_EQ(events, 130);
    EXPECT_GE(restarts, 2);
}

TEST_F(QZInstrumentationCommonForm, BeginReturnsTheRecordsStampOrZero) {
    QZInstrumentation::EnableEtm(1);
    const long long stamp = I::Replicator::InitBegin(InternedString(2), nullptr);
    EXPECT_NE(stamp, 0);
    EXPECT_EQ(I::Replicator::TickBegin(InternedString(2), 1), 0); // level 3
    {
        I::Replicator::TickScope scope(QZInstrumentation_base::GetEtmThreadId());
        QZInstrumentation_base::_etmLevel.store(3); // admitted by the time the scope ends
    }
    const auto written = events();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].name(), "Replicator::InitBegin");
    EXPECT_EQ(written[0].time, stamp);
    EXPECT_EQ(written[1].info->id, 6); // the scope end
}

TEST_F(QZInstrumentationCommonForm, TextLinesAreRaisedWhetherOrNotTheRecordIsWritten) {
    {
        QZTest::LogCapture capture;
        I::BYOC::InvalidCipher(); // tracing off
        EXPECT_EQ(capture.lines(TextLevel::Error), std::vector<std::string>{"InvalidCipher"});
    }
    QZInstrumentation::EnableEtm(1);
    QZTest::LogCapture capture;
    I::ConnCloud::CloudSendFailureBackoff(503, 240, "Service Unavailable");
    EXPECT_EQ(
        capture.lines(TextLevel::Info),
        std::vector<std::string>{
            "CloudSendFailureBackoff - httpStatusCode: 503,  retryTimeout: 240,  errorString: Service Unavailable"});
    const auto written = events();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].name(), "ConnCloud::CloudSendFailureBackoff");
}

TEST_F(QZInstrumentationCommonForm, TextLinesShowTheirFormatsValues) {
    QZInstrumentation::EnableEtm(1);
    QZTest::LogCapture capture; // every group registered
    I::Connect::RPCUnexpectedResponse(1, 2, "{\"error\":\"Unexpected reply\"}", "{}");
    I::CloudDrive::ScanningBucket(7, 256, QZDeviceType(3));
    I::Connect::StartingSyncFor(InternedStringParam(StringParam("Peer A")));
    I::Facebook::AddNewAlbum("https://graph.example/me/albums?name=Trip&access_token=EAAB&appsecret_proof=77");
    I::NetworkNode::OnUpsert(5, InternedStringParam(StringParam("Main")));              // text level 0
    I::Connector::EventExcluded("'a'", "2026-01-01", "", InternedString(2));            // text level 0
    I::TLS::Error("EVP_PKEY_new", StringParam::nulTerminatedLiteral("error:0600006D")); // no text line
    I::Network::Debug(StringParam::nulTerminatedLiteral("abc"));
    EXPECT_EQ(capture.lines(TextLevel::Trace),
              std::vector<std::string>{"RPCUnexpectedResponse: fromDevice=1, toDevice=2"});
    EXPECT_EQ(capture.lines(TextLevel::Normal),
              (std::vector<std::string>{"Scanning bucket 7: 256",
                                        "!!!!!!!!!!!!!!!!!!! Starting sync for Peer A !!!!!!!!!!!!!!!!!!!!!"}));
    EXPECT_EQ(capture.lines(TextLevel::Debug),
              (std::vector<std::string>{
                  "AddNewAlbum - url: https://graph.example/me/albums?name=Trip&access_token=&appsecret_proof=",
                  "Debug - message: abc"}));
    for (TextLevel level : {TextLevel::Info, TextLevel::Warning, TextLevel::Error})
        EXPECT_TRUE(capture.lines(level).empty());
    EXPECT_EQ(events().size(), 8u);
}

TEST_F(QZInstrumentationCommonForm, FlushRuleAlwaysFlushesEveryRecord) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool always;
    };
    const Case cases[] = {
        {"BYOC::InvalidCipher", [] { I::BYOC::InvalidCipher(); }, true},
        {"Cloud::ProtocolError", [] { I::Cloud::ProtocolError("token not found", "", 200, "", ""); }, true},
        {"Replicator::StopBegin", [] { I::Replicator::StopBegin(nullptr, static_cast<QZTaskStopReason>(3), "stack"); },
         true},
        {"PeerReplicator::CouldNotStartPeerReplicator", [] { I::PeerReplicator::CouldNotStartPeerReplicator(); }, true},
        {"BYOC::Throttled", [] { I::BYOC::Throttled(10); }, false},
        {"Network::Start", [] { I::Network::Start(); }, false},
    };
    QZInstrumentation::EnableEtm(1);
    for (const Case& c : cases) {
        QZInstrumentation_base::FlushEtmInternal();
        c.raise();
        if (c.always) {
            EXPECT_EQ(QZInstrumentation_base::_flushCount, 0) << c.name;
        } else {
            EXPECT_GT(QZInstrumentation_base::_flushCount, 0) << c.name; // a time roll may count too
        }
    }
}

TEST(QZEtmText, ALengthBeyondIntIsCutForTheTextLine) {
    static const char kSmall[] = "ab";
    EXPECT_EQ(QZEtmText::length(StringParam(kSmall, size_t(INT_MAX) + 10)), INT_MAX);
    EXPECT_EQ(QZEtmText::length(StringParam(kSmall, 2)), 2);
}
