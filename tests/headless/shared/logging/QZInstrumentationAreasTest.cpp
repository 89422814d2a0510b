// Every event of the application, platform, threading and user-interface areas, written through its generated
// function and read back with the trace decoder: id, level, flush rule and argument bytes; the manifests; and the
// text lines of the events that have them.
#include "QZEtmEventCatalog.h"
#include "QZInstrumentationAThread.h"
#include "QZInstrumentationApp.h"
#include "QZInstrumentationAppCheckPoint.h"
#include "QZInstrumentationAppError.h"
#include "QZInstrumentationAppScript.h"
#include "QZInstrumentationAudit.h"
#include "QZInstrumentationAwait.h"
#include "QZInstrumentationCommands.h"
#include "QZInstrumentationDialog.h"
#include "QZInstrumentationException.h"
#include "QZInstrumentationFileOperationError.h"
#include "QZInstrumentationFileStream.h"
#include "QZInstrumentationFunctions.h"
#include "QZInstrumentationInstrumenter.h"
#include "QZInstrumentationLog.h"
#include "QZInstrumentationNeedsUI.h"
#include "QZInstrumentationNotification.h"
#include "QZInstrumentationPeriodicProgress.h"
#include "QZInstrumentationPlatform.h"
#include "QZInstrumentationProgressBar.h"
#include "QZInstrumentationResource.h"
#include "QZInstrumentationSchedulers.h"
#include "QZInstrumentationTaskScheduler.h"
#include "QZInstrumentationThreadPool.h"
#include "QZInstrumentationUI.h"
#include "QZInstrumentationUserAction.h"
#include "QZInstrumentationWatchDog.h"
#include "QZTestSupport.h"
#include "QZTextNotificationListeners.h"
#include "QZTraceFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using QZInstrumentation::TextLevel;
namespace QZI = QZInstrumentation;
using QZBase = QZInstrumentation_base;

