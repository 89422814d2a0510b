// QZCatalogEventSupporter_Availability: a listener of a catalog's availability event.
#pragma once

class QZCatalogEventSupporter_Availability {
public:
    virtual ~QZCatalogEventSupporter_Availability() = default;
    // The catalog went down; `unused` is ignored by every listener.
    virtual void catalogDown(bool unused) = 0;
    // The catalog is available again.
    virtual void catalogUp() = 0;
};
