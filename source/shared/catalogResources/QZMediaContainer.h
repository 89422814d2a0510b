// QZMediaContainer: the shared behaviour of the records that hold media (folders, albums, events): the display
// name with its normalised form and the container's view choice.
#pragma once

#include "QZMediaContainer_Base.h"

class QZMediaContainer : public QZMediaContainer_Base {
public:
    using QZMediaContainer_Base::QZMediaContainer_Base;

    // Sets Name; when it changed, also NormalizedName (the name's normalised, lower-cased UTF-8 text). Returns
    // whether Name changed.
    bool setName(const QZString& name);
    // The stored view, or 1 when none is stored (0).
    uint32_t getContainerView() const;
};
