// QZNetworkNode: the set-up serialisation, masked text forms, copies and the value tables of the device record.
#include "QZNetworkNode.h"

#include <utility>

void QZNetworkNode::serializeToJSON(QZRecordBJsonWriter& writer, SerializationFlags flags) {
    if ((flags & SerializeForDisplay) && (!m_S3Key.empty() || !m_GuestModePin.empty())) {
        QZNetworkNode masked(*this);
        if (!masked.m_S3Key.empty())
            masked.m_S3Key = kMaskedSecret;
        if (!masked.m_GuestModePin.empty())
            masked.m_GuestModePin = kMaskedSecret;
        masked.serializeToJSON(writer, SerializationFlags(flags & ~SerializeForDisplay));
        return;
    }
    if (getDeviceId() != QZDeviceId::BootStrap) {
        QZPersistableObject::serializeToJSON(writer, flags);
        return;
    }
    preSerialize(flags);
    writer.QZTRev(0, getMarshalTRev());
    const auto replicatedOnly = SerializationFlags(flags & ~SerializeFull);
    for (const FieldMapping& mapping : getFieldMappingsBySid())
        mapping.serializeToJSON(*this, writer, replicatedOnly);
}

std::shared_ptr<QZNetworkNode> QZNetworkNode::cloneNode() const {
    return std::make_shared<QZNetworkNode>(*this);
}

std::string QZNetworkNode::toString() const {
    return "QZNetworkNode " + getDeviceId().toSQLString();
}

std::string QZNetworkNode::getDeviceTypeAsText(uint32_t type) {
    static const std::pair<uint32_t, const char*> kTypes[] = {
        {0, "Unknown"},
        {17, "Cloud Services"},
        {18, "AmazonCloudDrive"},
        {19, "GoogleCloudDrive"},
        {20, "Leica"},
        {21, "MicrosoftCloudDrive"},
        {22, "S3CloudDrive"},
        {23, "QuozelCloud"},
        {33, "Mac"},
        {34, "PC"},
        {35, "TestDevice"},
        {65, "iPad"},
        {66, "iPhone"},
        {67, "Android"},
        {129, "RemovableDevice"},
        {130, "NAS"},
    };
    for (const auto& [value, text] : kTypes)
        if (value == type)
            return text;
    return "(undefined)";
}

std::string QZNetworkNode::getDeviceRoleAsString(uint32_t role) {
    static const char* const kRoles[] = {"Custom", "Custom",     "Thumbnails", "Previews",
                                         "Vault",  "Thumbnails", "Previews",   "Originals"};
    return role < 8 ? kRoles[role] : "";
}

std::string QZNetworkNode::accountWideFlagsToString(uint32_t flags) {
    static const std::pair<uint32_t, const char*> kFlags[] = {
        {0x01, "Retired"},         {0x02, "EventFolders_DEP"}, {0x04, "DisableSwitchToLastImport"},
        {0x08, "OfficeDocuments"}, {0x40, "ConcurrentSync"},   {0x80, "NetworkPrivacyMode"},
    };
    std::string text;
    for (const auto& [bit, name] : kFlags) {
        if (!(flags & bit))
            continue;
        if (!text.empty())
            text += '|';
        text += name;
    }
    return text;
}
