// Shared preferences: registration of the keys, and the season, filter-string and date-range helpers over their
// JSON documents.
#include "QZSharedPreferences.h"

#include "QZHash.h"
#include "QZPlatformBase.h"
#include "QZPreferences.h"

#include <array>

using std::chrono::month_day;

namespace {

// The season members in the order spring, summer, fall, winter; month before day.
constexpr std::array<const char*, 8> kSeasonMembers = {"spring_month", "spring_day", "summer_month", "summer_day",
                                                       "fall_month",   "fall_day",   "winter_month", "winter_day"};
constexpr const char* kVersionMember = "version";

// The member as a whole number, or 0 when it is missing or not a number from 0 to `largest`. A replicated
// document may hold anything, and jsoncpp throws when a value of one type is read as another.
unsigned readNumber(const Json::Value& seasons, const char* name, unsigned largest) {
    const Json::Value& member = seasons[name];
    if (!member.isUInt())
        return 0;
    unsigned number = member.asUInt();
    return number <= largest ? number : 0;
}

} // namespace

QZSharedPreferences::QZSharedPreferences(QZPreferences::Accessor_Base* accessor) : PreferenceContainerBase(accessor) {
#define QZ_SHARED_PREFERENCE(Type, name, key, defaultValue) name.init(this, key, defaultValue);
#include "QZSharedPreferencesKeyTable.inc"
#undef QZ_SHARED_PREFERENCE

    // Sign-in tokens, an access cookie and invitation PINs: other devices need them, listings must not show them.
    addSecretKey(frameIOAccess.getKey());
    addSecretKey(printiqueAccess.getKey());
    addSecretKey(GuestDeviceInvitations.getKey());
}

void QZSharedPreferences::setSeasons(const month_day& spring, const month_day& summer, const month_day& fall,
                                     const month_day& winter, const QZHash& version) {
    const std::array<const month_day*, 4> days = {&spring, &summer, &fall, &winter};
    Json::Value document(Json::objectValue);
    for (size_t i = 0; i < days.size(); ++i) {
        document[kSeasonMembers[2 * i]] = Json::UInt(unsigned(days[i]->month()));
        document[kSeasonMembers[2 * i + 1]] = Json::UInt(unsigned(days[i]->day()));
    }
    document[kVersionMember] = version.toString(false);
    Seasons.set(document);
}

bool QZSharedPreferences::getSeasons(month_day& spring, month_day& summer, month_day& fall, month_day& winter,
                                     QZHash& version) const {
    return getSeasons(Seasons.get(), spring, summer, fall, winter, version);
}

bool QZSharedPreferences::getSeasons(const Json::Value& seasons, month_day& spring, month_day& summer, month_day& fall,
                                     month_day& winter, QZHash& version) {
    if (!seasons.isObject())
        return false;
    std::array<unsigned, 8> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = readNumber(seasons, kSeasonMembers[i], i % 2 == 0 ? 12 : 31);
        if (numbers[i] == 0)
            return false;
    }
    const Json::Value& versionText = seasons[kVersionMember];
    if (!versionText.isString() || versionText.asString().empty())
        return false;

    const std::array<month_day*, 4> days = {&spring, &summer, &fall, &winter};
    for (size_t i = 0; i < days.size(); ++i)
        *days[i] = month_day(std::chrono::month(numbers[2 * i]), std::chrono::day(numbers[2 * i + 1]));
    version = QZHash::fromHashString(versionText.asString(), false);
    return true;
}

void QZSharedPreferences::setAllActiveEducation(bool on) {
    if (Platform::QZPlatformBase* platform = Platform::get())
        if (QZPreferences::Container* prefs = platform->prefs())
            prefs->setAllActiveEducation(on);
    for (QZPreferences::Variable<bool>* dontShowAgain :
         {&dontShowAgain_inboxEducation, &dontShowAgain_ApplePhotosRenamed, &dontShowAgain_ConfirmMediaRejection,
          &dontShowAgain_ReviewModeIntro})
        dontShowAgain->set(on);
}

std::vector<QZString> QZSharedPreferences::getCustomFilterStrings() const {
    std::vector<QZString> strings;
    const Json::Value document = CustomFilterStrings.get();
    if (!document.isArray())
        return strings;
    for (const Json::Value& element : document)
        if (element.isString())
            strings.emplace_back(element.asString());
    return strings;
}

void QZSharedPreferences::setCustomFilterStrings(const std::vector<QZString>& strings) {
    Json::Value document(Json::arrayValue);
    for (const QZString& text : strings)
        document.append(text.translate());
    CustomFilterStrings.set(document);
}

std::vector<QZDateRange> QZSharedPreferences::getCustomDateRanges() const {
    std::vector<QZDateRange> ranges;
    const Json::Value document = customDateRanges.get();
    if (!document.isArray())
        return ranges;
    for (const Json::Value& element : document)
        if (element.isObject())
            ranges.push_back(QZDateRange::fromJson(element));
    return ranges;
}

void QZSharedPreferences::setCustomDateRanges(const std::vector<QZDateRange>& ranges) {
    Json::Value document(Json::arrayValue);
    for (const QZDateRange& range : ranges)
        document.append(range.toJson());
    customDateRanges.set(document);
}
