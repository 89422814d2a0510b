// Preference keys shared between the preference table and the code that reads them by name: the calendar
// import switches and the stored on/off states of services.
#pragma once

inline constexpr const char* SETTINGS_CALENDAR_APPOINTMENTS = "calendarAppointments";
inline constexpr const char* SETTINGS_CALENDAR_CONTACTS = "calendarContacts";

inline constexpr const char* ID_ServiceState_Replication = "ServiceState_Replication2";
inline constexpr const char* ID_ServiceState_Scanner = "ServiceState_Scanner";
inline constexpr const char* ID_ServiceState_AlbumSharing = "ServiceState_AlbumSharing";
inline constexpr const char* ID_ServiceState_ComputerVision = "ServiceState_ComputerVision";
inline constexpr const char* ID_ServiceState_Facebook = "ServiceState_Facebook";
inline constexpr const char* ID_ServiceState_Flickr = "ServiceState_Flickr";
inline constexpr const char* ID_ServiceState_FamilySearch = "ServiceState_FamilySearch";
inline constexpr const char* ID_ServiceState_Printique = "ServiceState_Printique";
inline constexpr const char* ID_ServiceState_LocationLookup = "ServiceState_LocationLookup";
inline constexpr const char* ID_ServiceState_TelemetryGather = "ServiceState_TelemetryGather";
inline constexpr const char* ID_ServiceState_TelemetrySender = "ServiceState_TelemetrySender";
