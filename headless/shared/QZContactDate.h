// QZContactDate: a contact-card date (birthday, anniversary) whose year, month and day are each optional, and
// its vCard value forms ("19900517", "199005", "1990", "--0517", "--05-", "---17").
#pragma once

#include <cstdint>
#include <string>

struct QZContactDate {
    int32_t year = 0;  // 1000 to 9999 when known, 0 when not
    int32_t month = 0; // 1 to 12 when known, 0 when not
    int32_t day = 0;   // 1 to 31 when known, 0 when not

    QZContactDate() = default;
    // Stores the three values as given.
    QZContactDate(int year, int month, int day) : year(year), month(month), day(day) {}

    // A copy in which a year outside 1000 to 9999, a month outside 0 to 12 and a day outside 0 to 31 are 0.
    QZContactDate constrain() const;

    // The date of a vCard date value, constrained. Text in none of the accepted forms gives the all-zero date.
    // Accepted, each as the whole text: year, month and day ("1990-05-17", "1990/05/17", "19900517", with
    // anything on the same line after the day, such as a time); year and month; year; "--MMDD"; "--MM-";
    // "---DD". Runs of "-", "/" and white space may separate year, month and day.
    static QZContactDate fromVCardString(const std::string& text);
    // The vCard form of the known parts (a year in 1000 to 9999, a month in 1 to 12, a day in 1 to 31); a day
    // is dropped when the year is known and the month is not. `fallback` when no part is known.
    static std::string toVCardString(const QZContactDate& date, const std::string& fallback);

    friend bool operator==(const QZContactDate&, const QZContactDate&) = default;
};
