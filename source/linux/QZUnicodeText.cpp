// Unicode text operations over ICU.
#include "QZUnicodeText.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace {
std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// `text` through an ICU normaliser; nothing on failure.
bool normalize(const icu::Normalizer2* normalizer, UErrorCode status, const std::string& text,
               icu::UnicodeString& out) {
    if (U_FAILURE(status))
        return false;
    out = normalizer->normalize(icu::UnicodeString::fromUTF8(text), status);
    return U_SUCCESS(status);
}
} // namespace

std::string QZUnicodeText::toUpper(const std::string& text) {
    return toUtf8(icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()));
}

std::string QZUnicodeText::toLower(const std::string& text) {
    return toUtf8(icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()));
}

std::string QZUnicodeText::decomposeCompatibleLower(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString normalized;
    if (!normalize(nfkd, status, text, normalized))
        return text;
    return toUtf8(normalized.toLower(icu::Locale::getRoot()));
}

std::string QZUnicodeText::decomposeCanonical(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString normalized;
    if (!normalize(nfd, status, text, normalized))
        return text;
    return toUtf8(normalized);
}

std::string QZUnicodeText::formatGrouped(unsigned long long number) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getUS(), status));
    const std::string digits = std::to_string(number);
    if (U_FAILURE(status))
        return digits;
    // Through the decimal text, so that numbers past the signed 64-bit range format too.
    icu::Formattable value(icu::StringPiece(digits), status);
    icu::UnicodeString text;
    format->format(value, text, status);
    return U_SUCCESS(status) ? toUtf8(text) : digits;
}
