// QZObject: the abstract base of long-lived objects owned through shared pointers. Gives each a
// shared pointer to itself, a type name and a one-line identity text "[ (Type*)0x…]" that trace events,
// log lines and debug dumps use, and caches the interned form of its text.
#pragma once

#include "InternedStringParam.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class QZObject : public std::enable_shared_from_this<QZObject> {
public:
    QZObject() = default;
    QZObject(const QZObject&) = delete;
    QZObject& operator=(const QZObject&) = delete;
    virtual ~QZObject() = default;

    // The address of the most-derived object (subclasses return `this`); the text forms print it.
    virtual const void* getThisPointerValue() const = 0;
    // The size in bytes of the most-derived object.
    virtual size_t getObjectSize() = 0;
    // The class's own name, a literal such as "QZWeakObjectScheduler".
    virtual std::string_view typeName() const = 0;
    // The object's description; by default its identity "[ (Type*)0x0000000000000001]".
    virtual std::string toString() const;
    // The description wrapped in the identity text: decorate(toString()).
    virtual std::string toDecoratedString() const;

    // `text` inside the identity: "[ (Type*)0x… - text]"; toString() when `text` is empty.
    std::string decorate(const std::string& text) const;
    // The interned id of toString() with an empty text. The id is cached: the text is interned on the
    // first call and after resetInternedToString(). toString() runs without any lock held.
    InternedStringParam getInternedToString() const;
    // Forgets the cached id; subclasses call it when the state their text describes changes.
    void resetInternedToString();
    // The object to file this one under in the object tracker; none by default.
    std::shared_ptr<QZObject> getDebugParent() { return {}; }

    // Guards the cached interned id of every object; never held while toString() runs.
    static std::mutex _toStringMutex;

private:
    std::string identity() const;

    mutable int32_t internedToString_ = InternedString::kNone;
};
