// SourceLocation: function, source file and line of a call, cheap to build at every call site.
// Also the per-source-file constant __IFILE__ (the file's base name as a pending literal) and the
// QZ_SOURCE_LOCATION macro that call sites use.
#pragma once

#include "InternedString.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

class SourceLocation {
public:
    // Function null, length 0, function id 0, file id 0, line 0.
    constexpr SourceLocation() = default;
    // The call-site form: `function` must live for the whole run (a literal or __func__) and
    // `functionLength` be its length; nothing is interned here.
    constexpr SourceLocation(const char* function, int32_t functionLength, InternedString file, uint32_t line)
        : function_(function), functionLength_(functionLength), functionId_(kNotInterned), file_(file), line_(line) {}
    // Interns the whole `file` text at once as a literal (id -1 while the trace log shuts down).
    // `file` and `function` must be NUL-terminated and live for the whole run.
    SourceLocation(const char* file, unsigned line, const char* function);

    SourceLocation(const SourceLocation& other)
        : function_(other.function_), functionLength_(other.functionLength_),
          functionId_(other.functionId_.load(std::memory_order_acquire)), file_(other.file_), line_(other.line_) {}
    SourceLocation& operator=(const SourceLocation& other) {
        function_ = other.function_;
        functionLength_ = other.functionLength_;
        functionId_.store(other.functionId_.load(std::memory_order_acquire), std::memory_order_release);
        file_ = other.file_;
        line_ = other.line_;
        return *this;
    }

    // The function name's interned id, interned on first use and kept in this location (copies made
    // afterwards share it). Safe to call from many threads on one shared location.
    InternedString getInternedSourceFunction() const;
    // The function name; for a default location the interner's text of id 0 (empty).
    std::string getSourceFunction() const;
    std::string getSourceFunction(std::chrono::nanoseconds timeout) const;
    // The file's text; empty while its literal is pending or when the interner does not hold it.
    std::string getSourceFile() const;
    // file + ":" + line. The timeout form waits at most `timeout` for the trace log's lock ("<locked>").
    std::string getSourceFileLineNumber() const;
    std::string getSourceFileLineNumber(std::chrono::nanoseconds timeout) const;
    // function + " (" + file + ":" + line + ")".
    std::string toString() const;
    std::string toString(std::chrono::nanoseconds timeout) const;

    InternedString file() const { return file_; }
    uint32_t line() const { return line_; }
    // Resolves the file id in place (a pending literal becomes its real id once the trace log started).
    void resolveIntern() { file_.resolveIntern(); }

    // Order by resolved file id, then line, both signed; the function name takes no part.
    friend bool operator<(const SourceLocation& a, const SourceLocation& b) {
        int32_t fa = a.file_.get(), fb = b.file_.get();
        return fa != fb ? fa < fb : int32_t(a.line_) < int32_t(b.line_);
    }
    friend bool operator==(const SourceLocation& a, const SourceLocation& b) {
        return a.line_ == b.line_ && a.file_.get() == b.file_.get();
    }

private:
    static constexpr int32_t kNotInterned = InternedString::kNeverUsed;

    const char* function_ = nullptr;
    int32_t functionLength_ = 0;
    // The function name's id once interned, kNotInterned before. Atomic: shared static locations are
    // interned by whichever thread uses them first; racing threads intern the same content, same id.
    mutable std::atomic<int32_t> functionId_{0};
    InternedString file_{0};
    uint32_t line_ = 0;
};

// The base name (folders stripped) of a path, at compile time.
constexpr const char* qzSourceBaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/')
            base = p + 1;
    return base;
}

namespace {
// This source file's name, registered as a pending literal during static initialisation; the trace log
// gives it its real id when it starts. Use it (and QZ_SOURCE_LOCATION) in .cpp files only.
const InternedString __IFILE__ =
    InternedString::InternLiteral(StringParam::literal(qzSourceBaseName(__BASE_FILE__),
                                                       std::char_traits<char>::length(qzSourceBaseName(__BASE_FILE__))),
                                  0);
} // namespace

// The location of the enclosing call: function literal, its length, this file's __IFILE__, line.
#define QZ_SOURCE_LOCATION SourceLocation(__func__, int32_t(sizeof(__func__) - 1), __IFILE__, __LINE__)
