// Registration of the tests' platform service.
#include "QZTestPlatform.h"

namespace QZTest {

void registerTestPlatform() {
    Platform::QZPlatform_OSX::RegisterWithSCM(
        [] { return std::make_unique<Platform::QZPlatform_OSX>(Platform::QZPlatform_OSX::Storage::inMemory()); });
}

} // namespace QZTest