namespace {

// One value per argument kind; every argument of a kind is written with it.
const int kInt = -3;                      // a negative int takes 5 varint bytes
const long long kInt64 = (1LL << 40) + 5; // 6 varint bytes
const uintptr_t kAddress = 0x7f001234;    // 5 varint bytes
const void* const kPointer = reinterpret_cast<const void*>(kAddress);
const float kFloat = 0.5f;
const std::string kText = "text value";
const std::string kPath = "/short/path";
const std::string kInterned = "interned name";
const uint32_t kEnum = 33;
const QZDeviceId kDevice(7);
const long long kMilliseconds = 1'600'000'000'123;
const int32_t kZone = -3'600'000;

QZHash hash(uint8_t first) {
    std::array<uint8_t, QZHash::kSize> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(first + i);
    return QZHash(bytes);
}
const QZHash kHash = hash(1);

QZDateTime dateTime() {
    QZDateTime value;
    value.time = kMilliseconds;
    value.localTZA = kZone;
    return value;
}
const QZDateTime kTime = dateTime();

const SourceLocation& source() {
    static const SourceLocation location = QZ_SOURCE_LOCATION;
    return location;
}

InternedStringParam interned() {
    return InternedStringParam(StringParam(kInterned));
}

const QZDeviceType kDeviceType = QZDeviceType(kEnum);
const auto kContext = ::ThreadPool::Priority::Context(kEnum);
const auto kPrimary = ::ThreadPool::Priority::Primary(kEnum);

struct Row {
    const char* name; // "Area::Event"
    uint16_t id;
    int level;
    bool flush;
    std::function<void()> write;
};

// clang-format off
#define ROW(area, event, id, level, flush, ...) \
    Row{#area "::" #event, id, level, flush, [] { QZInstrumentation::area::event(__VA_ARGS__); }}
// clang-format on

// Every event of the areas, with its id, level and flush rule, written with the values above.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        ROW(App, FireStartupEventBegin, 32, 1, false),
        ROW(App, DrawBegin, 36, 4, false),
        ROW(App, Property, 40, 1, false, kText, kText),
        ROW(App, Preference, 42, 1, false, kText, kText),
        ROW(App, SharedPreference, 44, 1, false, kText, kText),
        ROW(App, CreateCatalog, 48, 1, false, kInt),
        ROW(App, AsyncInitCompleteBegin, 50, 1, false, kText, kText, kInt),
        ROW(App, CompleteInitialization1Begin, 52, 1, false),
        ROW(App, CompleteInitialization2Begin, 54, 1, false),
        ROW(App, MemoryStatus, 66, 1, false, kInt, kInt, kInt),
        ROW(App, LogLevel, 68, 1, false, kInt, kInt),
        ROW(App, LogClose, 70, 1, false),
        ROW(App, LogRoll, 72, 1, false),
        ROW(App, ConfigurationTable, 78, 1, false, kText, kText),
        ROW(App, Devices, 80, 1, false, kDevice, kText, kText, kInt, kDeviceType, kInt),
        ROW(App, DeviceData, 82, 1, false, kDevice, kText, kText, kText, kInt, kInt, kInt),
        ROW(App, LoadCameraProfileListBegin, 90, 1, false),
        ROW(App, UnresolvedWeakRef, 92, 1, false, source()),
        ROW(App, TickBegin, 98, 4, false, kInt64),
        ROW(App, EndTick, 100, 4, false, kInt, kInt64),
        ROW(App, LongTick, 102, 1, false, kInt, kInt64),
        ROW(App, ExecuteConsoleCommand, 108, 1, true, kText),
        ROW(App, RestartReplicator, 110, 1, false, source()),
        ROW(App, RelocateQuozelDirectory, 112, 1, false, kInt),
        ROW(App, TimeSync, 114, 1, false, kTime, kInt, kDevice),
        ROW(App, ChangeViewMode, 116, 3, false, kInt64, kInt, kInt),
        ROW(App, MutexLockTime, 118, 4, false, kInt, kInt64, source()),
        ROW(App, SlowMutexLockTime, 120, 3, false, kInt, kInt64, source()),
        ROW(App, StopWatch, 122, 4, false, kInt64, interned(), source()),
        ROW(App, StopWatchInfo, 124, 3, false, kInt64, interned(), source()),
        ROW(App, StopWatchAlert, 126, 1, false, kInt64, interned(), source()),

        ROW(PeriodicProgress, SyncPanel, 128, 1, false, kText),
        ROW(PeriodicProgress, SyncProgress, 130, 1, false, kText),
        ROW(PeriodicProgress, PipeLineState, 132, 1, false, kText),
        ROW(PeriodicProgress, FramesPerSecond, 134, 1, false, kInt, kInt, kInt, kInt, kInt, kInt, kInt64, kInt64),
        ROW(PeriodicProgress, CloudDriveState, 136, 1, false, interned(), kText),

        ROW(TaskScheduler, ServiceStateChanged, 138, 1, true, kText, kInt, source()),
        ROW(TaskScheduler, AddTaskBegin, 140, 1, false, kText, kInt64, kInt),
        ROW(TaskScheduler, RemoveTaskBegin, 142, 1, false, kText, kInt64, kInt),
        ROW(TaskScheduler, StartUserRequestedTasksBegin, 144, 4, false),
        ROW(TaskScheduler, OnServiceStatechangedBegin, 146, 1, false, kText, kInt64, source()),
        ROW(TaskScheduler, OnEnterForegroundBegin, 148, 1, false),
        ROW(TaskScheduler, StartNextImportTaskBegin, 150, 4, false),
        ROW(TaskScheduler, StartNextAfterImportTaskBegin, 152, 4, false),
        ROW(TaskScheduler, StartNextStartupTaskBegin, 154, 1, false),
        ROW(TaskScheduler, StartNextPeriodicTaskBegin, 156, 4, false),
        ROW(TaskScheduler, StartingTaskBegin, 158, 3, false, kText, kInt64, kInt),
        ROW(TaskScheduler, StoppingTaskBegin, 160, 3, false, kText, kInt64, kInt),
        ROW(TaskScheduler, TickBegin, 162, 4, false),

        ROW(AppError, Assert, 260, 1, true, kText, kText, kInt, kText),
        ROW(AppError, BugCheck, 268, 1, true, kText, kText, kInt, kText),
        ROW(AppError, BugCheck2, 270, 1, true, kText, kText, kInt, kText, kInt, kText),
        ROW(AppError, Error, 272, 1, true, kText, source()),
        ROW(AppCheckPoint, Tick2Begin, 280, 4, true, interned(), kInt64, kPointer, kPointer),
        ROW(AppScript, Run, 282, 1, false, interned()),
        ROW(AppScript, Run1, 284, 1, false, interned(), kText),
        ROW(Resource, Supercession, 288, 1, false, kHash, kHash, interned(), interned(), kText, kText),
        ROW(Resource, WasJustDeleted, 290, 1, false, interned(), kInt, kInt, kText),

        ROW(Audit, ConsoleMark, 296, 1, false, kText, kTime, kText),
        ROW(Audit, CopyFolder, 298, 1, false, kText, kTime, kInt, kText, kText),
        ROW(Audit, DiscoveredFiles, 302, 1, false, kText, kTime, kInt, kText, kText),
        ROW(Audit, DiscoveredDeletedFiles, 304, 1, false, kText, kTime, kInt, kText),
        ROW(Audit, FdlChanges, 306, 1, false, kText, kTime, kHash, kText),
        ROW(Audit, MdlChanges, 308, 1, false, kText, kTime, kInt, kText),
        ROW(Audit, DeleteFiles, 310, 1, false, kText, kTime, kInt, kText),
        ROW(Audit, DeleteFolder, 312, 1, false, kText, kTime, kText),
        ROW(Audit, Login, 314, 1, false, kText, kTime, kText),
        ROW(Audit, Logout, 316, 1, false, kText, kTime, kText),
        ROW(Audit, Upgrade, 318, 1, false, kText, kTime, kText, kText),
        ROW(Audit, UnregisterDevice, 320, 1, false, kText, kTime, kText),
        ROW(Audit, RegisterDevice, 322, 1, false, kText, kTime, kText),
        ROW(Audit, ClearCache, 324, 1, false, kText, kTime, kText, kInt),

        ROW(Commands, ExecuteCommandBegin, 902, 1, false, kInt),
        ROW(Exception, Thrown, 1174, 1, false, kInt, kText),
        ROW(Exception, ThrownPos, 1176, 1, false, kInt, kText, source()),
        ROW(Exception, Caught, 1178, 1, true, kInt, kText, source()),
        ROW(Exception, CaughtBadAlloc, 1180, 1, true, kInt64, source()),
        ROW(Exception, CaughtStd, 1182, 1, true, kText, source()),
        ROW(Exception, CaughtXmp, 1184, 1, false, kInt, kText, source()),
        ROW(Notification, Add, 2448, 1, false, kText),

        ROW(FileOperationError, CopyFileAsync, 2776, 1, false, kInt),
        ROW(FileOperationError, MoveFileAsync, 2778, 1, false, kInt),
        ROW(FileStream, FailedToOpenWriteStream, 2784, 1, false, kText, kInt64),
        ROW(FileStream, OpenFileBegin, 2786, 1, false, kText, kText, kInt64, kInt, kInt),
        ROW(FileStream, OpenFileErrorFileLock, 2788, 1, false, kText, kText, kInt64, kInt, kInt),
        ROW(FileStream, OpenFileError, 2790, 1, false, kText, kText, kInt64, kInt, kInt, kInt),
        ROW(FileStream, OpenFileErrorFLOCK, 2792, 1, false, kText, kText, kInt64, kInt, kInt, kInt),
        ROW(FileStream, OpenFileErrorFTRUNCATE, 2794, 1, false, kText, kText, kInt64, kInt, kInt, kInt),
        ROW(FileStream, OpenFileStreamError, 2796, 1, false, kText, kText, kInt64, kInt, kInt, kInt),
        ROW(Functions, FunctionBegin, 2798, 4, false, interned(), interned(), kInt),
        ROW(Platform, setThreadName, 2800, 1, false, kInt, kText),
        ROW(Platform, copyFile, 2802, 1, false, kPath, kPath, kInt),
        ROW(Platform, copyFileAsync, 2804, 1, false, kPath, kPath, kInt),
        ROW(Platform, copyFileAsyncFailed, 2806, 1, false, kPath, kPath, kInt, kInt),
        ROW(Platform, moveFileAsync, 2808, 1, false, kPath, kPath, kInt),
        ROW(Platform, moveFileAsyncFailed, 2810, 1, false, kPath, kPath, kInt, kInt),
        ROW(Platform, moveFile, 2812, 1, false, kPath, kPath, kInt),
        ROW(Platform, renameFile, 2814, 1, false, kPath, kPath, kInt),
        ROW(Platform, moveMultipleFilesToTrash, 2816, 1, false, kInt64, kInt),
        ROW(Platform, moveFileToTrash, 2818, 1, false, kPath, kInt),
        ROW(Platform, moveFileToTrashFail, 2820, 1, false, kPath, kPath),
        ROW(Platform, deleteFile, 2822, 1, false, kPath, kInt, interned()),
        ROW(Platform, recursiveDeleteDirectory, 2824, 1, false, kPath, kInt),
        ROW(Platform, deleteDirIfEmpty, 2826, 1, false, kPath, kInt, interned()),
        ROW(Platform, lockFile, 2830, 2, false, kPath, kInt, kInt, source()),
        ROW(Platform, lockFileInternalBegin, 2832, 4, false, kPath, kInt, kInt, source()),
        ROW(Platform, lockFileInternalResult, 2834, 4, false, kPath, kInt, kInt, kInt, kInt, kInt, kPointer,
            interned()),
        ROW(Platform, unlockFileInternalResult, 2836, 4, false, kPath, kInt, kInt, kInt, kPointer, source()),
        ROW(Platform, unlockFileBegin, 2838, 2, false, kPath, kInt, source()),
        ROW(Platform, lockDirectory, 2840, 2, false, kPath, kInt, kInt, kInt, source()),
        ROW(Platform, lockDirectoryInternalBegin, 2842, 4, false, kPath, kInt, kInt, kInt, source()),
        ROW(Platform, lockDirectoryInternalCancelLock, 2844, 3, false, kPath, kInt, kInt, kPointer, kPointer, kInt,
            source()),
        ROW(Platform, processCancelledLocksBegin, 2846, 3, false, kInt, source()),
        ROW(Platform, setCancelLockThreadId, 2848, 3, false, kPointer),
        ROW(Platform, unlockDirectory, 2850, 2, false, kPath, kInt, kInt, source()),
        ROW(Platform, error, 2852, 1, false, kText),
        ROW(Platform, preventSleep, 2854, 1, false, kText),
        ROW(Platform, restoreSleep, 2856, 1, false, kText),
        ROW(Platform, preventSystemSleep, 2858, 1, false, kInt),
        ROW(Platform, Error, 2860, 1, false, kInt64, source()),

        ROW(AThread, Athread_Enter, 2864, 3, false, source(), kInt64),
        ROW(AThread, Athread_Switched, 2866, 3, false, source(), kInt64),
        ROW(AThread, Athread_Leave, 2868, 3, false, source(), kInt64),
        ROW(AThread, TryAthread_Enter, 2870, 3, false, source(), kInt64),
        ROW(AThread, TryAthread_Switch, 2872, 3, false, source(), kInt64),
        ROW(AThread, TryAthread_Thrown, 2874, 1, false, source(), kInt64),
        ROW(AThread, TryAthread_Leave, 2876, 3, false, source(), kInt64),
        ROW(Await, Promise_get_return_object, 2878, 3, false),
        ROW(Await, Promise_initial_suspend, 2880, 3, false),
        ROW(Await, Promise_final_suspend, 2882, 3, false),
        ROW(Await, Promise_return_value, 2884, 3, false),
        ROW(Await, Promise_return_void, 2886, 3, false),
        ROW(Await, Promise_unhandled_exception, 2888, 3, false),
        ROW(Await, Await_ready, 2890, 3, false, kInt64, kInt),
        ROW(Await, Await_suspend, 2892, 3, false, kInt64),
        ROW(Await, Await_resume, 2894, 3, false, kInt64),
        ROW(Await, Await_co_await, 2896, 3, false),

        ROW(ProgressBar, Constructed, 2934, 1, false, kPointer, kText),
        ROW(ProgressBar, Destructed, 2936, 1, false, kPointer),
        ROW(ProgressBar, VisibilityChanged, 2938, 1, false, kPointer, kInt),
        ROW(ProgressBar, Display, 2940, 1, false, kPointer, kText, kText, kText),
        ROW(ProgressBar, ValueChanged, 2942, 1, false, kPointer, kFloat, kFloat),

        ROW(Instrumenter, TimePeriod, 3266, 1, false, kFloat, kText, source()),
        ROW(Instrumenter, LongOperation, 3268, 1, false, kFloat, kText, source()),
        ROW(Instrumenter, VeryLongOperation, 3270, 1, false, kFloat, kText, source()),
        ROW(Schedulers, MainThreadPPLXAdd, 3280, 3, false, kPointer, kInt, source()),
        ROW(Schedulers, MainThreadPPLXExecBegin, 3282, 3, false, kInt, source()),
        ROW(Schedulers, NewThreadPPLXAdd, 3292, 3, false, kPointer, kInt, source()),
        ROW(Schedulers, NewThreadPPLXExecBegin, 3294, 3, false, kInt, source()),
        ROW(Schedulers, CallingThreadPPLXExecImmediateBegin, 3296, 3, false, kPointer, source()),
        ROW(Schedulers, PeerReplicatorWorkerThreadExecBegin, 3300, 3, false, kInt, source()),
        ROW(Schedulers, CatalogThreadPPLXAdd, 3310, 3, false, kPointer, kInt, source()),
        ROW(Schedulers, CatalogThreadPPLXExecBegin, 3312, 3, false, kInt, source()),
        ROW(Schedulers, CatalogThreadPPLXExecImmediateBegin, 3314, 3, false, kPointer, source()),
        ROW(Schedulers, ScanJobAdd, 3316, 1, false, kInt),
        ROW(Schedulers, ScanJobExecBegin, 3318, 1, false, interned(), kInt, kPath, source()),
        ROW(Schedulers, BatchQueuePPLXAdd, 3320, 3, false, kPointer, kInt, source()),
        ROW(Schedulers, WorkerThreadPPLXAdd, 3322, 3, false, kPointer, kInt, source()),
        ROW(Schedulers, WorkItemPPLXExecBegin, 3324, 3, false, kInt, source()),

        ROW(UserAction, ButtonPressedBegin, 3822, 1, false, kText, kText, kText),
        ROW(UserAction, ToggleButtonValueChangedBegin, 3824, 1, false, kText, kText, kInt),
        ROW(UserAction, TouchBegin, 3826, 1, false, kFloat, kFloat),
        ROW(UserAction, TouchEnd, 3830, 1, false, kFloat, kFloat),
        ROW(UserAction, RightMouseDown, 3834, 1, false, kFloat, kFloat),
        ROW(UserAction, RightMouseUp, 3836, 1, false, kFloat, kFloat),
        ROW(UserAction, Magnify, 3838, 1, false, kInt, kInt),
        ROW(UserAction, KeyDownMapped, 3840, 1, false, kInt),
        ROW(UserAction, KeyUpMapped, 3842, 1, false, kInt),
        ROW(UserAction, Char, 3844, 1, false, kInt),
        ROW(Dialog, ModalDisplayed, 3846, 1, false, kText),
        ROW(UI, DebugTrace, 3850, 4, false, kText),
        ROW(UI, QZPhotoRotationUndoOperation, 3852, 4, false, kText, kHash),
        ROW(NeedsUI, UpdateSelectionCacheCallbackBegin, 3854, 3, false),
        ROW(WatchDog, UpsertWatchdogHeld, 3856, 1, false, kText),

        ROW(ThreadPool, OverBudget, 4218, 1, true, kContext, kInt, kFloat, kFloat, kInt64, kFloat, kFloat, kInt64),
        ROW(ThreadPool, Counter, 4220, 1, false, kContext, kPrimary, kInt, kFloat, kFloat, kFloat, kFloat, kInt64,
            kFloat, kFloat, kInt64),
    };
    return table;
}

