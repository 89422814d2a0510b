// QZUser: the catalog record that holds one shared preference, its key as name and its value as text; the
// catalog replicates it to every device of the account.
#pragma once

#include "QZDeviceId.h"
#include "SourceLocation.h"

#include <string>

class QZUser {
public:
    QZUser() = default;
    virtual ~QZUser() = default;
    QZUser(const QZUser&) = delete;
    QZUser& operator=(const QZUser&) = delete;

    // Replaces the value; whether it changed.
    virtual bool setValue(std::string&& value) = 0;
    // Writes the record to its catalog so that it replicates; `location` is the caller, `changingDevice` the device
    // that made the change (Empty for this one).
    virtual void persistToDB(const SourceLocation& location, QZDeviceId changingDevice) = 0;
};
