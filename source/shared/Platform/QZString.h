// QZString: the display string. Holds a message key (an English literal, optionally with a translation
// context) translated on every use, or plain text shown unchanged. Values enter through numbered, typed
// placeholders ("{1}", "{1,num}") filled in the current locale.
#pragma once

#include "QZSerializationFlags.h"

#include <boost/locale/format.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <locale>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QZFSPath;
namespace Json {
class Value;
}
namespace QZPreferences {
template <typename T> class Variable;
}

class QZString {
public:
    enum class Boundary { Bytes = 0, Characters = 1, Words = 2 };
    using SerializationFlags = ::SerializationFlags;

    // Places typed arguments into a per-thread format object and renders it in the translation locale.
    struct FormatHelper {
        // The calling thread's format object, reset to `formatText` with no bound arguments.
        static boost::locale::format& init_static_formatter(std::string&& formatText);
        // Binds one argument by address; it must stay alive until the text is rendered.
        template <typename T> static boost::locale::format& format1(boost::locale::format& f, const T& value) {
            return f % value;
        }
        // Renders the bound arguments in the translation locale.
        static std::string formatInternal(boost::locale::format& f);
        template <typename... Args> static std::string formatInternal(boost::locale::format& f, const Args&... args) {
            (format1(f, args), ...);
            return formatInternal(f);
        }
        // Formats `formatText` with the arguments. Text that is not a well-formed format (a stray "{")
        // comes back unchanged rather than losing the part after the brace.
        template <typename... Args> static std::string format(std::string&& formatText, const Args&... args) {
            if (!isWellFormedFormat(formatText))
                return std::move(formatText);
            return formatInternal(init_static_formatter(std::move(formatText)), argument(args)...);
        }
        static bool isWellFormedFormat(const std::string& formatText);

    private:
        // Paths are written as their full text.
        static const std::string& argument(const QZFSPath& path);
        template <typename T> static const T& argument(const T& value) { return value; }
    };

    QZString() = default;
    QZString(const std::string& text) : text_(text) {}
    QZString(std::string&& text) : text_(std::move(text)) {}
    // A key string: translated on use; costs no allocation.
    template <size_t N> QZString(const char (&key)[N]) : key_(key), keyLength_(N - 1) {}
    // A key string with a translation context.
    template <size_t N, size_t M>
    QZString(const char (&key)[N], const char (&context)[M]) : key_(key), context_(context), keyLength_(N - 1) {}
    // The key translated, then formatted with the arguments: a plain string.
    template <size_t N, typename... Args>
        requires(sizeof...(Args) > 0)
    QZString(const char (&key)[N], const Args&... args) : text_(FormatHelper::format(translate(key), args...)) {}
    // The plural form for `count` translated, then formatted with the full count as argument 1.
    template <size_t N, size_t M, typename Count>
        requires(std::is_same_v<Count, unsigned int> || std::is_same_v<Count, unsigned long> ||
                 std::is_same_v<Count, unsigned long long>)
    QZString(const char (&singular)[N], const char (&plural)[M], Count count)
        : text_(FormatHelper::format(translate(singular, plural, static_cast<int32_t>(count)), count)) {}

    // Formats without translation: a plain string.
    template <size_t N, typename... Args> static QZString Format(const char (&formatText)[N], const Args&... args) {
        return QZString(FormatHelper::format(std::string(formatText, N - 1), args...));
    }

    // Named constructors; all give plain strings.
    static QZString Symbol(std::string text) { return QZString(std::move(text)); }
    static QZString FromNativeString(const std::string& text);
    static QZString FromNativeString(const std::wstring& text);
    static QZString FromMLTag(const std::string& tag);
    static QZString FromHTML(std::string text);
    static QZString Number(uint64_t number);
    static QZString Bytes(int64_t bytes);
    static QZString Path(const QZFSPath& path, bool condensed);
    static QZString Filename(const QZFSPath& path, bool withExtension);
    static QZString Error(const QZString& description);
    static QZString FromJson(const Json::Value& value);
    static QZString Preference(QZPreferences::Variable<std::string>& preference);
    static QZString List(const std::vector<QZString>& items);
    static QZString AppendLines(const std::vector<QZString>& items, size_t lineFeeds);

    // The text in the current language: a key's translation (in its context), or the plain text.
    std::string translate() const;
    static std::string translate(const char* key);
    static std::string translate(const char* singular, const char* plural, int n);
    // The key itself when set, otherwise the plain text.
    std::string english() const;
    bool empty() const { return translate().empty(); }
    // Bytes, user-perceived characters or words of the translated text; 0 for another boundary.
    size_t count(Boundary boundary) const;
    // The translated text with &, ", ', <, > written as entities.
    QZString HTML() const;
    // The translated text decomposed (NFKD) and lower-cased.
    std::string toNormalizedUTF8() const;
    // The form in which display strings are stored and sent: the translated text.
    std::string serialize(SerializationFlags = {}) const { return translate(); }
    std::string legacy() const { return translate(); }

    const char* id() const { return key_; }
    uint64_t idSize() const { return keyLength_; }
    const std::string& str() const { return text_; }
    void clear() { *this = QZString(); }

    // Formats this string's translation with one more value: a new plain string.
    template <typename T> QZString operator%(const T& value) const {
        return QZString(FormatHelper::format(translate(), value));
    }

    // A jsoncpp string value holding the translated text.
    operator Json::Value() const;

    // Comparisons are on the translated texts, byte for byte.
    friend bool operator==(const QZString& a, const QZString& b) { return a.translate() == b.translate(); }
    friend bool operator<(const QZString& a, const QZString& b) { return a.translate() < b.translate(); }
    friend bool operator>(const QZString& a, const QZString& b) { return b < a; }

    // Loads the language of the "locale" preference and its message catalogue.
    static void init();
    // Loads `language` ("ll_CC", ".UTF-8" appended when missing) from the catalogues under `messagesPath`
    // (the default folder when empty). On failure the locale in force stays and an error line is logged.
    static void init(std::string language, const QZFSPath& messagesPath);
    // The translation locale, its name ("en_US.UTF-8") and the name without ".UTF-8".
    static std::locale locale();
    static std::string language();
    static std::string languageCode();
    // The locale of collation and case-insensitive ordering.
    static std::locale collationLocale();

private:
    const char* key_ = nullptr;     // static literal, or null
    const char* context_ = nullptr; // static literal, or null; never set without a key
    std::string text_;              // plain text; empty in key strings
    uint64_t keyLength_ = 0;        // bytes of the key without its terminator
};

std::ostream& operator<<(std::ostream& out, const QZString& s);

void to_json(nlohmann::json& j, const QZString& s);
void from_json(const nlohmann::json& j, QZString& s);

// The folder of the official message catalogues: the platform's locale directory + "official".
QZFSPath defaultMessagesPath();
