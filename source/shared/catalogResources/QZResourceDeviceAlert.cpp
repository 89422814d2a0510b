// QZResourceDeviceAlert: content identity, the change event and the percent-encoded path.
#include "QZResourceDeviceAlert.h"

#include "QZBinaryStream.h"
#include "QZCatalog.h"
#include "QZStringUtilEncoding.h"

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

void QZResourceDeviceAlert::hashCalculator(QZBinaryStream& stream, uint16_t& bucket) const {
    QZResource::hashCalculator(stream, bucket);
    stream.add(m_ResourceHash);
    stream.add(m_DeviceId);
    stream.add(m_Alert);
    stream.add(m_Description);
}

QZDBError QZResourceDeviceAlert::postUpsert(const QZUpsertData& data) const {
    const QZDBError result = QZResource::postUpsert(data);
    if (result == QZDBError::NoError)
        getCatalog()->fireEventOnTransactionComplete(kAlertChangedEvent);
    return result;
}

bool QZResourceDeviceAlert::setDeviceNeutralPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return setNormalizedGlobalPath(std::move(encoded));
}

std::string QZResourceDeviceAlert::getDeviceNeutralPath() const {
    const std::string& encoded = m_NormalizedGlobalPath;
    std::string decoded;
    decoded.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size() && QZStringUtil::hexDigitValue(encoded[i + 1]) >= 0 &&
            QZStringUtil::hexDigitValue(encoded[i + 2]) >= 0) {
            decoded += static_cast<char>(QZStringUtil::hexDigitValue(encoded[i + 1]) * 16 +
                                         QZStringUtil::hexDigitValue(encoded[i + 2]));
            i += 2;
        } else {
            decoded += encoded[i];
        }
    }
    return decoded;
}
