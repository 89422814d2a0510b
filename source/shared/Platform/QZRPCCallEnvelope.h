// QZRPCCallEnvelope: the one message of remote calls between the devices of an account, in both directions: the
// request a caller makes and the reply the callee makes from it. Its content is a binary JSON document of keyed
// top-level elements; its bytes travel between devices, so every key, element form and the order in which each
// form writes its elements are a wire format shared with the networking and application code.
//
// Everything read from an envelope comes from another device. Readers bound every read by the document, never
// fail and give the stated default for a missing, mistyped or damaged element. The sender's device id is only a
// claim and is read as a QZUnverifiedDeviceId.
#pragma once

#include "QZBJsonRWBase.h"
#include "QZBJsonVectorBuffer.h"
#include "QZDeviceId.h"
#include "QZUnverifiedDeviceId.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

class QZRPCCallEnvelope {
public:
    using Content = QZBJsonRWBase<QZBJsonVectorBuffer<128>>;

    // The outcome of a call, carried under KeyResult.
    enum class Result : int32_t {
        Success = 0,      // requests and successful replies
        Failure = 1,      // invalid arguments, missing data or service, no or unexpected reply data
        NotSupported = 2, // the device does not take remote calls, or the command is not implemented
        NoResult = 3,     // read when an envelope has no result element
        Unavailable = 4,  // the replicator, known-device record or connection to reach the device is missing
    };

    // Keys of the top-level elements.
    enum Key : uint16_t {
        KeyError = 12,         // string: the error text of a failed reply
        KeyResult = 14,        // 32-bit integer: Result
        KeyCmdId = 60,         // string: the command to run
        KeyPayload = 65,       // JSON text (string) or nested binary JSON (object)
        KeyFromDeviceId = 144, // unsigned: the calling device, as it claims
        KeyToDeviceId = 145,   // unsigned: the device asked to run the command
        KeyIsJson = 146,       // false or true: the payload is JSON text
        KeyCallerBuild = 147,  // 32-bit integer: build number of the device that wrote the request
        KeyReplierBuild = 148, // 32-bit integer: build number of the device that wrote the reply
    };

    // An envelope with empty content. Copies share the content.
    QZRPCCallEnvelope();

    // Makes this a request to `toDevice` from `fromDevice` to run `cmdId` with `arguments`: result 0, cmdId,
    // toDeviceId, fromDeviceId, isJson true, the caller's build number, then the arguments as compact JSON text
    // with a newline, left out when they are empty (null, [] or {}). Throws only when memory runs out.
    void initFrom(QZDeviceId toDevice, QZDeviceId fromDevice, const std::string& cmdId, const Json::Value& arguments);
    // Makes this a successful reply to `request` answering JSON: result 0, the request's cmdId, toDeviceId and
    // fromDeviceId unchanged, isJson true, the replier's build number, `answer` as compact JSON text with a newline.
    void makeReplyFromInput(const QZRPCCallEnvelope& request, const Json::Value& answer);
    // As above with a binary JSON answer: isJson false, and `answer`'s elements wrapped in an object under
    // KeyPayload; an empty answer, or one whose containers do not close (reported through bjson_bugcheck), is
    // written as the value-less element type 0 there.
    void makeReplyFromInput(const QZRPCCallEnvelope& request, const QZBJson& answer);
    // Makes this a failed reply to `request`: cmdId, toDeviceId, fromDeviceId as in the request, isJson false, the
    // replier's build number, `result` and `errorText`.
    void makeReplyFromInputWithError(const QZRPCCallEnvelope& request, Result result, const std::string& errorText);

    // The command name; "" when missing or not a string.
    std::string cmdId() const;
    // The device asked to run the command; QZDeviceId::Empty when missing or not an integer.
    QZDeviceId toDeviceId() const;
    // The calling device as the envelope claims it: check it against the authenticated peer before trusting it.
    // QZDeviceId::Empty when missing or not an integer.
    QZUnverifiedDeviceId fromDeviceId() const;
    // True only when KeyIsJson holds true.
    bool isJson() const;
    // The result code; NoResult when missing or not an integer. Other devices may send codes outside Result.
    Result result() const;
    // The error text; "" when missing or not a string.
    std::string errorString() const;
    // The JSON payload text parsed (comments collected); the null value when there is none or it is no string.
    // Text that does not parse gives what the reader built before it stopped.
    Json::Value jsonPayload() const;
    // A copy of the elements inside the payload object; empty when there is none, it is no object or it does not
    // close within the document.
    Content bjsonPayload() const;

    // The shared content; null only after setContent(null), which readers take as an empty document.
    std::shared_ptr<Content> getContent() const { return content_; }
    void setContent(std::shared_ptr<Content> content) { content_ = std::move(content); }

private:
    // The top-level element under `key`, or the end of the walk when there is none.
    QZBJsonCheckedScopedIterator element(uint32_t key) const;
    // True, with the value in `value`, when the element under `key` has an integer form (types 0 to 4 and 15).
    bool readInteger(uint32_t key, int32_t& value) const;
    // Writes the request's cmdId, toDeviceId and fromDeviceId, unchanged, in that order.
    static void writeAddress(Content& reply, const QZRPCCallEnvelope& request);

    std::shared_ptr<Content> content_;
};
