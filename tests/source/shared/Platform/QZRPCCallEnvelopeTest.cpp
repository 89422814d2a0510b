#include "QZRPCCallEnvelope.h"

#include "QZBJsonView.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Envelope = QZRPCCallEnvelope;
using Result = QZRPCCallEnvelope::Result;
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const Envelope& envelope) {
    const auto b = envelope.getContent()->bytes();
    return Bytes(b.begin(), b.end());
}

Bytes bytesOf(const QZBJson& doc) {
    const auto b = doc.bytes();
    return Bytes(b.begin(), b.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// An envelope over a copy of `bytes` held in a buffer of exactly their size, so that any read past them is a
// sanitizer report.
Envelope envelopeOver(const Bytes& bytes) {
    Envelope envelope;
    envelope.setContent(std::make_shared<Envelope::Content>(QZBJsonView(bytes.data(), bytes.data() + bytes.size())));
    return envelope;
}

Json::Value parse(const std::string& json) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(json.data(), json.data() + json.size(), &value, nullptr)) << json;
    return value;
}

Envelope request(QZDeviceId to, QZDeviceId from, const std::string& cmd, const Json::Value& arguments) {
    Envelope envelope;
    envelope.initFrom(to, from, cmd, arguments);
    return envelope;
}

// A binary JSON answer: key 3 = 7, key 12 = "inner", key 14 = 2, key 60 = "nested".
Envelope::Content sampleAnswer() {
    Envelope::Content answer;
    answer.Int32(3, 7);
    answer.String(12, std::string("inner"));
    answer.Int32(14, 2);
    answer.String(60, std::string("nested"));
    return answer;
}

// Element heads and values shared by the golden byte forms.
const Bytes kResult0 = {0x80, 0x0E};
const Bytes kCmdPing = {0x85, 0x3C, 0x04, 'p', 'i', 'n', 'g'};
const Bytes kTo5 = {0x82, 0x91, 0x05};
const Bytes kFrom1 = {0x81, 0x90};
const Bytes kIsJsonTrue = {0x81, 0x92};
const Bytes kIsJsonFalse = {0x80, 0x92};
const Bytes kCallerBuild = {0x83, 0x93, 0xE0, 0x3D}; // 7904
const Bytes kReplierBuild = {0x83, 0x94, 0xE0, 0x3D};

} // namespace

