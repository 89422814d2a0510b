// QZTest::MockAssetLibraryUrls: while it lives, bundle URLs of the test-only scheme "qzmockalurl://" list their
// member files directly: the text after the scheme, split at "|". Other URLs are left to the media libraries.
#pragma once

#include "QZMedia.h"
#include "QZStringUtilSplit.h"

#include <optional>
#include <string>
#include <vector>

namespace QZTest {

class MockAssetLibraryUrls {
public:
    static constexpr const char* kScheme = "qzmockalurl://";

    MockAssetLibraryUrls() {
        QZMedia::setBundleUrlResolver([](const std::string& url) -> std::optional<std::vector<QZFSPath>> {
            if (url.rfind(kScheme, 0) != 0)
                return std::nullopt;
            std::vector<QZFSPath> paths;
            for (const std::string& part : QZStringUtil::split(url.substr(std::string(kScheme).size()), '|'))
                paths.emplace_back(part);
            return paths;
        });
    }
    ~MockAssetLibraryUrls() { QZMedia::setBundleUrlResolver(nullptr); }
    MockAssetLibraryUrls(const MockAssetLibraryUrls&) = delete;
    MockAssetLibraryUrls& operator=(const MockAssetLibraryUrls&) = delete;
};

} // namespace QZTest
