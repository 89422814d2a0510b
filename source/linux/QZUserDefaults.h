// QZUserDefaults: the user's defaults of the application, one text value per key, kept in a JSON file of our
// own (or in memory). The Linux stand-in of the platform's per-user preference domain.
//
// The file is read on first use. Every change rewrites it atomically: a temporary file in the same folder is
// written, flushed to disk and renamed over the old one, so a crash leaves either the old or the new file. The
// file and its folder are readable by the owner only. A file that does not hold a JSON object is set aside as
// "<file>.damaged" and the defaults start empty. Entries that are not texts count as absent but are kept.
#pragma once

#include "QZFSPath.h"

#include <json/value.h>

#include <mutex>
#include <optional>
#include <string>

class QZUserDefaults {
public:
    // Defaults kept in `file`; an empty path keeps them in memory only.
    explicit QZUserDefaults(QZFSPath file);
    QZUserDefaults(const QZUserDefaults&) = delete;
    QZUserDefaults& operator=(const QZUserDefaults&) = delete;

    // The standard file: $QZ_CONFIG_DIR/preferences.json, else $XDG_CONFIG_HOME/quozel/preferences.json, else
    // ~/.config/quozel/preferences.json; empty when none of these variables is set.
    static QZFSPath standardFile();

    const QZFSPath& file() const { return file_; }

    // The text stored under the key; nothing when the key is absent or holds no text.
    std::optional<std::string> stringForKey(const std::string& key);
    // Stores the text under the key. False when the file could not be written (the value is kept in memory
    // and written with the next change).
    bool setString(const std::string& key, const std::string& value);
    // Removes the key's entry; nothing to do for an absent key. False when the file could not be written.
    bool removeObjectForKey(const std::string& key);
    // Removes every entry except the one under `keptKey`. False when the file could not be written.
    bool removeAllExcept(const std::string& keptKey);

private:
    void loadLocked();
    bool saveLocked();

    const QZFSPath file_;
    std::mutex mutex_; // guards everything below
    bool loaded_ = false;
    Json::Value values_{Json::objectValue};
};
