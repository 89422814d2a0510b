// The local files of one bucket's media on one device: lookups, the pending clear, reading and text form.
#include "QZBucketLocalFiles.h"

#include "QZBJsonBugcheck.h"
#include "QZBJsonMemberWalk.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {
using Walk = QZBJsonMemberWalk;
}

QZBucketLocalFiles::QZBucketLocalFiles(size_t expectedCount) {
    entries_.reserve(expectedCount);
}

QZBucketLocalFiles::QZBucketLocalFiles(size_t expectedCount, QZBJsonCheckedIterator it,
                                       const QZBJsonCheckedIterator& end)
    : QZBucketLocalFiles(expectedCount) {
    deserializeFromBJson(it, end);
}

void QZBucketLocalFiles::prepareInternal() {
    if (!pendingClear_)
        return;
    entries_.clear();
    cloudFolderId_.clear();
    pendingClear_ = false;
}

QZLocalFiles* QZBucketLocalFiles::getFilesForMediaOrNull(const QZHash& media) {
    if (pendingClear_)
        return nullptr;
    const auto found = entries_.find(media);
    return found == entries_.end() ? nullptr : &found->second;
}

QZLocalFiles& QZBucketLocalFiles::getOrCreateFilesForMedia(const QZHash& media) {
    prepareInternal();
    return entries_.try_emplace(media).first->second;
}

bool QZBucketLocalFiles::removeFilesForMedia(const QZHash& media) {
    return !pendingClear_ && entries_.erase(media) != 0;
}

bool QZBucketLocalFiles::setCloudFolderId(const std::string& id) {
    prepareInternal(); // an id set now must survive the pending clear
    if (id == cloudFolderId_)
        return false;
    cloudFolderId_ = id;
    return true;
}

std::string QZBucketLocalFiles::getCloudFolderId() const {
    return pendingClear_ ? std::string() : cloudFolderId_;
}

void QZBucketLocalFiles::deserializeFromBJson(QZBJsonCheckedIterator& it, const QZBJsonCheckedIterator& end) {
    pendingClear_ = true;
    prepareInternal();
    QZBJsonCheckedIterator walk = Walk::bounded(it, end);
    while (!Walk::atStop(walk) && (*walk).type() != BJsonType::Separator) {
        const QZBJsonElement e = *walk;
        if (e.key() == 7 && e.type() == BJsonType::Object) {
            readEntries(walk);
        } else if (e.key() == 8) {
            cloudFolderId_ = e.asString();
            Walk::skip(walk);
        } else {
            Walk::skip(walk);
        }
    }
    it = Walk::restored(walk, it);
}

void QZBucketLocalFiles::readEntries(QZBJsonCheckedIterator& it) {
    Walk::enter(it, BJsonType::Object);
    std::vector<Map::value_type> outOfOrder; // entries from the first one out of order on
    bool stray = false;
    while (!Walk::atStop(it)) {
        const QZBJsonElement e = *it;
        if (e.type() == BJsonType::Separator) {
            Walk::next(it);
            continue;
        }
        if (e.key() != 1 || (e.type() != BJsonType::Hash && e.type() != BJsonType::Zero)) {
            stray = true;
            Walk::skip(it);
            continue;
        }
        const QZHash media = e.asHash();
        Walk::next(it);
        QZLocalFiles files;
        files.deserializeFromBJson(it, Walk::endOf(it));
        if (outOfOrder.empty() && (entries_.empty() || std::prev(entries_.end())->first < media))
            entries_.emplace_from_sorted_unchecked(media, std::move(files));
        else
            outOfOrder.emplace_back(media, std::move(files));
    }
    Walk::next(it);
    if (stray)
        bjson_bugcheck("bucket local files: member outside an entry skipped");
    if (outOfOrder.empty())
        return;

    bjson_bugcheck("bucket local files: media out of order or repeated, sorted");
    std::vector<Map::value_type> all;
    all.reserve(entries_.size() + outOfOrder.size());
    std::move(entries_.begin(), entries_.end(), std::back_inserter(all));
    std::move(outOfOrder.begin(), outOfOrder.end(), std::back_inserter(all));
    // Stable, so that the first entry read of a repeated media comes first and is the one kept.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    entries_.clear();
    for (auto& [media, files] : all)
        if (entries_.empty() || std::prev(entries_.end())->first < media)
            entries_.emplace_from_sorted_unchecked(media, std::move(files));
}

std::string QZBucketLocalFiles::toString() {
    prepareInternal();
    std::string text = "[";
    bool first = true;
    for (const auto& [media, files] : entries_) {
        if (!first)
            text += ", ";
        first = false;
        text += '"';
        text += media.toString();
        text += "\": ";
        text += files.toString();
    }
    if (!cloudFolderId_.empty())
        text += " cloudFolderId: " + cloudFolderId_;
    return text + "]";
}
