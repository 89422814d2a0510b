// QZPathUtil: checks and repairs single file names.
#pragma once

#include <string>

class QZString;

class QZPathUtil {
public:
    QZPathUtil() = delete;

    // False for an empty name, a name beginning with ".", one holding a control character or one of < > : " / \ |
    // ? *, one ending with a space or ".", or a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, ".", "..")
    // in any letter case. Names that only begin with a reserved name are valid.
    static bool isValidFileName(const std::string& name);
    static bool isValidFileName(const QZString& name);
    // A copy with every control byte and every invalid character replaced by `replacement`; bytes of multi-byte
    // UTF-8 sequences are kept.
    static std::string replaceInvalidChars(const std::string& name, char replacement);
};
