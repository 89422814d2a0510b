// QZSharedConfig: typed access to the catalog's shared configuration, the account-wide settings that the catalog
// keeps as replicated records (one text per key): naming templates, RAW+JPEG master, custom ranking, adjustment
// presets, drag-and-drop confirmation and the IPTC card switch. Also restamps the catalog when a setting that
// changes the media's needs is written.
#pragma once

#include <string>

class QZCatalog;

inline constexpr const char* kConfigRAWIsMaster = "RAWisMaster";
inline constexpr const char* kConfigAutoRanking = "CustomRanking3";
inline constexpr const char* SHARED_CONFIG_KEY_PRESETS = "Presets";
inline constexpr const char* SHARED_CONFIG_KEY_CONFIRM_DRAGDROP_ACTION = "confirmDragDropAction";
inline constexpr const char* SHARED_CONFIG_KEY_APPLY_IPTC_CARD = "ApplyIptcCard";

// A short-lived value made on the stack by whoever needs a setting; owns nothing and has no lock: the catalog
// serialises its operations. Without a catalog every getter answers its default and every setter does nothing.
class QZSharedConfig {
public:
    // Uses `catalog` (not owned; it must outlive this object); when null, the running application's main catalog,
    // if any.
    explicit QZSharedConfig(QZCatalog* catalog);
    virtual ~QZSharedConfig() = default;

    // The stored text of `key`, else `defaultValue`; `defaultValue` also without a catalog or with an empty key.
    std::string get(const std::string& key, const std::string& defaultValue) const;
    // Stores `value` under `key` (the catalog writes only when it differs from the stored text); nothing without a
    // catalog or with an empty key.
    void set(const std::string& key, const std::string& value);

    // "folderNamingTemplate(" + name + ")" and "fileNamingTemplate(" + name + ")"; empty text by default.
    std::string getFolderNamingTemplate(std::string name) const;
    void setFolderNamingTemplate(std::string name, std::string templateText);
    std::string getFileNamingTemplate(std::string name) const;
    void setFileNamingTemplate(std::string name, std::string templateText);

    // "RAWisMaster": true only for the text "1" (the default); written as "1" or "0".
    bool getRAWisMaster() const;
    void setRAWisMaster(bool rawIsMaster);
    // "CustomRanking3": the custom ranking rules; empty by default.
    std::string getAutoRanking() const;
    void setAutoRanking(const std::string& rules);
    // "Presets": the adjustment presets; empty by default. resetPresets stores empty text; hasAdjustedPresets is
    // true while any text is stored.
    std::string getAdjustmentPresets() const;
    void setAdjustmentPresets(std::string&& presets);
    void resetPresets();
    bool hasAdjustedPresets() const;
    // "confirmDragDropAction" (default "true") and "ApplyIptcCard" (default "false"): true only for the text
    // "true"; written as "true" or "false".
    bool getConfirmDragDrop() const;
    void setConfirmDragDrop(bool confirm);
    bool getApplyIptcCard() const;
    void setApplyIptcCard(bool apply);

    // Called after a shared configuration record of `key` was written. "RAWisMaster" queues a restamp of what every
    // device holds, "CustomRanking3" drops the cached event ratings and queues an automatic-fetch restamp, both at
    // the end of the commit; other keys do nothing. The flag is not used.
    void onSharedConfigurationUpsert(const std::string& key, bool);

private:
    QZCatalog* catalog; // not owned; may be null
};
