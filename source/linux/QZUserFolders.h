// QZUserFolders: the user's folders on a desktop following the XDG base-directory and user-directory rules.
#pragma once

#include <string>

class QZUserFolders {
public:
    QZUserFolders() = delete;

    // $HOME, else the home folder of the user's account; empty when neither is known.
    static std::string home();
    // $XDG_DATA_HOME (absolute), else home + "/.local/share"; empty without a home.
    static std::string dataHome();
    // $XDG_STATE_HOME (absolute), else home + "/.local/state"; empty without a home.
    static std::string stateHome();
    // A user folder by its XDG name ("DESKTOP", "DOCUMENTS", "DOWNLOAD", "PICTURES", "VIDEOS"): the entry
    // XDG_<name>_DIR of the user-dirs file ($XDG_CONFIG_HOME or ~/.config, "user-dirs.dirs"), else home + "/" +
    // `fallback`; empty without a home.
    static std::string userDirectory(const std::string& name, const std::string& fallback);
    // $TMPDIR, else "/tmp".
    static std::string temporary();
};
