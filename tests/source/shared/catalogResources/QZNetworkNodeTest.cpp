// Tests of the device record: its defaults and key, the set-up serialisation, the secrets that replicate under
// their sids but never reach a text made for people, copies, and the value tables.
#include "QZNetworkNode.h"
#include "QZFakeCatalog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes serialize(QZPersistableObject& record, uint32_t flags) {
    QZRecordBJsonWriter writer;
    writer.Type(BJsonType::Object);
    record.serializeToJSON(writer, SerializationFlags(flags));
    writer.Type(BJsonType::End);
    return Bytes(writer.bytes().begin(), writer.bytes().end());
}

// The keys of the object's members, in order.
std::vector<uint32_t> keysOf(const Bytes& bytes) {
    std::vector<uint32_t> keys;
    QZBJsonCheckedIterator it(bytes.data(), bytes.data() + bytes.size());
    ++it;
    while (!it.atEnd() && !(*it).isEnd()) {
        keys.push_back((*it).key());
        if ((*it).isContainerStart())
            it = it.extent();
        ++it;
    }
    return keys;
}

bool contains(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(QZNetworkNode, NewRecordDefaultsAndKey) {
    QZTest::FakeCatalog catalog;
    QZNetworkNode node(&catalog);
    EXPECT_EQ(node.getDeviceId(), QZDeviceId::Empty);
    EXPECT_EQ(node.getId(), 0xFFFFu);
    EXPECT_TRUE(node.getIsEncrypted() && node.getAutoReservedSpace() && node.getKeepAllDocuments() &&
                node.getDeviceMediaSync() && node.getDeviceSyncOnDemand() && node.getDeviceSyncIPV6() &&
                node.getDeviceSyncWithCloud() && node.getDeviceLimitedSync());
    EXPECT_EQ(node.getDiskFullAlertLevel(), 3u);
    EXPECT_EQ(node.getEtmLevelRelease(), 1u);
    EXPECT_EQ(node.getEtmLevelDebug(), 3u);
    EXPECT_EQ(node.getSafeDeleteBehaviour(), 2u);
    EXPECT_EQ(node.getByocFragmentUploadSizeMB(), 0xFFFFFFFFu);
    EXPECT_FALSE(node.getDeviceSyncOverCellular());
    EXPECT_EQ(node.getReservedSpace(), 0);
    EXPECT_TRUE(node.getModifiedFields().none());
    EXPECT_TRUE(node.setId(7));
    EXPECT_EQ(node.getDeviceId(), QZDeviceId(7));
    EXPECT_TRUE(node.getModifiedFields().test(0));
}

TEST(QZNetworkNode, LocalFieldsAreMarkedButNotReplicated) {
    QZTest::FakeCatalog catalog;
    QZNetworkNode node(&catalog);
    node.beginPreUpsert(false);
    node.setIsThisDevice(true);
    node.setReservedSpaceLocal(42);
    EXPECT_TRUE(node.getModifiedFields().test(8));
    EXPECT_TRUE(node.getModifiedFields().test(24));
    EXPECT_FALSE(node.modifiedDuringPreUpsert());
    const QZString nickname(std::string("desk"));
    node.setNickname(nickname);
    EXPECT_TRUE(node.modifiedDuringPreUpsert());
    node.endPreUpsert();
    EXPECT_EQ(keysOf(serialize(node, SerializeReplicated)), (std::vector<uint32_t>{0, 5}));
    EXPECT_EQ(keysOf(serialize(node, SerializeFull)), (std::vector<uint32_t>{0, 5, 1000, 1001}));
}

TEST(QZNetworkNode, SetUpDeviceSerialisesWithoutExtensionDataOrLocalFields) {
    QZTest::FakeCatalog catalog;
    for (QZDeviceId id : {QZDeviceId::BootStrap, QZDeviceId(9)}) {
        QZNetworkNode node(&catalog);
        node.setDeviceId(id);
        node.setIsThisDevice(true);
        QZExtensionData extension;
        extension.Int32(8, 77);
        node.setMarshalExtensionData(std::move(extension));
        const std::vector<uint32_t> keys = keysOf(serialize(node, SerializeFull));
        if (id == QZDeviceId::BootStrap)
            EXPECT_EQ(keys, (std::vector<uint32_t>{0, 1}));
        else
            EXPECT_EQ(keys, (std::vector<uint32_t>{0, 8, 1, 1000}));
    }
}

TEST(QZNetworkNode, SecretsReplicateButAreMaskedInTextForPeople) {
    QZTest::FakeCatalog catalog;
    QZNetworkNode node(&catalog);
    node.setDeviceId(QZDeviceId(4));
    node.setS3Id("AKIDPUBLIC");
    node.setS3Key("s3-secret-value");
    node.setGuestModePin("97531");
    const Bytes sent = serialize(node, SerializeReplicated);
    EXPECT_TRUE(contains(sent, "s3-secret-value"));
    EXPECT_TRUE(contains(sent, "97531"));
    QZNetworkNode received(&catalog);
    QZBJsonCheckedIterator it(sent.data(), sent.data() + sent.size());
    received.deSerializeFromJSON(it, QZBJsonCheckedIterator(sent.data() + sent.size(), sent.data() + sent.size()),
                                 SerializationFlags(SerializeReplicated));
    EXPECT_EQ(received.getS3Key(), "s3-secret-value");
    EXPECT_EQ(received.getGuestModePin(), "97531");

    const std::string text = node.toJsonString();
    EXPECT_EQ(text.find("s3-secret-value"), std::string::npos) << text;
    EXPECT_EQ(text.find("97531"), std::string::npos) << text;
    EXPECT_NE(text.find(QZNetworkNode::kMaskedSecret), std::string::npos) << text;
    EXPECT_NE(text.find("AKIDPUBLIC"), std::string::npos) << "only the secrets are masked";
    EXPECT_EQ(node.toString().find("s3-secret"), std::string::npos);
    EXPECT_EQ(node.getS3Key(), "s3-secret-value") << "masking leaves the record alone";
}

TEST(QZNetworkNode, CloneKeepsModifiedBitsAndSharesNothing) {
    QZTest::FakeCatalog catalog;
    QZNetworkNode node(&catalog);
    node.setNickname(QZString(std::string("a")));
    node.setFDLs(QZRecordBJsonWriter());
    auto copy = node.cloneNode();
    EXPECT_EQ(copy->getModifiedFields(), node.getModifiedFields());
    copy->setNickname(QZString(std::string("b")));
    EXPECT_EQ(node.getNickname().serialize(), "a");
}

TEST(QZNetworkNode, ValueTables) {
    struct Case {
        uint32_t value;
        const char* type;
        const char* role;
    };
    for (const Case& c :
         {Case{0, "Unknown", "Custom"}, Case{1, "(undefined)", "Custom"}, Case{4, "(undefined)", "Vault"},
          Case{7, "(undefined)", "Originals"}, Case{8, "(undefined)", ""}, Case{20, "Leica", ""},
          Case{23, "QuozelCloud", ""}, Case{24, "(undefined)", ""}, Case{66, "iPhone", ""}, Case{130, "NAS", ""}}) {
        EXPECT_EQ(QZNetworkNode::getDeviceTypeAsText(c.value), c.type) << c.value;
        EXPECT_EQ(QZNetworkNode::getDeviceRoleAsString(c.value), c.role) << c.value;
    }
    EXPECT_EQ(QZNetworkNode::accountWideFlagsToString(0xC9),
              "Retired|OfficeDocuments|ConcurrentSync|NetworkPrivacyMode");
    EXPECT_EQ(QZNetworkNode::accountWideFlagsToString(0x30), "");
}

} // namespace
