// QZCatalogSearchBinder: the binding order of the catalog's fields per record kind, and the tree operations.
#include "QZCatalogSearchBinder.h"

#include "QZPersistableObjectTypes.h"
#include "QZSearchStringLexer.h"

namespace {

// Kind codes of the record kinds with columns of their own.
constexpr QZKindCode kFolderKind = 1;
constexpr QZKindCode kMediaKind = 2;
constexpr QZKindCode kAlbumKind = 10;
constexpr QZKindCode kEventKind = 15;
constexpr QZKindCode kFaceRectangleKind = 19;
constexpr QZKindCode kPartyKind = 21;
constexpr QZKindCode kImportSessionKind = 23;
constexpr QZKindCode kPlaceKind = 26;
constexpr QZKindCode kMediaMLHelperKind = 38;

constexpr int32_t kNone = QZBindFieldBase::kNoKeyword;

using Lexer = QZSearchStringLexer;

QZBindingModifiers mustMatchAll() {
    QZBindingModifiers modifiers;
    modifiers.MustMatchAllValues = true;
    return modifiers;
}

} // namespace

QZCatalogSearchBinder::QZCatalogSearchBinder(BindType external, BindType internal, std::string alias)
    : QZSearchBinder(external, internal, std::move(alias)) {}

QZCatalogSearchBinder::QZCatalogSearchBinder(std::string alias)
    : QZCatalogSearchBinder(BindType::And, BindType::And, std::move(alias)) {}

QZCatalogSearchBinder::QZCatalogSearchBinder(const QZCatalogSearchBinder& other)
    : QZSearchBinder(other), QZCatalogSearchBinderFields(other), parent_(other.parent_) {
    children_.reserve(other.children_.size());
    for (const auto& child : other.children_) {
        children_.push_back(std::make_unique<QZCatalogSearchBinder>(*child));
        children_.back()->parent_ = this;
    }
}

QZCatalogSearchBinder& QZCatalogSearchBinder::operator=(const QZCatalogSearchBinder& other) {
    if (this != &other) {
        QZCatalogSearchBinder copy(other);
        QZSearchBinder::operator=(copy);
        QZCatalogSearchBinderFields::operator=(copy);
        parent_ = copy.parent_;
        children_ = std::move(copy.children_);
        for (auto& child : children_)
            child->parent_ = this;
    }
    return *this;
}

