// QZDBUserReportedError: the user text of a database error.
#include "QZDBUserReportedError.h"

QZString QZDBUserReportedError::toString(const QZString& catalogName) const {
    if (!message.empty())
        return message;
    std::string format = QZString::translate(QZDBErrorUserText(error));
    return QZString(QZString::FormatHelper::format(std::move(format), catalogName.translate(), folderName.translate()));
}
