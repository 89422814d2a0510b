// QZMediaContainer: the container's name and view.
#include "QZMediaContainer.h"

bool QZMediaContainer::setName(const QZString& name) {
    if (!QZMediaContainer_Base::setName(name))
        return false;
    setNormalizedName(name.toNormalizedUTF8());
    return true;
}

uint32_t QZMediaContainer::getContainerView() const {
    const uint32_t view = QZMediaContainer_Base::getContainerView();
    return view == 0 ? 1 : view;
}
