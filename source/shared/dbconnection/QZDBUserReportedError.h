// QZDBUserReportedError: a database error as shown to the user: the code, or a ready message, and the folder
// name that some texts name.
#pragma once

#include "QZDBError.h"
#include "QZString.h"

struct QZDBUserReportedError {
    QZDBError error = QZDBError::NoError;
    // Empty unless the producer supplied a ready text.
    QZString message;
    // The {2} of FolderNotFound.
    QZString folderName;

    // True when the code is NoError and there is no message.
    bool success() const { return error == QZDBError::NoError && message.empty(); }
    // The message when there is one; otherwise the code's text with `catalogName` as {1} and the folder as {2}.
    QZString toString(const QZString& catalogName) const;
};
