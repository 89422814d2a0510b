// Reading the support-ticket request record and limiting a request that another device sent.
#include "SupportTicketInfo.h"

#include "QZBJsonCheckedScopedIterator.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// `path` with symbolic links and "." and ".." resolved, without a trailing separator; empty when it cannot be
// resolved or is not absolute.
fs::path resolved(const std::string& path) {
    const fs::path given(path);
    if (!given.is_absolute())
        return {};
    std::error_code error;
    fs::path result = fs::weakly_canonical(given, error);
    if (error)
        return {};
    result = result.lexically_normal();
    if (result.has_relative_path() && !result.has_filename())
        result = result.parent_path();
    return result;
}

// True when the resolved `path` lies below the resolved `folder` (the folder itself does not count).
bool isInside(const fs::path& path, const fs::path& folder) {
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

// Keeps `path` in resolved form when it lies inside `folder`; clears it otherwise.
void keepOnlyInside(std::string& path, const fs::path& folder) {
    if (path.empty())
        return;
    const fs::path candidate = resolved(path);
    if (folder.empty() || candidate.empty() || !isInside(candidate, folder)) {
        path.clear();
        return;
    }
    path = candidate.string();
}

std::string textOf(const QZBJsonElement& e) {
    return e.type() == BJsonType::String ? e.asString() : std::string();
}

} // namespace

bool SupportTicketInfo::DeserializeFromBJson(const QZBJson& view) {
    const QZBJsonCheckedScopedIterator record = view.scoped();
    if (record.atEnd() || (*record).type() != BJsonType::Object)
        return false;
    for (QZBJsonCheckedScopedIterator it = record.begin(); !it.atEnd(); ++it) {
        const QZBJsonElement e = *it;
        switch (e.key()) {
        case KeyIncludeScreenshot:
            includeScreenshot = e.asBool();
            break;
        case KeyIncludeCatalogs:
            includeCatalogs = e.asBool();
            break;
        case KeySilent:
            silent = e.asBool();
            break;
        case KeyUserSelectedFile:
            userSelectedFile = textOf(e);
            break;
        case KeyCrashDumpFile:
            crashDumpFile = textOf(e);
            break;
        case KeyDescription:
            description = textOf(e);
            break;
        case KeyLogOptions:
            logOptions = e.asUint32();
            break;
        case KeyTicketHash:
            ticketHash = e.asHash();
            break;
        case KeyExtraCommands:
            if (e.type() == BJsonType::Array)
                for (QZBJsonCheckedScopedIterator command = it.begin(); !command.atEnd(); ++command)
                    extraCommands.push_back(textOf(*command));
            break;
        case KeyExpiresTime:
            expiresTime = quozelTimeToSystemTime(e.asUint32());
            break;
        default:
            break;
        }
    }
    return true;
}

bool SupportTicketInfo::limitRequestFromOtherDevice(const QZFSPath& crashDumpFolder, uint32_t nowQuozelTime) {
    const fs::path folder = resolved(crashDumpFolder.path);
    keepOnlyInside(userSelectedFile, folder);
    keepOnlyInside(crashDumpFile, folder);

    const uint64_t latest = std::min<uint64_t>(uint64_t{nowQuozelTime} + kRequestLifetimeSeconds, UINT32_MAX);
    const QZSystemTime cap = quozelTimeToSystemTime(static_cast<uint32_t>(latest));
    if (expiresTime > cap)
        expiresTime = cap;

    const bool catalogsAsked = includeCatalogs;
    includeCatalogs = false;
    return catalogsAsked;
}