void QZCatalogSearchBinder::bindToFieldsInternal(const QZPersistableObjectTypeEntry* kind) {
    const QZBindingModifiers none;
    bindField("Virtual People", virtualPeople, Lexer::FIELD_PEOPLE_TEXT, none);
    bindField("Virtual Places", virtualPlaces, Lexer::FIELD_PLACE_TEXT, none);
    bindField("Virtual Album", virtualAlbum, Lexer::FIELD_ALBUM_TEXT, none);
    bindField("Virtual AlbumHash", virtualAlbumHash, Lexer::FIELD_ALBUMHASH_TEXT, none);
    bindField("Virtual AspectOrientation", virtualAspectOrientation, Lexer::FIELD_ASPECTORIENTATION_TEXT, none);
    bindField("Virtual AspectRatioID", virtualAspectRatioId, Lexer::FIELD_ASPECTRATIOID_TEXT, none);
    bindField("Virtual Categories", virtualCategories, Lexer::FIELD_CATEGORIES_TEXT, none);
    bindField("Virtual Classification", virtualClassification, Lexer::FIELD_CLASSIFICATION_TEXT, none);
    bindField("Virtual Date", virtualDate, Lexer::FIELD_DATE_TEXT, none);
    bindField("Virtual DateRanges", virtualDateRanges, Lexer::FIELD_DATERANGES_TEXT, none);
    bindField("Virtual DeviceWants", virtualDeviceWants, Lexer::FIELD_DEVICEWANTS_TEXT, none);
    bindField("Virtual Doc", virtualDoc, Lexer::FIELD_DOC_TEXT, none);
    bindField("Virtual Event", virtualEvent, Lexer::FIELD_EVENT_TEXT, none);
    bindField("Virtual EventFlag", virtualEventFlag, Lexer::FIELD_EVENTFLAG_TEXT, none);
    bindField("Virtual EventHash", virtualEventHash, Lexer::FIELD_EVENTHASH_TEXT, none);
    bindField("Virtual Ext", virtualExt, Lexer::FIELD_EXT_TEXT, none);
    bindField("Virtual Folder", virtualFolder, Lexer::FIELD_FOLDER_TEXT, none);
    bindField("Virtual FolderHash", virtualFolderHash, Lexer::FIELD_FOLDERHASH_TEXT, none);
    bindField("Virtual GPSTagged", virtualGpsTagged, Lexer::FIELD_GPSTAGGED_TEXT, none);
    bindField("Virtual ImportDate", virtualImportDate, Lexer::FIELD_IMPORTDATE_TEXT, none);
    bindField("Virtual ImportDevice", virtualImportDevice, Lexer::FIELD_IMPORTDEVICE_TEXT, none);
    bindField("Virtual ImportSessionSource", virtualImportSessionSource, Lexer::FIELD_SOURCE_TEXT, none);
    bindField("Virtual LostOriginals", virtualLostOriginals, Lexer::FIELD_LOSTORIGINALS_TEXT, none);
    bindField("Virtual MediaSQL", virtualMediaSql, Lexer::FIELD_MEDIA_TEXT, none);
    bindField("Virtual OCR", virtualOcr, Lexer::FIELD_OCR_TEXT, none);
    bindField("Virtual Orphan", virtualOrphan, Lexer::FIELD_ORPHAN_TEXT, none);
    bindField("Virtual PersonHasn", virtualPersonHash, Lexer::FIELD_PEOPLEHASH_TEXT, none);
    bindField("Virtual Picture", virtualPicture, Lexer::FIELD_PHOTO_TEXT, none);
    bindField("Virtual PlacePath", virtualPlacePath, Lexer::FIELD_PLACEPATH_TEXT, none);
    bindField("Virtual Screenshot", virtualScreenshot, Lexer::FIELD_SCREENSHOT_TEXT, none);
    bindField("Virtual Size", virtualSize, Lexer::FIELD_SIZE_TEXT, none);
    bindField("Virtual SmartTagId", virtualSmartTagId, Lexer::FIELD_SMARTTAG_ID_TEXT, none);
    bindField("Virtual Text", virtualText, Lexer::FIELD_TEXT_TEXT, none);
    bindField("Virtual Unprotected", virtualUnprotected, Lexer::FIELD_UNPROTECTED_TEXT, none);
    bindField("Virtual Unsupported", virtualUnsupported, Lexer::FIELD_UNSUPPORTED_TEXT, none);
    bindField("Virtual Video", virtualVideo, Lexer::FIELD_VIDEO_TEXT, none);
    bindField("Virtual Wanted", virtualWanted, Lexer::FIELD_WANTED_TEXT, none);
    bindField("Virtual RejectableFlag", virtualRejectableFlag, Lexer::FIELD_REJECTABLE_FLAGGED_TEXT, none);
    bindField("Virtual WhiteBalanceMode", virtualWhiteBalanceMode, Lexer::FIELD_WHITEBALANCEMODE_TEXT, none);
    const int32_t loose = QZBindFieldBase::kLooseTerms;
    bindField("Virtual LooseTerms Included", looseTermsIncluded, loose, mustMatchAll());
    bindField("Virtual LooseTerms Excluded", looseTermsExcluded, loose, mustMatchAll());
    bindField("Virtual InTerms Included", inTermsIncluded, loose, mustMatchAll());
    bindField("Virtual InTerms Excluded", inTermsExcluded, loose, mustMatchAll());
    bindField("Virtual NullReturn", virtualNullReturn, Lexer::FIELD_NOTHING_TEXT, none);
    looseTermsIncluded.setLooseField(true);
    looseTermsExcluded.setLooseField(true);
    inTermsIncluded.setLooseField(true);
    inTermsExcluded.setLooseField(true);

    bindField(kind, "UniqueHash", uniqueHash, Lexer::FIELD_HASH_TEXT, none);
    bindField(kind, "Id", id, Lexer::FIELD_ID_TEXT, none);

    const auto fullText = [&](const char* name, QZFTSBindField& field, int32_t token, const char* table,
                              const char* exactTable, const char* column) {
        bindField(kind, name, field, token, none);
        field.setFullText(table, exactTable, column, getFieldOffset(id));
    };
    const auto sqlExpression = [&](const char* name, QZBindFieldBase& field, int32_t token) {
        bindField(kind, name, field, token, none);
        field.setIsSqlExpression(true);
    };
    const auto normalizedNameField = [&] {
        bindField(kind, "NormalizedName", normalizedName, kNone, none);
        normalizedName.modifiers().Normalize = true;
    };

    if (kind->isKindOf.contains(kMediaKind)) {
        fullText("KeywordsStr", keywords, Lexer::FIELD_KEYWORD_TEXT, "MediaKeywords", "MediaKeywords5", "Keywords");
        fullText("Title", title, Lexer::FIELD_TITLE_TEXT, "MediaKeywords", "MediaKeywords", "Title");
        fullText("Caption", caption, Lexer::FIELD_CAPTION_TEXT, "MediaKeywords", "MediaKeywords", "Caption");
        fullText("FileNameNoExt", fileNameNoExt, Lexer::FIELD_FILE_TEXT, "MediaKeywords", "MediaKeywords",
                 "FileNameNoExt");
        fullText("KeywordsStr", allKeywordColumns, Lexer::FIELD_KEYWORD_TEXT, "MediaKeywords", "MediaKeywords",
                 "MediaKeywords");
        bindField(kind, "Aperture", aperture, Lexer::FIELD_APERTURE_TEXT, none);
        bindField(kind, "Cropped", cropped, Lexer::FIELD_CROPPED_TEXT, none);
        bindField(kind, "ISO", iso, Lexer::FIELD_ISO_TEXT, none);
        bindField(kind, "ExposureBias", exposureBias, Lexer::FIELD_EXPOSUREBIAS_TEXT, none);
        bindField(kind, "FocalLength", focalLength, Lexer::FIELD_FOCALLENGTH_TEXT, none);
        sqlExpression("NormalizedShutterSpeed(ShutterSpeed)", shutterSpeed, Lexer::FIELD_SHUTTERSPEED_TEXT);
        bindField(kind, "MeteringMode", meteringMode, Lexer::FIELD_METERINGMODE_TEXT, none);
        bindField(kind, "WhiteBalanceMode", whiteBalanceMode, Lexer::FIELD_WHITEBALANCECAMERAMODE_TEXT, none);
        bindField(kind, "WhiteBalanceAsShotTemp", whiteBalanceAsShotTemp, Lexer::FIELD_WHITEBALANCECAMERATEMP_TEXT,
                  none);
        bindField(kind, "WhiteBalanceAsShotTint", whiteBalanceAsShotTint, Lexer::FIELD_WHITEBALANCECAMERATINT_TEXT,
                  none);
        bindField(kind, "MediaClassification", mediaClassification, kNone, none);
        sqlExpression(
            "DateTimeToDateBits(calendarShowDate(OBJ.DateRangeStart, OBJ.DateRangeEnd, OBJ.Undated, OBJ.UniqueHash))",
            datePartAndMask, Lexer::FIELD_DATEPARTANDMASK_TEXT);
        datePartAndMask.setIndexFieldName(
            "DateTimeToDateBits(calendarShowDate(DateRangeStart, DateRangeEnd, Undated, UniqueHash))");
        bindField(kind, "DateRangeStart", dateRangeStart, kNone, none);
        bindField(kind, "DateRangeEnd", dateRangeEnd, kNone, none);
        normalizedNameField();
        bindField(kind, "ImportSessionHash", importSessionHash, kNone, none);
        bindField(kind, "ImportDevice", importDevice, Lexer::FIELD_IMPORTSOURCE_TEXT, none);
        bindField(kind, "ContainingFolderHash", containingFolderHash, Lexer::FIELD_FOLDERHASH_TEXT, none);
        bindField(kind, "PlaceHash", placeHash, Lexer::FIELD_PLACEHASH_TEXT, none);
        bindField(kind, "CameraMake", cameraMake, Lexer::FIELD_MAKE_TEXT, none);
        bindField(kind, "CameraModel", cameraModel, Lexer::FIELD_MODEL_TEXT, none);
        bindField(kind, "CameraSerialNumber", cameraSerialNumber, Lexer::FIELD_SERIALNUMBER_TEXT, none);
        bindField(kind, "IsEdited", isEdited, Lexer::FIELD_EDITED_TEXT, none);
        bindField(kind, "Categories", categories, kNone, none);
        bindField(kind, "EffectiveCategories", effectiveCategories, kNone, none);
        bindField(kind, "FaceRectangleCount", faceRectangleCount, Lexer::FIELD_FACECOUNT_TEXT, none);
        bindField(kind, "Lens", lens, Lexer::FIELD_LENS_TEXT, none);
        sqlExpression("LensMake(Lens, CameraMake)", lensMake, Lexer::FIELD_LENSMAKE_TEXT);
        sqlExpression("CameraMake(CameraMake)", normalizedCameraMake, Lexer::FIELD_CAMERAMAKE_TEXT);
        sqlExpression("OriginalAspectRatio(EditingMaster, Files)", originalAspectRatio, Lexer::FIELD_ASPECTRATIO_TEXT);
        sqlExpression("OriginalWidth(EditingMaster, Files)", originalWidth, Lexer::FIELD_WIDTH_TEXT);
        sqlExpression("OriginalHeight(EditingMaster, Files)", originalHeight, Lexer::FIELD_HEIGHT_TEXT);
        bindField(kind, "StarRating", starRating, Lexer::FIELD_RATING_TEXT, none);
        bindField(kind, "NeedsId", needsId, kNone, none);
        bindField(kind, "Label", label, Lexer::FIELD_LABEL_TEXT, none);
        bindField(kind, "Copyright", copyright, Lexer::FIELD_COPYRIGHT_TEXT, none);
        bindField(kind, "Author", author, Lexer::FIELD_AUTHOR_TEXT, none);
        bindField(kind, "IsFlagged", isFlagged, Lexer::FIELD_FLAG_TEXT, none);
        bindField(kind, "GpsLat", gpsLat, kNone, none);
        bindField(kind, "GpsLong", gpsLong, kNone, none);
        bindField(kind, "Flash", flash, Lexer::FIELD_FLASH_TEXT, none);
        flash.modifiers().BitWise = true;
        bindField(kind, "Name", name, kNone, none);
        bindField(kind, "PeopleCount", peopleCount, Lexer::FIELD_PEOPLECOUNT_TEXT, none);
        sqlExpression("rvnd_formats(Files)", formats, kNone);
    } else if (kind->isKindOf.contains(kFolderKind) || kind->isKindOf.contains(kAlbumKind)) {
        bindField(kind, "Name", name, kNone, none);
        normalizedNameField();
        bindField(kind, "Categories", categories, kNone, none);
        bindField(kind, "EffectiveCategories", effectiveCategories, kNone, none);
    } else if (kind->isKindOf.contains(kPartyKind)) {
        normalizedNameField();
        bindField(kind, "Categories", categories, kNone, none);
    } else if (kind->isKindOf.contains(kEventKind)) {
        bindField(kind, "Name", name, kNone, none);
        normalizedNameField();
        bindField(kind, "Categories", categories, kNone, none);
    } else if (kind->isKindOf.contains(kPlaceKind)) {
        bindField(kind, "LocationName", normalizedName, Lexer::FIELD_PLACE_TEXT, none);
        bindField(kind, "City", city, kNone, none);
        bindField(kind, "Country", country, kNone, none);
        bindField(kind, "County", county, kNone, none);
        bindField(kind, "State", state, kNone, none);
        bindField(kind, "Categories", categories, kNone, none);
    } else if (kind->isKindOf.contains(kImportSessionKind)) {
        bindField(kind, "Source", source, Lexer::FIELD_SOURCE_TEXT, none);
        bindField(kind, "DeviceId", deviceId, kNone, none);
        bindField(kind, "StartDateTime", dateRangeStart, kNone, none);
        bindField(kind, "EndDateTime", dateRangeEnd, kNone, none);
    } else if (kind->isKindOf.contains(kMediaMLHelperKind)) {
        fullText("OCRKeywords", ocrKeywords, kNone, "OCRKeywords", "OCRKeywords", "Keywords");
        fullText("ImageTaggerKeywords", imageTaggerKeywords, kNone, "ImageTaggerKeywords", "ImageTaggerKeywords",
                 "ImageTaggerKeywords");
    } else if (kind->isKindOf.contains(kFaceRectangleKind)) {
        bindField(kind, "PersonHash", personHash, kNone, none);
    }
}

