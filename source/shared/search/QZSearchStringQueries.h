// QZSearchStringQueries: the media field queries of a search. Each reads one virtual field of a binder, looks up
// what it names (in the catalog where needed) and writes the result into real fields of the same binder or of a
// child it pushes, so that the tree holds only column conditions when its SQL is written.
#pragma once

#include "QZCatalogSearchBinder.h"
#include "QZDateTime.h"
#include "QZPlacePath.h"
#include "QZString.h"
#include "vector_set.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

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

    // ---- Needs states, people, places, recognised text, text, loose terms and smart tags ----

    // Needs states: each constrains "NeedsId" with the ids of the catalog's needs records in that state ("true"
    // selects them, "false" or a negated term excludes them); no record in the state matches no media (and, when
    // excluded, excludes none). Devicewants: records from which another device can send each given device a
    // rendition it wants; Wanted: records the first non-zero device wants without having.
    static void executeMediaQuery_Devicewants(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Lostoriginals(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Orphan(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Unprotected(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Unsupported(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Wanted(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // Media whose recognised text, whose named people or whose places match the values; nothing found matches no
    // media (and, negated, excludes none).
    static void executeMediaQuery_Ocr(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_People(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Places(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // Place paths in their base64 text form; a value that decodes to no place part is reported as ignored.
    static void executeMediaQuery_PlacePaths(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // A text term: media showing a person of that name, with the words in their keywords, titles, captions or file
    // names, or with them as recognised text. Does nothing when `behavior` has the ignore-text bit (0x4).
    static void executeMediaQuery_Text(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // Words without a field keyword (loose terms) and words after the in-keyword (in-terms), excluded ones under a
    // NOT child: a loose term matches media showing a person of that name or with the word in their keywords; an
    // in-term media in a place or folder of that name, and when it names none the search matches nothing. The
    // targeting bits of `behavior` (0x8 albums, 0x10 folders, 0x20 folders with their ancestors, 0x80 places,
    // 0x200 recognised text) restrict the words to one kind of name; 0x1 turns the words off.
    static void executeMediaQuery_LooseTerms(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // Smart tags need the image tagger; without it each value is reported as ignored and nothing is constrained.
    static void executeMediaQuery_SmartTagId(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);

    // The hashes of the media on which a person whose normalised name matches one of `names` has a face
    // rectangle (`modifiers` apply to the name match, less Not). Empty without a catalog or on a failed query.
    static vector_set<QZHash> findMediaWithPeople(const vector_set<QZString>& names, QZBindingModifiers modifiers,
                                                  QZCatalog* catalog);
    // The hashes of the places whose location name (as a weak match), city, county, state or country matches one
    // of `names` (`modifiers` less Not).
    static vector_set<QZHash> findPlaceHashes(const vector_set<QZString>& names, QZBindingModifiers modifiers,
                                              QZCatalog* catalog);
    // The hashes of the places that match every non-empty part of one of `paths`; `modifiers` is not used.
    static vector_set<QZHash> findPlaceHashes(const std::vector<QZPlacePath>& paths, QZBindingModifiers modifiers,
                                              QZCatalog* catalog);
    // Each text normalised and lower-cased (QZStringUtil::normalizeAndLowerCase); equal results collapse.
    static vector_set<QZString> normalizeAndLowerCase(const vector_set<QZString>& texts);
    // ---- Albums, categories, date keywords, events, folders and import sessions ----

    // The ids of the media in the albums whose Name the names select (as a name constraint with `modifiers`, Not
    // ignored), ascending. Empty when no album matches, without a catalog, or when a look-up fails (traced).
    static vector_set<long long> findMediaInAlbums(const vector_set<QZString>& names, QZBindingModifiers modifiers,
                                                   QZCatalog* catalog);
    // The period (first and last moment) that a date keyword ("Today", "Yesterday", "Last24", "ThisMonth",
    // "LastMonth", "Last7days", "Last30days", "Last90days", "ThisYear", "LastYear", "Last365"; any letter case,
    // display language or English) stands for at the local time `now`; nothing for any other text.
    static std::optional<std::pair<QZDateTime, QZDateTime>> dateRangesPeriod(const QZString& keyword,
                                                                             const QZDateTime& now);

    // A look-up that finds nothing makes its term match no media (negated: exclude none). A failed look-up is
    // traced through the search parser's warning and then counts as finding nothing.
    static void executeMediaQuery_Album(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Categories(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_DateRanges(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Event(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // No media record keeps an event flag: an "eventflag:" term is reported as ignored and matches no media
    // (negated: excludes none).
    static void executeMediaQuery_Eventflag(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    // An event whose filter names the event itself, directly or through other events, is not expanded again
    // inside its own filter (nor deeper than three events); the skip is reported as ignored.
    static void executeMediaQuery_EventHash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Folder(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_FolderHash(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Importdate(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
    static void executeMediaQuery_Importdevice(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior);
};