#undef ROW

size_t varintSize(uint64_t value) {
    size_t size = 1;
    for (; value >= 0x80; value >>= 7)
        ++size;
    return size;
}

// Checks that `value` holds the test value of its kind and returns the bytes that value takes in a record.
size_t checkValue(const QZEtmValue& value) {
    switch (value.kind) {
    case QZEtmArgKind::Int:
        EXPECT_EQ(value.number, kInt);
        return 5;
    case QZEtmArgKind::Enum:
        EXPECT_EQ(value.number, kEnum);
        return 1;
    case QZEtmArgKind::Device:
        EXPECT_EQ(value.number, 7);
        return 1;
    case QZEtmArgKind::Int64:
        EXPECT_EQ(value.number, kInt64);
        return 6;
    case QZEtmArgKind::Pointer:
        EXPECT_EQ(value.number, (long long)kAddress);
        return 5;
    case QZEtmArgKind::Float:
        EXPECT_EQ(value.real, kFloat);
        return 4;
    case QZEtmArgKind::String:
        EXPECT_EQ(value.text, kText);
        return 1 + kText.size();
    case QZEtmArgKind::ShortString:
        EXPECT_EQ(value.text, kPath);
        return 1;
    case QZEtmArgKind::Interned:
        EXPECT_EQ(value.text, kInterned);
        return varintSize(uint64_t(value.number));
    case QZEtmArgKind::Hash:
        EXPECT_EQ(value.text, kHash.toString(false));
        return QZHash::kSize;
    case QZEtmArgKind::ShortHash:
        EXPECT_EQ(value.text, kHash.toString(false));
        return 1;
    case QZEtmArgKind::Location:
        EXPECT_EQ(value.number, source().line());
        EXPECT_NE(value.text.find("source"), std::string::npos) << value.text;
        return varintSize(uint32_t(source().getInternedSourceFunction().getForInstr())) +
               varintSize(uint32_t(source().file().getForInstr())) + varintSize(uint32_t(source().line()));
    case QZEtmArgKind::DateTime:
        EXPECT_EQ(value.number, kMilliseconds);
        EXPECT_EQ(value.extra, kZone);
        return 12;
    default:
        ADD_FAILURE() << "no test value for this kind";
        return 0;
    }
}

