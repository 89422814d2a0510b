// QZForeignFileName: a name that another device gave a file or folder, made safe as one path component on this
// device. Peers may send any bytes; the result never names the parent, the directory itself or a deeper path.
#pragma once

#include <string>

class QZForeignFileName {
public:
    QZForeignFileName() = delete;

    // `name` as one component: each "/" becomes ":", each NUL byte is dropped, and the names "." and ".." (also
    // when they only remain after dropping NUL bytes) have each "." written as "%2E". Other bytes are kept as
    // they are; the file systems here store names as bytes. An empty name stays empty.
    static std::string escapeForeignFileName(const std::string& name);
};
