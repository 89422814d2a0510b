// SupportTicketInfo: what a support ticket gathers on a device (screenshot, catalogs, logs, an attached file, a
// crash dump), its text, when a request expires and the id that tells one request from the next. A device asks
// another device of the account for a ticket by storing the record's binary JSON form in that device's catalog
// record, so the form is exchanged between devices.
#pragma once

#include "BJsonType.h"
#include "QZBJson.h"
#include "QZFSPath.h"
#include "QZHash.h"
#include "QZTRev.h"

#include <cstdint>
#include <string>
#include <vector>

class SupportTicketInfo {
public:
    // Binary JSON keys of the stored fields.
    enum Key : uint16_t {
        KeyIncludeScreenshot = 110,
        KeyIncludeCatalogs = 111,
        KeyUserSelectedFile = 112,
        KeyCrashDumpFile = 113,
        KeyLogOptions = 114,
        KeyDescription = 116,
        KeyTicketHash = 117,
        KeySilent = 119,
        KeyExtraCommands = 120,
        KeyExpiresTime = 121,
    };
    // The longest a request from another device may stay valid: seven days, in program seconds.
    static constexpr uint32_t kRequestLifetimeSeconds = 7 * 24 * 60 * 60;

    // Every flag false, numbers 0, texts and lists empty, the empty hash.
    SupportTicketInfo() = default;
    // Copies every field, the ones that are not stored included.
    SupportTicketInfo(const SupportTicketInfo&) = default;
    SupportTicketInfo& operator=(const SupportTicketInfo&) = default;
    ~SupportTicketInfo() = default;

    // Writes the stored fields that are set, as members of an object that the caller opens and closes: keys 110,
    // 111, 119 as type One when true; 112, 113, 116 when not empty; 114 when not 0; 117 when not empty; 120 as an
    // array of strings when not empty; 121, the expiry in program seconds, when not 0. Returns false when the
    // writer refused an element.
    template <class Writer> bool SerializeToBJson(Writer& writer) const;
    // Reads the members of the record object that `view` holds (as written above, between an object start and
    // its end) over this record: a flag is true exactly for a type-One element, a text member that is no string
    // reads as empty, key 120 appends its elements (a non-string one as empty), key 121 is program seconds.
    // Unknown keys are passed over, containers whole; fields without a member keep their values. Returns false,
    // changing nothing, when `view` is empty or does not start with an object.
    bool DeserializeFromBJson(const QZBJson& view);

    // Makes a request read from another device's record safe to serve on this device; the code that serves
    // such a request must call it before anything else. The attached file and the crash dump are kept only when
    // they are absolute paths that lie, after symbolic links and ".." are resolved, inside `crashDumpFolder`
    // (this device's own crash-dump folder), and are then kept in that resolved form; otherwise they are
    // cleared. The expiry is capped at `nowQuozelTime` plus kRequestLifetimeSeconds. Catalogs are never sent on
    // another device's word: include-catalogs is cleared, and the result tells whether the request asked for
    // them, so that the caller may set it again once this device's user has agreed.
    bool limitRequestFromOtherDevice(const QZFSPath& crashDumpFolder,
                                     uint32_t nowQuozelTime = QZTRev::getNewTimeStamp());

    friend bool operator==(const SupportTicketInfo&, const SupportTicketInfo&) = default;

    uint64_t createdTime = 0;       // when the ticket was made, set by its maker (microseconds); not stored
    bool includeScreenshot = false; // include a screenshot
    bool includeCatalogs = false;   // include copies of the catalogs
    bool silent = false;            // run without a progress task in the user interface
    uint32_t logOptions = 0;        // logs to include: 0 none, 1 basic, 0xffff all
    QZSystemTime expiresTime{};     // after it the request is dropped; stored in whole program seconds
    std::string userSelectedFile;   // a file or folder the user chose to attach
    std::string crashDumpFile;      // a crash dump to include
    std::string furtherText;        // "DevInfo: " for a device-information request; not stored
    std::string description;        // the text of the ticket
    std::vector<std::string> extraCommands;
    std::string screenshotFile; // a screenshot already taken; not stored
    QZHash ticketHash;          // a fresh random hash for every request sent to another device
};

template <class Writer> bool SupportTicketInfo::SerializeToBJson(Writer& writer) const {
    bool ok = true;
    if (includeScreenshot)
        ok &= writer.Type(KeyIncludeScreenshot, BJsonType::One);
    if (includeCatalogs)
        ok &= writer.Type(KeyIncludeCatalogs, BJsonType::One);
    if (!userSelectedFile.empty())
        ok &= writer.String(KeyUserSelectedFile, userSelectedFile);
    if (!crashDumpFile.empty())
        ok &= writer.String(KeyCrashDumpFile, crashDumpFile);
    if (logOptions != 0)
        ok &= writer.Uint32(KeyLogOptions, logOptions);
    if (!description.empty())
        ok &= writer.String(KeyDescription, description);
    if (!ticketHash.empty())
        ok &= writer.QZHash(KeyTicketHash, ticketHash);
    if (silent)
        ok &= writer.Type(KeySilent, BJsonType::One);
    if (!extraCommands.empty()) {
        ok &= writer.Type(KeyExtraCommands, BJsonType::Array);
        for (const std::string& command : extraCommands)
            ok &= writer.String(command.data(), command.size());
        ok &= writer.Type(BJsonType::End);
    }
    if (expiresTime != QZSystemTime{})
        ok &= writer.Uint32(KeyExpiresTime, systemTimeToQuozelTime(expiresTime));
    return ok;
}