std::pair<const char*, const char*> QZCatalogSearchBinder::getFieldsRange() const {
    return {&fieldsStart, reinterpret_cast<const char*>(&title) + sizeof(title)};
}

void QZCatalogSearchBinder::forEachChild(const std::function<void(QZSearchBinder&)>& function) {
    for (auto& child : children_)
        function(*child);
}

void QZCatalogSearchBinder::forEachChild(const std::function<void(const QZSearchBinder&)>& function) const {
    for (const auto& child : children_)
        function(*child);
}

void QZCatalogSearchBinder::forEachCatalogChild(const std::function<void(QZCatalogSearchBinder&)>& function) {
    for (auto& child : children_)
        function(*child);
}

void QZCatalogSearchBinder::forEachCatalogChild(
    const std::function<void(const QZCatalogSearchBinder&)>& function) const {
    for (const auto& child : children_)
        function(*child);
}

void QZCatalogSearchBinder::forThisAndEachCatalogDescendent(
    const std::function<void(QZCatalogSearchBinder&)>& function) {
    std::vector<QZCatalogSearchBinder*> stack;
    for (auto& child : children_)
        stack.push_back(child.get());
    std::vector<QZCatalogSearchBinder*> order;
    while (!stack.empty()) {
        QZCatalogSearchBinder* binder = stack.back();
        stack.pop_back();
        for (auto& child : binder->children_)
            stack.push_back(child.get());
        order.push_back(binder);
    }
    order.push_back(this);
    for (QZCatalogSearchBinder* binder : order)
        function(*binder);
}

