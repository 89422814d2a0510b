// QZResourceModifiedHandler: the interface of a listener to changes of catalog resources, and the option a
// listener registers with. The resource-update manager keeps listeners in ResourceHandlerLists and does not own
// them.
#pragma once

#include <cstdint>

class QZResourceModifiedEvent;

// Which changes a registration wants: 0 every change, 1 only changes of the image.
enum QZResourceModifiedHandlerOption : uint32_t;

class QZResourceModifiedHandler {
public:
    virtual ~QZResourceModifiedHandler() = default;
    // Called for each change that matches the registration.
    virtual void resourceModified(QZResourceModifiedEvent* event) = 0;
};
