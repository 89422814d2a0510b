// QZTrash: the user's trash as the freedesktop.org trash rules lay it out: the home trash for items on the home
// trash's volume, else the volume's own ".Trash/<uid>" or ".Trash-<uid>" folder.
#pragma once

#include <string>

class QZTrash {
public:
    QZTrash() = delete;

    // Moves the file or folder into the trash with its ".trashinfo" record; true on success. A name already in
    // the trash gets " 2", " 3", ... before its extension.
    static bool moveToTrash(const std::string& path);
    // The home trash folder ($XDG_DATA_HOME/Trash); empty without a home.
    static std::string homeTrash();
};
