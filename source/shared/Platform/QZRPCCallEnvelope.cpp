// Writing the request and reply forms of remote-call envelopes, and reading their elements back.
#include "QZRPCCallEnvelope.h"

#include "QZProcessInfo.h"

#include <json/reader.h>
#include <json/writer.h>

namespace {

// Compact JSON text and a newline: no blanks, no line breaks, comments left out.
std::string toJsonText(const Json::Value& value) {
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    compact["commentStyle"] = "None";
    return Json::writeString(compact, value) + "\n";
}

// The value parsed from `text` with comments collected; on a syntax error, or nesting beyond the reader's depth
// limit, what was read before the reader stopped.
Json::Value parseJsonText(std::string_view text) {
    Json::Value value;
    if (text.empty())
        return value;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    try {
        reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    } catch (const Json::Exception&) {
    }
    return value;
}

bool isInteger(BJsonType type) {
    switch (type) {
    case BJsonType::Zero:
    case BJsonType::One:
    case BJsonType::UInt8:
    case BJsonType::VarUInt:
    case BJsonType::VarNegInt:
    case BJsonType::Fixed32:
        return true;
    default:
        return false;
    }
}

} // namespace

QZRPCCallEnvelope::QZRPCCallEnvelope() : content_(std::make_shared<Content>()) {}

void QZRPCCallEnvelope::initFrom(QZDeviceId toDevice, QZDeviceId fromDevice, const std::string& cmdId,
                                 const Json::Value& arguments) {
    auto content = std::make_shared<Content>();
    content->Int32(KeyResult, static_cast<int32_t>(Result::Success));
    content->String(KeyCmdId, cmdId);
    content->Uint32(KeyToDeviceId, toDevice);
    content->Uint32(KeyFromDeviceId, fromDevice);
    content->Bool(KeyIsJson, true);
    content->Int32(KeyCallerBuild, QZProcessInfo::kBuildNumber);
    if (!arguments.empty())
        content->String(KeyPayload, toJsonText(arguments));
    content_ = std::move(content);
}

void QZRPCCallEnvelope::makeReplyFromInput(const QZRPCCallEnvelope& request, const Json::Value& answer) {
    auto content = std::make_shared<Content>();
    content->Int32(KeyResult, static_cast<int32_t>(Result::Success));
    writeAddress(*content, request);
    content->Bool(KeyIsJson, true);
    content->Int32(KeyReplierBuild, QZProcessInfo::kBuildNumber);
    content->String(KeyPayload, toJsonText(answer));
    content_ = std::move(content);
}

void QZRPCCallEnvelope::makeReplyFromInput(const QZRPCCallEnvelope& request, const QZBJson& answer) {
    auto content = std::make_shared<Content>();
    content->Int32(KeyResult, static_cast<int32_t>(Result::Success));
    writeAddress(*content, request);
    content->Bool(KeyIsJson, false);
    content->Int32(KeyReplierBuild, QZProcessInfo::kBuildNumber);
    content->WrapWithObject(KeyPayload, answer);
    content_ = std::move(content);
}

void QZRPCCallEnvelope::makeReplyFromInputWithError(const QZRPCCallEnvelope& request, Result result,
                                                    const std::string& errorText) {
    auto content = std::make_shared<Content>();
    writeAddress(*content, request);
    content->Bool(KeyIsJson, false);
    content->Int32(KeyReplierBuild, QZProcessInfo::kBuildNumber);
    content->Int32(KeyResult, static_cast<int32_t>(result));
    content->String(KeyError, errorText);
    content_ = std::move(content);
}

void QZRPCCallEnvelope::writeAddress(Content& reply, const QZRPCCallEnvelope& request) {
    reply.String(KeyCmdId, request.cmdId());
    reply.Uint32(KeyToDeviceId, request.toDeviceId());
    reply.Uint32(KeyFromDeviceId, request.fromDeviceId().unverified());
}

QZBJsonCheckedScopedIterator QZRPCCallEnvelope::element(uint32_t key) const {
    if (!content_)
        return QZBJsonCheckedScopedIterator();
    const QZBJsonCheckedScopedIterator first = content_->scoped();
    return ::findKey(first, first.end(), key, false);
}

bool QZRPCCallEnvelope::readInteger(uint32_t key, int32_t& value) const {
    const QZBJsonCheckedScopedIterator it = element(key);
    if (it.atEnd() || !isInteger((*it).type()))
        return false;
    value = (*it).asInt32();
    return true;
}

std::string QZRPCCallEnvelope::cmdId() const {
    const QZBJsonCheckedScopedIterator it = element(KeyCmdId);
    return it.atEnd() ? std::string() : (*it).asString();
}

QZDeviceId QZRPCCallEnvelope::toDeviceId() const {
    int32_t number = 0;
    return readInteger(KeyToDeviceId, number) ? QZDeviceId(static_cast<uint32_t>(number)) : QZDeviceId::Empty;
}

QZUnverifiedDeviceId QZRPCCallEnvelope::fromDeviceId() const {
    int32_t number = 0;
    return QZUnverifiedDeviceId(readInteger(KeyFromDeviceId, number) ? QZDeviceId(static_cast<uint32_t>(number))
                                                                     : QZDeviceId::Empty);
}

bool QZRPCCallEnvelope::isJson() const {
    const QZBJsonCheckedScopedIterator it = element(KeyIsJson);
    return !it.atEnd() && (*it).type() == BJsonType::One;
}

QZRPCCallEnvelope::Result QZRPCCallEnvelope::result() const {
    int32_t code = 0;
    return readInteger(KeyResult, code) ? static_cast<Result>(code) : Result::NoResult;
}

std::string QZRPCCallEnvelope::errorString() const {
    const QZBJsonCheckedScopedIterator it = element(KeyError);
    return it.atEnd() ? std::string() : (*it).asString();
}

Json::Value QZRPCCallEnvelope::jsonPayload() const {
    const QZBJsonCheckedScopedIterator it = element(KeyPayload);
    return parseJsonText(it.atEnd() ? std::string_view() : (*it).asStringView());
}

QZRPCCallEnvelope::Content QZRPCCallEnvelope::bjsonPayload() const {
    const QZBJsonCheckedScopedIterator it = element(KeyPayload);
    if (it.atEnd() || (*it).type() != BJsonType::Object)
        return Content();
    const uint8_t* marker = QZBJsonIteratorBase::matchingEnd(it.current(), it.endPosition());
    if (!marker)
        return Content();
    return Content(QZBJsonView(it.current() + (*it).headLength(), marker));
}
