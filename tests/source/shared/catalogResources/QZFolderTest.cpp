// Tests of the folder record: type predicates, the steal step, the merge that refuses circular moves, copies and
// the walks up the tree, which end on parent cycles received from peers.
#include "QZFolderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using QZTest::FolderTree;

TEST(QZFolderPredicates, TypeTableForARealDevice) {
    const QZDeviceId device(5);
    for (uint32_t type = 0; type <= 20; ++type) {
        SCOPED_TRACE(type);
        const bool library = type >= 19 || type == 1 || type == 2 || type == 8 || (type >= 10 && type <= 15);
        const bool deviceFolder = type == 0 || type == 8 || type == 9 || type == 10 || type == 18;
        EXPECT_EQ(QZFolder::isMediaLibraryFolder(device, QZFolderType(type)), library);
        EXPECT_EQ(QZFolder::canBeDeviceFolder(device, QZFolderType(type)), deviceFolder);
    }
    for (QZDeviceId special : {QZDeviceId::Empty, QZDeviceId::Cloud, QZDeviceId::BootStrap}) {
        for (uint32_t type = 0; type <= 20; ++type) {
            EXPECT_TRUE(QZFolder::isMediaLibraryFolder(special, QZFolderType(type)));
            EXPECT_FALSE(QZFolder::canBeDeviceFolder(special, QZFolderType(type)));
        }
    }
}

TEST(QZFolderPredicates, UserSystemFoldersAreFixedOnTheirOwnDeviceOnly) {
    struct Case {
        QZDeviceId local, owner;
        QZFolderType type;
        bool moves;
    };
    const QZDeviceId here(4), other(9);
    for (const Case& c :
         {Case{here, here, QZFolderType::Pictures, false}, Case{here, here, QZFolderType::Desktop, false},
          Case{here, other, QZFolderType::Videos, true}, Case{here, here, QZFolderType::Created, true},
          Case{here, QZDeviceId::Empty, QZFolderType::Pictures, true},
          Case{QZDeviceId::BootStrap, QZDeviceId::BootStrap, QZFolderType::Pictures, true}}) {
        EXPECT_EQ(QZFolder::folderSupportsMovingInLocalFileSystem(c.local, c.owner, c.type, false), c.moves)
            << uint32_t(c.owner) << " " << uint32_t(c.type);
    }
    FolderTree tree;
    tree.catalog.localDevice = here;
    auto pictures = tree.add("Pictures");
    pictures->setFolderType(uint32_t(QZFolderType::Pictures));
    pictures->setImportDevice(here);
    EXPECT_FALSE(pictures->supportsDeleteOnLocalDevice());
    EXPECT_FALSE(pictures->supportsMovingInQuozelTree());
    pictures->setImportDevice(other);
    EXPECT_TRUE(pictures->supportsMovingInLocalFileSystem());
    EXPECT_FALSE(pictures->supportsMovingInQuozelTree());
}

TEST(QZFolder, IdentityIsGeneratedOnceAndAGivenOneIsKept) {
    FolderTree tree;
    QZFolder folder(&tree.catalog);
    folder.setName(QZString(std::string("same")));
    folder.calculateHash();
    const QZHash first = folder.getUniqueHash();
    EXPECT_FALSE(first.empty());
    folder.calculateHash();
    EXPECT_EQ(folder.getUniqueHash(), first);
    QZFolder twin(&tree.catalog);
    twin.setName(QZString(std::string("same")));
    twin.calculateHash();
    EXPECT_NE(twin.getUniqueHash(), first) << "not derived from the content";
    QZFolder known(&tree.catalog);
    known.setUniqueHash(FolderTree::hashOf("library"));
    known.calculateHash();
    EXPECT_EQ(known.getUniqueHash(), FolderTree::hashOf("library"));
}

TEST(QZFolder, StealStepIsTenForAPersonsMoveOnly) {
    FolderTree tree;
    QZFolder folder(&tree.catalog);
    folder.setModifiedFields({});
    EXPECT_EQ(folder.getStealIncrement(false), 1u);
    folder.getParentFolder().setHash(FolderTree::hashOf("p"));
    EXPECT_EQ(folder.getStealIncrement(false), 10u);
    folder.setIsSystemInitiatedUpdate(true);
    EXPECT_EQ(folder.getStealIncrement(false), 1u);
}

