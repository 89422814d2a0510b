// The JSON text form of binary JSON: value texts, the container stack and the layout of objects and arrays.
#include "QZBJsonToStringHandler.h"

#include "QZBJsonValueText.h"

#include <cmath>

namespace {

using QZBJsonValueText::decimal;

// Integers from here on lose precision as JSON numbers (doubles), so they are quoted unless asked otherwise.
constexpr uint64_t kLargestExactInteger = (uint64_t{1} << 53) - 1;

// Six decimals as printf's "%f"; JSON has no infinities or NaN, so those are quoted.
std::string fixedSix(double value) {
    const std::string text = QZBJsonValueText::fixedSix(value);
    return std::isfinite(value) ? text : '"' + text + '"';
}

std::string quotedHex(const uint8_t* first, const uint8_t* last) {
    std::string text = "\"";
    QZBJsonValueText::appendHex(text, first, last);
    text += '"';
    return text;
}

} // namespace

void QZBJson::ToStringHandler::Context::addLineBreak(std::string& out) const {
    if (compact())
        return;
    out += '\n';
    out.append(2 * static_cast<size_t>(depth), ' ');
}

void QZBJson::ToStringHandler::Context::addClosingLineBreak(std::string& out) const {
    if (compact())
        return;
    out += '\n';
    if (depth > 0)
        out.append(2 * static_cast<size_t>(depth - 1), ' ');
}

void QZBJson::ToStringHandler::ArrayContext::addValue(uint16_t, std::string text) {
    if (text_.size() > 1)
        text_ += ',';
    addLineBreak(text_);
    text_ += text;
}

std::string QZBJson::ToStringHandler::ArrayContext::complete() {
    addClosingLineBreak(text_);
    text_ += ']';
    return std::move(text_);
}

void QZBJson::ToStringHandler::ObjectContext::addValue(uint16_t key, std::string text) {
    const auto [entry, added] = members_.try_emplace(key, std::move(text));
    if (added)
        return;
    if (auto* array = std::get_if<std::unique_ptr<ArrayContext>>(&entry->second)) {
        (*array)->addValue(key, std::move(text));
        return;
    }
    auto array = std::make_unique<ArrayContext>(key, depth < 0 ? -1 : depth + 1);
    array->addValue(key, std::move(std::get<std::string>(entry->second)));
    array->addValue(key, std::move(text));
    entry->second = std::move(array);
}

std::string QZBJson::ToStringHandler::ObjectContext::complete() {
    std::string out = "{";
    addLineBreak(out);
    bool first = true;
    for (auto& [key, value] : members_) {
        if (!first) {
            out += ',';
            addLineBreak(out);
        }
        first = false;
        out += '"';
        out += decimal(key);
        out += compact() ? "\":" : "\": ";
        if (auto* array = std::get_if<std::unique_ptr<ArrayContext>>(&value))
            out += (*array)->complete();
        else
            out += std::get<std::string>(value);
    }
    addClosingLineBreak(out);
    out += '}';
    return out;
}

QZBJson::ToStringHandler::ToStringHandler(uint32_t flags) : flags_(flags) {
    stack_.push_back(std::make_unique<ObjectContext>(0, false, (flags & JsonCompact) ? -1 : 1));
}

QZBJson::ToStringHandler::~ToStringHandler() = default;

void QZBJson::ToStringHandler::appendQuoted(std::string& out, std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kDigits[c >> 4];
                out += kDigits[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void QZBJson::ToStringHandler::handle(uint16_t key, uint8_t value) {
    addValue(key, decimal(value));
}

void QZBJson::ToStringHandler::handle(uint16_t key, uint64_t value) {
    const bool quote = value > kLargestExactInteger && !(flags_ & JsonBareLargeIntegers);
    addValue(key, quote ? '"' + decimal(value) + '"' : decimal(value));
}

void QZBJson::ToStringHandler::handle(uint16_t key, int64_t value) {
    const auto limit = static_cast<int64_t>(kLargestExactInteger);
    const bool quote = (value < -limit || value > limit) && !(flags_ & JsonBareLargeIntegers);
    addValue(key, quote ? '"' + decimal(value) + '"' : decimal(value));
}

void QZBJson::ToStringHandler::handle(uint16_t key, uint32_t value) {
    addValue(key, decimal(value));
}

void QZBJson::ToStringHandler::handle(uint16_t key, float value) {
    addValue(key, fixedSix(value));
}

void QZBJson::ToStringHandler::handle(uint16_t key, double value) {
    addValue(key, fixedSix(value));
}

void QZBJson::ToStringHandler::handle(uint16_t key, std::pair<const char*, const char*> text) {
    std::string quoted;
    appendQuoted(quoted, std::string_view(text.first, static_cast<size_t>(text.second - text.first)));
    addValue(key, std::move(quoted));
}

void QZBJson::ToStringHandler::handle(uint16_t key, std::pair<const uint8_t*, const uint8_t*> bytes) {
    addValue(key, quotedHex(bytes.first, bytes.second));
}

void QZBJson::ToStringHandler::handle(uint16_t key, const QZHash& hash) {
    addValue(key, quotedHex(hash.data(), hash.data() + QZHash::kSize));
}

void QZBJson::ToStringHandler::handle(uint16_t key, const QZTRev& stamp) {
    addValue(key, quotedHex(stamp.data(), stamp.data() + QZTRev::kSize));
}

void QZBJson::ToStringHandler::handle(uint16_t key, BJSonArray) {
    stack_.push_back(std::make_unique<ArrayContext>(key, childDepth()));
}

void QZBJson::ToStringHandler::handle(uint16_t key, BJSonObject) {
    pushObject(key, false);
}

void QZBJson::ToStringHandler::handle(uint16_t, BJSonEnd) {
    if (stack_.size() == 1)
        throw BJSonReadError("unmatched `end` field");
    if (stack_.back()->separatorMade) {
        completeTop();
        if (stack_.size() == 1)
            return;
    }
    completeTop();
}

void QZBJson::ToStringHandler::handle(uint16_t key, BJSonSeparator) {
    if (stack_.back()->separatorMade)
        completeTop();
    pushObject(key, true);
}

std::string QZBJson::ToStringHandler::finish() {
    if (stack_.size() > 1)
        throw BJSonReadError("input incomplete");
    return stack_.front()->complete();
}

std::string QZBJson::ToStringHandler::finishAfterError(const BJSonReadError& error) {
    if (!(flags_ & JsonNoErrorMessage)) {
        std::string message;
        appendQuoted(message, error.what());
        addValue(kErrorKey, std::move(message));
    }
    while (stack_.size() > 1)
        completeTop();
    return stack_.front()->complete();
}

void QZBJson::ToStringHandler::addValue(uint16_t key, std::string text) {
    stack_.back()->addValue(key, std::move(text));
}

void QZBJson::ToStringHandler::pushObject(uint16_t key, bool separatorMade) {
    stack_.push_back(std::make_unique<ObjectContext>(key, separatorMade, childDepth()));
}

void QZBJson::ToStringHandler::completeTop() {
    const std::unique_ptr<Context> top = std::move(stack_.back());
    stack_.pop_back();
    stack_.back()->addValue(top->key, top->complete());
}

int32_t QZBJson::ToStringHandler::childDepth() const {
    const int32_t depth = stack_.back()->depth;
    return depth < 0 ? -1 : depth + 1;
}