class QZInstrumentationAreas : public QZTraceFixture, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(QZInstrumentationAreas, EachEventIsWrittenFromItsLevelWithItsIdFlushRuleAndArguments) {
    const int level = GetParam();
    QZI::EnableEtm(level);
    std::vector<const Row*> expected;
    for (const Row& row : rows()) {
        const int before = QZBase::_flushCount;
        row.write();
        if (row.level > level) {
            EXPECT_EQ(QZBase::_flushCount, before) << row.name;
            continue;
        }
        expected.push_back(&row);
        if (row.flush)
            EXPECT_EQ(QZBase::_flushCount, 0) << row.name << " flushes at once";
        else
            EXPECT_GT(QZBase::_flushCount, 0) << row.name << " waits for the counted flush";
    }
    QZI::Log::Error("end"); // marks where the last record ends

    const std::vector<QZEtmDecodedRecord> all = records();
    std::vector<size_t> written; // indexes into `all` of the records of the table
    bool headerDone = false;
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        if (!headerDone) {
            headerDone = all[i].info->id == 68;
            continue;
        }
        if (all[i].info->id > 6)
            written.push_back(i);
    }
    ASSERT_EQ(written.size(), expected.size());
    for (size_t n = 0; n < written.size(); ++n) {
        const QZEtmDecodedRecord& record = all[written[n]];
        const Row& row = *expected[n];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(record.name(), row.name);
        EXPECT_EQ(record.info->id, row.id);
        EXPECT_TRUE(record.info->timed);
        ASSERT_EQ(record.args.size(), record.info->args.size());
        size_t bytes = 2 + 4;
        for (const QZEtmValue& value : record.args)
            bytes += checkValue(value);
        EXPECT_EQ(all[written[n] + 1].offset - record.offset, bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(TraceLevels, QZInstrumentationAreas, ::testing::Values(1, 2, 3, 4));

TEST(QZInstrumentationAreasTable, CoversEveryEventOfItsAreas) {
    std::set<std::string> areas, inTable, inCatalogue;
    for (const Row& row : rows()) {
        inTable.insert(row.name);
        areas.insert(std::string(row.name).substr(0, std::string_view(row.name).find("::")));
    }
    EXPECT_EQ(areas.size(), 26u);
    for (const QZEtmEventInfo& info : QZEtmEventCatalog::all())
        if (areas.count(info.area))
            inCatalogue.insert(std::string(info.area) + "::" + info.name);
    EXPECT_EQ(inTable, inCatalogue);
}

TEST(QZInstrumentationAreasTable, ManifestsListEveryEvent) {
    auto read = [](const char* name) {
        std::ifstream file(std::string(QZ_TEST_RESOURCE_DIR) + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string etm = read("QZTraceETMManifest.xml");
    const std::string etw = read("QZETWManifest.man");
    ASSERT_NE(etm.find("<quozeltrace "), std::string::npos);
    ASSERT_NE(etw.find("<instrumentationManifest "), std::string::npos);
    for (const QZEtmEventInfo& info : QZEtmEventCatalog::all()) {
        const std::string id = std::to_string(info.id);
        EXPECT_NE(etm.find("<event id=\"" + id + "\" name=\"" + info.name + "\""), std::string::npos) << info.name;
        EXPECT_NE(etw.find("<event value=\"" + id + "\" symbol=\"" + info.area + "_" + info.name + "\""),
                  std::string::npos)
            << info.name;
    }
    // An instant named like a scope begin is listed as an instant.
    EXPECT_NE(etm.find("id=\"3826\" name=\"TouchBegin\" level=\"1\" scope=\"none\""), std::string::npos);
    static_assert(std::is_void_v<decltype(QZI::UserAction::TouchBegin(0, 0))>);
}

class QZInstrumentationAreasTrace : public QZTraceFixture {};

TEST_F(QZInstrumentationAreasTrace, ShortTermValuesAreBoundInArgumentOrderBeforeTheRecord) {
    struct Step {
        uint16_t id;      // 3 short-term string, 5 short-term hash, or the event
        std::string text; // the bound value, or the event's first argument as the decoder resolves it
    };
    struct Case {
        const char* what;
        std::function<void()> write;
        std::vector<Step> steps;
    };
    const QZHash performer = hash(100), other = hash(200);
    const Case cases[] = {
        {"two new hashes",
         [&] { QZI::Resource::Supercession(performer, other, interned(), interned(), "a", ""); },
         {{5, performer.toString(false)}, {5, other.toString(false)}, {288, performer.toString(false)}}},
        {"two new paths",
         [] { QZI::Platform::copyFile("/p/one", "/p/two", 0); },
         {{3, "/p/one"}, {3, "/p/two"}, {2802, "/p/one"}}},
        {"one new path twice",
         [] { QZI::Platform::moveFile("/p/three", "/p/three", 1); },
         {{3, "/p/three"}, {2812, "/p/three"}}},
        {"a new folder of a scan job",
         [] { QZI::Schedulers::ScanJobExecBegin(interned(), 4, "/p/four", source()); },
         {{3, "/p/four"}, {3318, kInterned}}},
    };
    QZI::EnableEtm(1);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const size_t before = records().size();
        test.write();
        const std::vector<QZEtmDecodedRecord> all = records();
        std::vector<std::string> actual, expected;
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].info->id == 3 || all[i].info->id == 5 || all[i].info->id > 6)
                actual.push_back(std::to_string(all[i].info->id) + " " + all[i].args[0].text);
        for (const Step& step : test.steps)
            expected.push_back(std::to_string(step.id) + " " + step.text);
        EXPECT_EQ(actual, expected);
    }
}

TEST(QZInstrumentationAreasText, LinesOfTheAreasAreRaisedWithTracingOffAtTheirLevelWithTheirPrefix) {
    struct Case {
        std::function<void()> write;
        TextLevel level;
        std::string line;
    };
    const std::string at = source().toString();
    const Case cases[] = {
        {[] { QZI::App::ConfigurationTable("RAWisMaster", "1"); }, TextLevel::Normal,
         "[App] ConfigurationTable - name: RAWisMaster,  value: 1"},
        {[] { QZI::App::Devices(QZDeviceId(3), "Studio", "", 1, QZDeviceType_Mac, 7904); }, TextLevel::Normal,
         "[App] Devices - device: 3,  name: Studio,  nickName: ,  isThisDevice: 1,  deviceType: 33,  initialBuild: "
         "7904"},
        {[] { QZI::App::DeviceData(QZDeviceId(3), "2026-01-02", "7904", "OSX", -1, 10, 9); }, TextLevel::Normal,
         "[App] DeviceData - device: 3,  lastAccessTime: 2026-01-02,  build: 7904,  OS: OSX,  owningNode: -1,  "
         "resourceCount: 10,  mediaCount: 9"},
        {[] { QZI::AppError::Error("disk gone", source()); }, TextLevel::Error,
         "[AppError] Error - message: disk gone,  source: " + at},
        {[] { QZI::Exception::CaughtBadAlloc(5'000'000'000LL, source()); }, TextLevel::Error,
         "[Exception] CaughtBadAlloc - size: 5000000000,  source: " + at},
        {[] { QZI::Exception::CaughtStd(StringParam::nulTerminatedLiteral("bad_function_call"), source()); },
         TextLevel::Error, "[Exception] CaughtStd - message: bad_function_call,  source: " + at},
        {[] { QZI::Exception::CaughtXmp(-2, "XMP", source()); }, TextLevel::Warning,
         "[Exception] CaughtXmp - xmpId: -2,  message: XMP,  source: " + at},
        {[] {
             QZI::ThreadPool::Counter(::ThreadPool::Priority::Scanner, ::ThreadPool::Priority::UI, 0, 0.5f, 0, 1, 2, 3,
                                      0, 0, 0);
         },
         TextLevel::Normal,
         "[ThreadPool] Counter - context: 6,  priority: 1,  isOverBudget: 0,  averageMs: 0.500000,  minMs: 0.000000,  "
         "maxMs: 1.000000,  totalMs: 2.000000,  count: 3,  averageOverMs: 0.000000,  totalOverMs: 0.000000,  "
         "countOver: 0"},
    };
    for (const Case& test : cases) {
        QZTest::LogCapture capture; // switches every text level on
        std::vector<std::string> lines;
        const int listener = QZInstrumentation::addTextNotificationListener(
            [&lines](TextLevel level, std::string_view prefix, std::string_view text) {
                lines.push_back(std::to_string(int(level)) + "|" + std::string(prefix) + std::string(text));
            });
        test.write();
        QZInstrumentation::removeTextNotificationListener(listener);
        EXPECT_EQ(lines, std::vector<std::string>{std::to_string(int(test.level)) + "|" + test.line});
    }
}
