// QZEtmEnumTypes: the enumerations that trace events of the sync, network and file-server areas take, declared
// opaque with their underlying types so that event headers need none of the headers that define them. A
// definition elsewhere must keep the same scoping and underlying type.
#pragma once

#include <cstdint>

enum class QZThreadType : int32_t;
enum QZDeviceType : uint32_t;
enum class QZTaskStopReason : int;
enum class QZReplicationStreamName : int32_t;
enum class QZReplicationEndPoint : uint8_t;
enum class QZDeviceRole : int32_t;
enum class QZFilePipelinePosition : int32_t;
enum class QZPreviewRequestType : int32_t;
enum class QZFileServerInterrupt : uint32_t; // bit set of tick stages
enum class QZFileScannerChanges : uint32_t;  // bit set of file changes
enum class QZCloudDriveCallStatus : int32_t;