TEST(QZFolder, MergeRefusesAMoveBelowItselfAndPassesOthers) {
    FolderTree tree;
    auto root = tree.add("root");
    auto a = tree.add("A", root->getUniqueHash());
    auto b = tree.add("B", a->getUniqueHash());
    auto other = tree.add("other", root->getUniqueHash());

    QZFolder incoming(*a);
    incoming.getParentFolder().setHash(b->getUniqueHash());
    QZResource::MergeResult result = 0;
    bool changed = false;
    EXPECT_EQ(incoming.mergeConflict(true, a.get(), result, changed), QZDBError::NoError);
    EXPECT_EQ(incoming.getParentFolderHash(), root->getUniqueHash());
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(changed);

    QZFolder moved(*a);
    moved.getParentFolder().setHash(other->getUniqueHash());
    result = 0;
    changed = false;
    EXPECT_EQ(moved.mergeConflict(true, a.get(), result, changed), QZDBError::NoError);
    EXPECT_EQ(moved.getParentFolderHash(), other->getUniqueHash());
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(changed);
}

TEST(QZFolder, TreeWalksOfARoot) {
    FolderTree tree;
    auto root = tree.add("root");
    EXPECT_EQ(root->getParentFolderRecord(), nullptr);
    EXPECT_EQ(QZFolder::getRootFolder(root)->getUniqueHash(), root->getUniqueHash());
    EXPECT_EQ(QZFolder::getRootFolderHash(root.get()), root->getUniqueHash());
    EXPECT_EQ(QZFolder::getRootFolderHash(nullptr), QZHash());
    const std::string text = root->toString();
    EXPECT_NE(text.find(" Parent: "), std::string::npos) << text;
}

TEST(QZFolder, TreeWalksFollowParentsAndStopAtAMissingOne) {
    FolderTree tree;
    auto root = tree.add("root");
    root->setIsPrivate(true);
    auto a = tree.add("A", root->getUniqueHash());
    a->setFolderType(uint32_t(QZFolderType::Inbox));
    auto b = tree.add("B", a->getUniqueHash());
    EXPECT_EQ(QZFolder::getRootFolderHash(b.get()), root->getUniqueHash());
    EXPECT_TRUE(b->isOrIsChildOf(root->getUniqueHash()));
    EXPECT_TRUE(b->isOrIsChildOf(b->getUniqueHash()));
    EXPECT_FALSE(a->isOrIsChildOf(b->getUniqueHash()));
    EXPECT_TRUE(b->isOrContainedInFolderType(QZFolderType::Inbox));
    EXPECT_TRUE(b->areAnyParentsPrivate());
    EXPECT_FALSE(root->areAnyParentsPrivate());

    auto orphan = tree.add("orphan", FolderTree::hashOf("gone"));
    EXPECT_EQ(QZFolder::getRootFolder(orphan), nullptr);
    EXPECT_TRUE(QZFolder::getRootFolderHash(orphan.get()).empty());
}

// A cycle A -> B -> C -> A, as a damaged peer may send it: every walk ends.
TEST(QZFolder, ParentCycleNeverLoops) {
    FolderTree tree;
    auto a = tree.add("A", FolderTree::hashOf("C"));
    auto b = tree.add("B", a->getUniqueHash());
    auto c = tree.add("C", b->getUniqueHash());
    for (const auto& folder : {a, b, c})
        folder->setLocalName(folder->getName());
    EXPECT_EQ(QZFolder::getRootFolder(c), nullptr);
    EXPECT_TRUE(QZFolder::getRootFolderHash(c.get()).empty());
    EXPECT_FALSE(c->isOrIsChildOf(FolderTree::hashOf("elsewhere")));
    EXPECT_FALSE(c->isOrContainedInFolderType(QZFolderType::Inbox));
    EXPECT_FALSE(c->areAnyParentsPrivate());
    EXPECT_EQ(c->getDeviceNeutralPath().find('~'), std::string::npos);
    EXPECT_EQ(c->getVirtualRelativePath(), "");
    EXPECT_TRUE(c->getLocalPath().empty());
    EXPECT_FALSE(c->ensureLocalPath(QZFSPath("/nonexistent/quozel/cycle"), false));
    QZFSPath base;
    QZHash baseHash;
    EXPECT_EQ(c->getBestEffortPath(base, baseHash).path.rfind("<unknown>/", 0), 0u);
    EXPECT_TRUE(base.empty());

    auto self = tree.add("self", FolderTree::hashOf("self"));
    EXPECT_EQ(self->getVirtualRelativePath(), "");
    EXPECT_EQ(QZFolder::getRootFolder(self), nullptr);
}

