// QZBJson::ToStringHandler: the tokenizer handler that builds the JSON text form of a binary JSON document
// (QZBJson::toJsonString). It keeps a stack of open containers, each collecting its members' finished texts;
// a container's text is complete when its end arrives and is then added to the container below it.
#pragma once

#include "BJsonTokenize.h"
#include "QZBJson.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class QZBJson::ToStringHandler {
public:
    // The key under which a read error's message is added.
    static constexpr uint16_t kErrorKey = 65535;

    // A handler whose root object is open; `flags` are those of toJsonString.
    explicit ToStringHandler(uint32_t flags);
    ~ToStringHandler();
    ToStringHandler(const ToStringHandler&) = delete;
    ToStringHandler& operator=(const ToStringHandler&) = delete;

    // Tokenizer callbacks: each value's text is added to the innermost open container under `key`.
    void handle(uint16_t key, uint8_t value);
    void handle(uint16_t key, uint64_t value);
    void handle(uint16_t key, int64_t value);
    void handle(uint16_t key, uint32_t value);
    void handle(uint16_t key, float value);
    void handle(uint16_t key, double value);
    void handle(uint16_t key, std::pair<const char*, const char*> text);
    void handle(uint16_t key, std::pair<const uint8_t*, const uint8_t*> bytes);
    void handle(uint16_t key, const QZHash& hash);
    void handle(uint16_t key, const QZTRev& stamp);
    void handle(uint16_t key, BJSonArray);
    void handle(uint16_t key, BJSonObject);
    // Closes the innermost container (and first a separator's record). Throws BJSonReadError
    // "unmatched `end` field" when only the root is open.
    void handle(uint16_t key, BJSonEnd);
    // Closes the record of a previous separator, if any, and opens the next record under `key`.
    void handle(uint16_t key, BJSonSeparator);

    // The text of the whole document once the tokenizer has read it. Throws BJSonReadError "input incomplete"
    // when a container is still open.
    std::string finish();
    // The text after the tokenizer stopped on `error`: its message (unless JsonNoErrorMessage) is added under
    // kErrorKey to the innermost open container, then every open container is closed.
    std::string finishAfterError(const BJSonReadError& error);

    // Appends `text` as a JSON string: in double quotes, with '"' and '\' escaped, BS, TAB, LF, FF and CR as
    // \b \t \n \f \r and every other byte below 0x20 as \u00XX. Bytes from 0x80 on are copied unchanged.
    static void appendQuoted(std::string& out, std::string_view text);

    class Context;
    class ObjectContext;
    class ArrayContext;

private:
    void addValue(uint16_t key, std::string text);
    // Pushes an object context opened by an object start (`separatorMade` false) or a separator.
    void pushObject(uint16_t key, bool separatorMade);
    // Removes the innermost context and adds its complete text under its key to the one below it.
    void completeTop();
    // The depth of a context opened inside the innermost one.
    int32_t childDepth() const;

    uint32_t flags_;
    std::vector<std::unique_ptr<Context>> stack_; // bottom first; the bottom is the root object
};

// An open container: its key in the container below it, and how its text is laid out.
class QZBJson::ToStringHandler::Context {
public:
    // `depth` is -1 in compact output, otherwise the nesting level (1 for the root).
    Context(uint16_t key, bool separatorMade, int32_t depth) : key(key), separatorMade(separatorMade), depth(depth) {}
    virtual ~Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Adds a member's finished text.
    virtual void addValue(uint16_t key, std::string text) = 0;
    // The container's text; called once, after the last addValue.
    virtual std::string complete() = 0;

    const uint16_t key;
    const bool separatorMade; // an object holding a record that follows a separator
    const int32_t depth;

protected:
    // A line break and 2 x depth blanks; nothing in compact output.
    void addLineBreak(std::string& out) const;
    // A line break and 2 x (depth - 1) blanks; nothing in compact output.
    void addClosingLineBreak(std::string& out) const;
    bool compact() const { return depth < 0; }
};

// An array: its text so far, starting as "[".
class QZBJson::ToStringHandler::ArrayContext : public Context {
public:
    ArrayContext(uint16_t key, int32_t depth) : Context(key, false, depth), text_("[") {}
    // Appends the text on a line of its own; the key is not shown.
    void addValue(uint16_t key, std::string text) override;
    std::string complete() override;

private:
    std::string text_;
};

// An object: its members by key in ascending order; a key met again holds an array of its texts.
class QZBJson::ToStringHandler::ObjectContext : public Context {
public:
    using Context::Context;
    void addValue(uint16_t key, std::string text) override;
    // "{", each member as "\"key\": text" on a line of its own, "}"; an empty object still opens a line.
    std::string complete() override;

private:
    std::map<uint16_t, std::variant<std::string, std::unique_ptr<ArrayContext>>> members_;
};
