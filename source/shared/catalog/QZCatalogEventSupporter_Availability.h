// QZCatalogEventSupporter_Availability: a listener of a catalog's availability event. For a listener the catalog is
// unavailable from catalogDown until the next catalogUp; a failed open is followed by no catalogUp.
#pragma once

class QZCatalogEventSupporter_Availability {
public:
    virtual ~QZCatalogEventSupporter_Availability() = default;
    // The catalog went down, at the start of every open; with `forWipe` its content is gone when it comes back.
    virtual void catalogDown(bool forWipe) = 0;
    // The catalog is available again after a successful open.
    virtual void catalogUp() = 0;
};