TEST(QZFolder, GetOrCreateSubFolderFindsByNameOrStoresANewChild) {
    FolderTree tree;
    auto root = tree.add("root");
    auto existing = tree.add("Trip", root->getUniqueHash());
    EXPECT_EQ(root->getSubFolder("Trip", false)->getUniqueHash(), existing->getUniqueHash());
    EXPECT_EQ(root->getSubFolder("trip", false), nullptr);
    EXPECT_EQ(root->getSubFolder("trip", true)->getUniqueHash(), existing->getUniqueHash());
    auto found = root->getOrCreateSubFolder("TRIP", true, QZHash(), true, QZFolderType::Created);
    EXPECT_EQ(found->getUniqueHash(), existing->getUniqueHash());
    EXPECT_TRUE(tree.catalog.calls.empty());

    const QZHash wanted = FolderTree::hashOf("wanted");
    auto made = root->getOrCreateSubFolder("New", true, wanted, false, QZFolderType::Created);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getUniqueHash(), wanted);
    EXPECT_EQ(made->getLocalName().serialize(), "New");
    EXPECT_EQ(made->getParentFolderHash(), root->getUniqueHash());
    EXPECT_EQ(made->getFolderType(), uint32_t(QZFolderType::Created));
    EXPECT_EQ(tree.catalog.upsertCallers, std::vector<std::string>{"getOrCreateSubFolder"});
    EXPECT_NE(root->getSubFolder("New", false), nullptr);

    tree.catalog.upsertError = QZDBError::UnknownError;
    EXPECT_EQ(root->getOrCreateSubFolder("Other", false, QZHash(), false, QZFolderType::Created), nullptr);
}

TEST(QZFolder, SummariesAreReadLiveAndChildContainersFilteredAndSorted) {
    FolderTree tree;
    auto root = tree.add("root");
    auto empty = tree.add("empty", root->getUniqueHash());
    auto late = tree.add("late", root->getUniqueHash());
    auto early = tree.add("early", root->getUniqueHash());
    auto undated = tree.add("undated", root->getUniqueHash());
    late->setId(11);
    early->setId(12);
    undated->setId(13);
    auto& summaries = tree.catalog.folderSummaries;
    summaries[root->getUniqueHash()].direct = 4;
    summaries[root->getUniqueHash()].start = QZDateTime::fromUnixEpochMS(1, 0);
    summaries[late->getUniqueHash()] = {0, 0, 2, 2, {}, {}, QZDateTime::fromUnixEpochMS(900, 0), {}};
    summaries[early->getUniqueHash()] = {0, 0, 5, 5, {}, {}, QZDateTime::fromUnixEpochMS(100, 0), {}};
    summaries[undated->getUniqueHash()] = {0, 0, 1, 1, {}, {}, {}, {}};

    EXPECT_EQ(root->getDirectChildMedia(), 4u);
    EXPECT_FALSE(root->setDirectChildMedia(9));
    EXPECT_EQ(root->getDirectChildMedia(), 4u);
    EXPECT_EQ(root->getDirectMediaStartDate(), QZDateTime::fromUnixEpochMS(1, 0));
    EXPECT_EQ(root->getDirectChildContainers(), 4u);
    EXPECT_EQ(root->getChildContainers(false, false).size(), 4u);
    EXPECT_EQ(root->getChildContainerIds(true, true), (std::vector<uint32_t>{13, 12, 11}));
    EXPECT_EQ(root->getChildContainersSlowly(true, false).size(), 3u);
}

TEST(QZFolder, CopiesKeepFlagsAndCloneFolderClearsTheModifiedSet) {
    FolderTree tree;
    QZFolder folder(&tree.catalog);
    folder.setName(QZString(std::string("x")));
    folder.setPopulateSuppressed(true);
    folder.bypassFSPathChanged();
    auto typed = folder.cloneFolder();
    EXPECT_TRUE(typed->getModifiedFields().none());
    EXPECT_TRUE(typed->getPopulateSuppressed());
    EXPECT_TRUE(typed->getBypassFSPathChanged());
    auto plain = std::static_pointer_cast<QZFolder>(folder.clone());
    EXPECT_EQ(plain->getModifiedFields(), folder.getModifiedFields());
    EXPECT_EQ(plain->getName().serialize(), "x");
    EXPECT_EQ(plain->getNormalizedName(), "x");
}

} // namespace