TEST(QZRPCCallEnvelope, WritesEachFormInItsWireOrder) {
    const Envelope ping = request(QZDeviceId(5), QZDeviceId(1), "ping", parse(R"({"b": [1, 2.5, "x"], "a": null})"));
    const std::string argumentsText = "{\"a\":null,\"b\":[1,2.5,\"x\"]}\n";

    Envelope jsonReply;
    jsonReply.makeReplyFromInput(ping, Json::Value("ok"));
    Envelope binaryReply;
    binaryReply.makeReplyFromInput(ping, sampleAnswer());
    Envelope emptyBinaryReply;
    emptyBinaryReply.makeReplyFromInput(ping, Envelope::Content());
    Envelope failed;
    failed.makeReplyFromInputWithError(ping, Result::Unavailable, "no route");
    Envelope negative;
    negative.makeReplyFromInputWithError(ping, static_cast<Result>(-2), "");
    const Envelope bare = request(QZDeviceId(0), QZDeviceId(1), "ping", Json::Value());
    const Envelope large = request(QZDeviceId(300), QZDeviceId(20000), "", Json::Value(Json::objectValue));

    struct Case {
        const char* name;
        const Envelope& envelope;
        Bytes bytes;
    } cases[] = {
        {"request", ping,
         concat({kResult0,
                 kCmdPing,
                 kTo5,
                 kFrom1,
                 kIsJsonTrue,
                 kCallerBuild,
                 {0x85, 0x41, static_cast<uint8_t>(argumentsText.size())},
                 text(argumentsText)})},
        {"request without arguments", bare,
         concat({kResult0, kCmdPing, {0x80, 0x91}, kFrom1, kIsJsonTrue, kCallerBuild})},
        {"request with an empty command and large device ids", large,
         concat({kResult0,
                 {0x80, 0x3C},
                 {0x83, 0x91, 0xAC, 0x02},
                 {0x8F, 0x90, 0x20, 0x4E, 0x00, 0x00},
                 kIsJsonTrue,
                 kCallerBuild})},
        {"JSON reply", jsonReply,
         concat({kResult0, kCmdPing, kTo5, kFrom1, kIsJsonTrue, kReplierBuild, {0x85, 0x41, 0x05}, text("\"ok\"\n")})},
        {"binary JSON reply", binaryReply,
         concat({kResult0,
                 kCmdPing,
                 kTo5,
                 kFrom1,
                 kIsJsonFalse,
                 kReplierBuild,
                 {0x89, 0x41},
                 bytesOf(sampleAnswer()),
                 {0x0A}})},
        {"binary JSON reply with an empty answer", emptyBinaryReply,
         concat({kResult0, kCmdPing, kTo5, kFrom1, kIsJsonFalse, kReplierBuild, {0x80, 0x41}})},
        {"failed reply", failed,
         concat({kCmdPing,
                 kTo5,
                 kFrom1,
                 kIsJsonFalse,
                 kReplierBuild,
                 {0x82, 0x0E, 0x04},
                 {0x85, 0x0C, 0x08},
                 text("no route")})},
        {"failed reply with a negative code and no text", negative,
         concat({kCmdPing, kTo5, kFrom1, kIsJsonFalse, kReplierBuild, {0x84, 0x0E, 0x01}, {0x80, 0x0C}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytesOf(c.envelope), c.bytes) << c.name;
}

TEST(QZRPCCallEnvelope, ReadsBackWhatEachFormWrote) {
    const Json::Value arguments = parse(R"({"ids": [1, 2], "name": "caf\u00e9"})");
    const Envelope ping = request(QZDeviceId(5), QZDeviceId(1), "ping", arguments);
    const Envelope bare = request(QZDeviceId(0), QZDeviceId(0xFFFFFFFF), "list", Json::Value(Json::arrayValue));
    Envelope jsonReply;
    jsonReply.makeReplyFromInput(ping, parse(R"([true, {"k": -3}])"));
    Envelope binaryReply;
    binaryReply.makeReplyFromInput(ping, sampleAnswer());
    Envelope emptyBinaryReply;
    emptyBinaryReply.makeReplyFromInput(ping, Envelope::Content());
    Envelope failed;
    failed.makeReplyFromInputWithError(ping, Result::NotSupported, "not implemented");

    struct Case {
        const char* name;
        const Envelope& envelope;
        std::string cmdId;
        QZDeviceId to;
        QZDeviceId from;
        bool isJson;
        Result result;
        std::string error;
        Json::Value json;
        Bytes bjson;
    } cases[] = {
        {"request", ping, "ping", QZDeviceId(5), QZDeviceId(1), true, Result::Success, "", arguments, {}},
        {"request without arguments",
         bare,
         "list",
         QZDeviceId(0),
         QZDeviceId(0xFFFFFFFF),
         true,
         Result::Success,
         "",
         Json::Value(),
         {}},
        {"JSON reply",
         jsonReply,
         "ping",
         QZDeviceId(5),
         QZDeviceId(1),
         true,
         Result::Success,
         "",
         parse(R"([true, {"k": -3}])"),
         {}},
        {"binary JSON reply", binaryReply, "ping", QZDeviceId(5), QZDeviceId(1), false, Result::Success, "",
         Json::Value(), bytesOf(sampleAnswer())},
        {"binary JSON reply with an empty answer",
         emptyBinaryReply,
         "ping",
         QZDeviceId(5),
         QZDeviceId(1),
         false,
         Result::Success,
         "",
         Json::Value(),
         {}},
        {"failed reply",
         failed,
         "ping",
         QZDeviceId(5),
         QZDeviceId(1),
         false,
         Result::NotSupported,
         "not implemented",
         Json::Value(),
         {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.envelope.cmdId(), c.cmdId) << c.name;
        EXPECT_EQ(c.envelope.toDeviceId(), c.to) << c.name;
        EXPECT_EQ(c.envelope.fromDeviceId().unverified(), c.from) << c.name;
        EXPECT_EQ(c.envelope.isJson(), c.isJson) << c.name;
        EXPECT_EQ(c.envelope.result(), c.result) << c.name;
        EXPECT_EQ(c.envelope.errorString(), c.error) << c.name;
        EXPECT_EQ(c.envelope.jsonPayload(), c.json) << c.name;
        EXPECT_EQ(bytesOf(c.envelope.bjsonPayload()), c.bjson) << c.name;
    }
}

TEST(QZRPCCallEnvelope, JsonPayloadIsCompactTextWithANewline) {
    // Comments collected when the arguments were read are not written.
    const Json::Value arguments = parse("{ /* why */ \"b\": 1, // and\n \"a\": [ ] }");
    const Envelope ping = request(QZDeviceId(2), QZDeviceId(3), "c", arguments);
    const QZBJsonCheckedScopedIterator first = ping.getContent()->scoped();
    const QZBJsonCheckedScopedIterator payload = ::findKey(first, first.end(), Envelope::KeyPayload, false);
    ASSERT_FALSE(payload.atEnd());
    EXPECT_EQ((*payload).asString(), "{\"a\":[],\"b\":1}\n");

    // What does not parse reads as what the reader built before it stopped.
    Envelope::Content broken;
    broken.String(Envelope::KeyPayload, std::string("{\"a\": 1, ,"));
    Envelope partial;
    partial.setContent(std::make_shared<Envelope::Content>(broken));
    EXPECT_EQ(partial.jsonPayload()["a"], Json::Value(1));
}

TEST(QZRPCCallEnvelope, RepliesKeepTheRequestsAddressAndCopiesShareContent) {
    const Envelope ping = request(QZDeviceId(9), QZDeviceId(4), "sync", Json::Value(1));
    Envelope reply;
    reply.makeReplyFromInput(ping, Json::Value(2));
    EXPECT_EQ(reply.toDeviceId(), QZDeviceId(9)) << "the device that was asked";
    EXPECT_EQ(reply.fromDeviceId().unverified(), QZDeviceId(4)) << "the device that asked";

    Envelope copy = reply;
    EXPECT_EQ(copy.getContent(), reply.getContent());
    copy.makeReplyFromInputWithError(ping, Result::Failure, "x");
    EXPECT_NE(copy.getContent(), reply.getContent()) << "making an envelope writes new content";
    EXPECT_EQ(reply.result(), Result::Success);
    EXPECT_EQ(copy.result(), Result::Failure);

    copy.setContent(reply.getContent());
    EXPECT_EQ(copy.jsonPayload(), Json::Value(2));
}

TEST(QZRPCCallEnvelope, TheSendersIdIsAClaimUntilCheckedAgainstThePeer) {
    const Envelope ping = request(QZDeviceId(9), QZDeviceId(4), "sync", Json::Value());
    const QZUnverifiedDeviceId sender = ping.fromDeviceId();
    EXPECT_EQ(sender.verifiedAgainst(QZDeviceId(4)), QZDeviceId(4));
    EXPECT_EQ(sender.verifiedAgainst(QZDeviceId(5)), std::nullopt);
    EXPECT_EQ(Envelope().fromDeviceId().verifiedAgainst(QZDeviceId(4)), std::nullopt);
}

TEST(QZRPCCallEnvelope, ReadersTakeTopLevelElementsInAnyOrderAndDefaultTheRest) {
    // Only the top level counts: a binary answer carrying keys 12, 14 and 60 changes nothing.
    Envelope binaryReply;
    binaryReply.makeReplyFromInput(request(QZDeviceId(5), QZDeviceId(1), "ping", Json::Value()), sampleAnswer());
    EXPECT_EQ(binaryReply.errorString(), "");
    EXPECT_EQ(binaryReply.result(), Result::Success);
    EXPECT_EQ(binaryReply.cmdId(), "ping");

    // Order does not matter; the first element with a key wins.
    Envelope::Content shuffled;
    shuffled.String(Envelope::KeyError, std::string("first"));
    shuffled.Bool(Envelope::KeyIsJson, true);
    shuffled.Uint32(Envelope::KeyFromDeviceId, 77);
    shuffled.Int32(Envelope::KeyResult, 4);
    shuffled.String(Envelope::KeyError, std::string("second"));
    shuffled.String(Envelope::KeyCmdId, std::string("late"));
    Envelope reordered;
    reordered.setContent(std::make_shared<Envelope::Content>(shuffled));
    EXPECT_EQ(reordered.errorString(), "first");
    EXPECT_TRUE(reordered.isJson());
    EXPECT_EQ(reordered.fromDeviceId().unverified(), QZDeviceId(77));
    EXPECT_EQ(reordered.result(), Result::Unavailable);
    EXPECT_EQ(reordered.cmdId(), "late");
    EXPECT_EQ(reordered.toDeviceId(), QZDeviceId::Empty);

    // Mistyped elements read as missing ones.
    Envelope::Content mistyped;
    mistyped.Int32(Envelope::KeyCmdId, 5);
    mistyped.String(Envelope::KeyResult, std::string("0"));
    mistyped.String(Envelope::KeyToDeviceId, std::string("5"));
    mistyped.Double(Envelope::KeyFromDeviceId, 2.5f);
    mistyped.Int32(Envelope::KeyIsJson, 2);
    mistyped.Int32(Envelope::KeyError, 1);
    mistyped.Int32(Envelope::KeyPayload, 9);
    Envelope wrong;
    wrong.setContent(std::make_shared<Envelope::Content>(mistyped));

    Envelope empty;
    Envelope null;
    null.setContent(nullptr);
    for (const Envelope* e : {&wrong, &empty, &null}) {
        EXPECT_EQ(e->cmdId(), "");
        EXPECT_EQ(e->toDeviceId(), QZDeviceId::Empty);
        EXPECT_EQ(e->fromDeviceId().unverified(), QZDeviceId::Empty);
        EXPECT_FALSE(e->isJson());
        EXPECT_EQ(e->result(), Result::NoResult);
        EXPECT_EQ(e->errorString(), "");
        EXPECT_TRUE(e->jsonPayload().isNull());
        EXPECT_TRUE(e->bjsonPayload().get_empty());
    }
}

TEST(QZRPCCallEnvelope, CutEnvelopesReadSafely) {
    Envelope binaryReply;
    binaryReply.makeReplyFromInput(request(QZDeviceId(5), QZDeviceId(1), "ping", Json::Value()), sampleAnswer());
    const Bytes forms[] = {bytesOf(request(QZDeviceId(5), QZDeviceId(1), "ping", Json::Value("arguments"))),
                           bytesOf(binaryReply)};
    for (const Bytes& whole : forms) {
        for (size_t size = 0; size < whole.size(); ++size) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            const Envelope e = envelopeOver(cut);
            const std::string cmd = e.cmdId();
            EXPECT_TRUE(cmd.empty() || cmd == "ping") << size;
            EXPECT_TRUE(e.toDeviceId() == QZDeviceId(5) || e.toDeviceId() == QZDeviceId::Empty) << size;
            const Json::Value json = e.jsonPayload();
            EXPECT_TRUE(json.isNull() || json == Json::Value("arguments")) << size;
            const Bytes payload = bytesOf(e.bjsonPayload());
            EXPECT_TRUE(payload.empty() || payload == bytesOf(sampleAnswer())) << size << " " << payload.size();
            e.errorString();
            e.isJson();
            e.result();
        }
    }
}

TEST(QZRPCCallEnvelope, HostileBytesReadAsDefaults) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Envelope::Content deepJson;
    deepJson.String(Envelope::KeyPayload, deep);

    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"string claiming 4 GiB", {0x85, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'p'}},
        {"string claiming more than it holds", {0x85, 0x0C, 0x10, 'a', 'b'}},
        {"length that never ends", {0x85, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"payload object that never closes", {0x80, 0x0E, 0x89, 0x41, 0x32, 0x07, 0x89, 0x00}},
        {"payload object closed twice", {0x89, 0x41, 0x0A, 0x0A, 0x85, 0x3C, 0x01, 'x'}},
        {"long head cut", {0x85}},
        {"fixed32 cut", {0x8F, 0x91, 0x01, 0x02}},
        {"JSON nested beyond the reader's limit", bytesOf(deepJson)},
    };
    for (const Case& c : cases) {
        const Envelope e = envelopeOver(c.bytes);
        EXPECT_EQ(e.cmdId(), "") << c.name;
        EXPECT_EQ(e.toDeviceId(), QZDeviceId::Empty) << c.name;
        EXPECT_EQ(e.errorString(), "") << c.name;
        EXPECT_TRUE(e.bjsonPayload().get_empty()) << c.name;
        e.jsonPayload();
        e.result();
        e.isJson();
    }

    // Random bytes: every reader stays within them.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(random() % 48);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        const Envelope e = envelopeOver(bytes);
        e.cmdId();
        e.toDeviceId();
        e.fromDeviceId();
        e.isJson();
        e.result();
        e.errorString();
        e.jsonPayload();
        e.bjsonPayload();
    }
}