void QZCatalogSearchBinder::forThisAndEachCatalogDescendent(
    const std::function<void(const QZCatalogSearchBinder&)>& function) const {
    const_cast<QZCatalogSearchBinder*>(this)->forThisAndEachCatalogDescendent(
        [&function](QZCatalogSearchBinder& binder) { function(binder); });
}

void QZCatalogSearchBinder::bindToFieldsRecursive(const QZPersistableObjectTypeEntry* kind) {
    forThisAndEachCatalogDescendent([kind](QZCatalogSearchBinder& binder) { binder.bindToFields(kind); });
}

QZCatalogSearchBinder* QZCatalogSearchBinder::push(BindType external, BindType internal, std::string alias) {
    children_.push_back(std::make_unique<QZCatalogSearchBinder>(external, internal, std::move(alias)));
    for (auto& child : children_)
        child->parent_ = this;
    return children_.back().get();
}

QZCatalogSearchBinder* QZCatalogSearchBinder::pop() {
    // integration: close this binder's block of the per-thread debug record
    return parent_;
}

QZCatalogSearchBinder* QZCatalogSearchBinder::getOrCreateSubBinderByTag(const std::string& tag, BindType external,
                                                                        BindType internal, std::string alias) {
    QZCatalogSearchBinder* found = nullptr;
    forThisAndEachCatalogDescendent([&](QZCatalogSearchBinder& binder) {
        if (!found && binder.getTag() == tag)
            found = &binder;
    });
    if (found)
        return found;
    QZCatalogSearchBinder* child = push(external, internal, std::move(alias));
    child->setTag(tag);
    return child;
}

