// The program's preference table: registration of every key, the network variables, and the helpers over
// the education hints and the closed folder sections.
#include "QZPreferencesContainer.h"

#include "QZDateTime.h"
#include "QZDeviceId.h"
#include "QZPreferenceKeyConstants.h"
#include "QZStringUtilSplit.h"

#include <initializer_list>
#include <set>

namespace QZPreferences {

namespace {

constexpr long long kThirtyDaysMs = 2592000000LL;

StringSet stringSetOf(std::initializer_list<const char*> elements) {
    StringSet set;
    for (const char* element : elements)
        set.emplace(element);
    return set;
}

} // namespace

Container::Container(Accessor_Base* accessor) : PreferenceContainerBase(accessor) {
    const int kNoDevice = static_cast<int>(static_cast<uint32_t>(QZDeviceId::Empty));
    const long long nextCleanupTimeMs = QZDateTime::utcNow().time + kThirtyDaysMs;

#define QZ_PREFERENCE(Type, name, defaultValue) name.init(this, #name, defaultValue);
#define QZ_PREFERENCE_KEY(Type, name, keyConstant, defaultValue) name.init(this, keyConstant, defaultValue);
#include "QZPreferencesKeyTable.inc"
#undef QZ_PREFERENCE
#undef QZ_PREFERENCE_KEY

    // Secrets: left out of the listings of preference values.
    addSecretKey(refreshToken.getKey());
    addSecretKey(guestModePin.getKey());

    networkVariables = {
        &signalServer,
        &enableCloudSignalChannel,
        &enableIpV4,
        &enableIpV6,
        &enableMulticastSignalChannel,
        &multicastSignalChannelPort,
        &idleTimeout,
        &echoTimeout,
        &networkTickInterval,
        &networkState,
        &multicastSignalChannelLatency,
        &cloudSignalChannelLatency,
        &internetConnectTimeout,
        &exposeSignalChannelDevices,
        &enableSSL,
        &sslTimeout,
        &maxSSlTimeoutExtensions,
        &sslTimeoutExtension,
        &enableLan,
        &lanTimeout,
        &lanSocketTimeout,
        &maxLanTimeoutExtensions,
        &lanTimeoutExtension,
        &lanSocketTimeoutExtension,
        &lanListenPort,
        &lanListenTimeout,
        &enableTurn,
        &turnTimeout,
        &turnSocketTimeout,
        &maxTurnSocketTimeoutExtensions,
        &turnTimeoutExtension,
        &turnSocketTimeoutExtension,
        &turnServer,
        &fsNewConnectionSettleTime,
        &fsMaxBlockSize,
        &fsFilesToEvaluate,
        &fsMaxSendMessageQueue,
        &fsMaxReceiveMessageQueue,
        &fsMaxReceiveFillSize,
        &fsMaxAttachedReceiveFillSize,
        &fsMaxSizeToReadFromDisk,
        &fsMinEffectiveChunkSize,
        &fsRefreshInboundMessageQueueSize,
        &fsProcessMessageQueueSize,
        &fsMaxErrorCountOnItem,
        &fsRetrySecondsPerError,
        &fsInducedErrors,
        &fsBuildAvailableConnections,
        &fsRequestNewFiles,
        &fsReadItemsToReceiveFromCatalog,
        &fsSendFileRequestsToConnection,
        &fsReceiveFileRequests,
        &fsReadFileBlocks,
        &fsSendFileBlocks,
        &fsReceiveFileBlocks,
        &fsWriteFileBlocks,
        &fsWriteFileEntriesToCatalog,
        &fsSendFileNotifications,
        &fsReceiveFileNotifications,
        &fsGarbageCollect,
        &fsDebugTrace,
    };
}

void Container::setAllActiveEducation(bool on) {
    for (Variable<bool>* gotIt :
         {&gotIt_CalendarEvent, &gotIt_EditButton, &gotIt_Fullscreen, &gotIt_FullscreenImagePreview,
          &gotIt_PrivateFolderCheckbox, &gotIt_MoveMultipleMapPins, &gotIt_LargeAutoTPOCache, &gotIt_LockFilter,
          &gotIt_Dashboard, &gotIt_WebMappingProvider})
        gotIt->set(on);
    spacesShowWelcomeDialog.set(!on);
    workflowsShowWelcomeDialog.set(!on);
    gotIt_DeviceSyncApply.set(on);
    for (Variable<bool>* introduction :
         {&addSyncQCShowIntroduction, &deDupeShowIntroduction, &deDupeShowSimilarIntroduction,
          &deDupeShowPendingMergesIntroduction, &gotIt_HiLoClipping})
        introduction->set(!on);
}

bool Container::isFolderSectionClosed(const QZHash& section) const {
    return QZStringUtil::splitToSet(closedFolderSections.get(), ';', false).count(section.toString(false)) != 0;
}

void Container::closeFolderSection(const QZHash& section, bool closed) {
    std::set<std::string> sections = QZStringUtil::splitToSet(closedFolderSections.get(), ';', false);
    if (closed)
        sections.insert(section.toString(false));
    else
        sections.erase(section.toString(false));
    closedFolderSections.set(QZStringUtil::join(sections, ";"));
}

} // namespace QZPreferences
