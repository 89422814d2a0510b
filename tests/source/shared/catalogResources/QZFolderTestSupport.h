// A fake catalog with a folder tree for the folder tests: folders are stored straight into it, without upsert.
#pragma once

#include "QZFakeCatalog.h"
#include "QZFolder.h"

#include <memory>
#include <string>

namespace QZTest {

class FolderTree {
public:
    // Stores a folder named `name` under `parent` (empty: a root), its hash made from `name`.
    std::shared_ptr<QZFolder> add(const std::string& name, const QZHash& parent = QZHash()) {
        auto folder = std::make_shared<QZFolder>(&catalog);
        folder->setUniqueHash(hashOf(name));
        folder->setName(QZString(std::string(name)));
        folder->getParentFolder().setHash(parent);
        catalog.resources[folder->getUniqueHash()] = folder;
        return folder;
    }
    static QZHash hashOf(const std::string& name) { return QZHash::computedFrom("folder " + name); }

    FakeCatalog catalog;
};

} // namespace QZTest
