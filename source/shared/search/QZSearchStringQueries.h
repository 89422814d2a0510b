// QZSearchStringQueries: the media field queries of a search. Each reads one virtual field of a binder, looks up
// what it names (in the catalog where needed) and writes the result into real fields of the same binder or of a
// child it pushes, so that the tree holds only column conditions when its SQL is written.
#pragma once

#include "QZCatalogSearchBinder.h"

#include <cstdint>

class QZCatalog;

class QZSearchStringQueries {
public:
    // Runs every media query on `binder` in a fixed order, then on each child (children the queries pushed
    // included). `catalog` may be null: the queries that look up records then find nothing.
    static void executeMediaQueries(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // Runs only the date queries, on `binder` and every child.
    static void executeMediaQueriesForDevicePolicies(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                     int32_t behavior);

    // Adds to "MediaClassification" the condition selecting the media of the given kinds (video, photo,
    // screenshot, document): a range of classification values or a bit match; nothing for no kind or all four.
    static void updateMediaClassification(QZCatalogSearchBinder& binder, bool video, bool photo, bool screenshot,
                                          bool document);

    // The field queries; each does nothing when its field is not set.
    static void executeMediaQuery_Albumhash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_AspectOrientation(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                    int32_t behavior);
    static void executeMediaQuery_AspectRatioId(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Classification(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Date(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_DocVideoPictureScreenshot(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                            int32_t behavior);
    static void executeMediaQuery_Ext(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Flash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_ImportSessionSource(QZCatalogSearchBinder& binder, QZCatalog* catalog,
                                                      int32_t behavior);
    static void executeMediaQuery_Gpstagged(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // A "media:" term never runs its text as SQL: it matches no media and is reported as ignored.
    static void executeMediaQuery_MediaSQL(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Personhash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Size(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_RejectableFlag(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_NullReturn(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
};