QZCatalogSearchBinder* QZCatalogSearchBinder::getSubBinderByName(const std::string& name) {
    QZCatalogSearchBinder* found = nullptr;
    forThisAndEachCatalogDescendent([&](QZCatalogSearchBinder& binder) {
        if (!found && binder.getBinderName() == name)
            found = &binder;
    });
    return found;
}

bool QZCatalogSearchBinder::childContainsTag(const std::string& tag) const {
    for (const auto& child : children_)
        if (child->getTag() == tag)
            return true;
    return false;
}

void QZCatalogSearchBinder::fixParentPointersRecursive() {
    for (auto& child : children_) {
        child->parent_ = this;
        child->fixParentPointersRecursive();
    }
}

void QZCatalogSearchBinder::recursiveProjection(QZCatalogSearchBinder& target, const Projection& function,
                                                bool negated) const {
    function(*this, target, negated);
    for (const auto& child : children_) {
        QZCatalogSearchBinder* copy =
            target.push(child->getExternalBindType(), child->getInternalBindType(), child->getAlias() + " - copy");
        child->recursiveProjection(*copy, function, negated != (child->getExternalBindType() == BindType::Not));
    }
}

bool QZCatalogSearchBinder::isNegatedBindChain() const {
    bool negated = getExternalBindType() == BindType::Not;
    for (const QZCatalogSearchBinder* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
        if (ancestor->getExternalBindType() == BindType::Not)
            negated = !negated;
    return negated;
}
