// QZSearchVisitor: the parse tree of a search string to the binder tree: folding of child results, sub-binders
// for the boolean structure, terms to expressions, loose terms, field terms and the query actions.
#include "QZSearchVisitor.h"

#include "QZInstrumentationSearchParser.h"
#include "QZPersistableObjectTypes.h"
#include "QZResource.h"
#include "QZSearchStringQueries.h"
#include "QZStringUtilDisplay.h"

#include <charconv>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using BindType = QZSearchBinder::BindType;
using Expression = QZSearchExpression;
// Visit results hold the expression through a shared pointer: the runtime's result type copies only values
// whose copy cannot throw.
using ExpressionPointer = std::shared_ptr<const Expression>;

antlrcpp::Any result(Expression expression) {
    return antlrcpp::Any(ExpressionPointer(std::make_shared<const Expression>(std::move(expression))));
}

// The visit result as the standard any the expression constructors take; empty for a token's result. Throws
// std::bad_any_cast for anything but an expression.
std::any toStd(const antlrcpp::Any& visitResult) {
    if (visitResult.isNull())
        return std::any();
    if (!visitResult.is<ExpressionPointer>())
        throw std::bad_any_cast();
    return std::any(*visitResult.as<ExpressionPointer>());
}

Expression expressionOf(const antlrcpp::Any& visitResult) {
    return Expression::FromAny(toStd(visitResult));
}

// The expression a visit result holds; null for a token's result. Throws std::bad_any_cast for anything else.
const Expression* expressionIn(const antlrcpp::Any& visitResult) {
    if (visitResult.isNull())
        return nullptr;
    if (!visitResult.is<ExpressionPointer>())
        throw std::bad_any_cast();
    return visitResult.as<ExpressionPointer>().get();
}

// An expression without values, with a literal text and modifiers.
Expression modifiersOnly(std::string literal, const QZBindingModifiers& modifiers) {
    return Expression(std::any(Expression()), QZString(std::move(literal)), modifiers);
}

void reportIgnored(const std::string& warning) {
    QZInstrumentation::SearchParser::Ignored(StringParam(warning));
}

// The query actions of the record kinds; each resolves the virtual fields of a binder tree for its kind.
void executeMediaQueries(QZCatalogSearchBinder& binder, QZCatalog* catalog, int32_t behavior) {
    QZSearchStringQueries::executeMediaQueries(binder, catalog, behavior);
}
void executeFolderQueries([[maybe_unused]] QZCatalogSearchBinder& binder, [[maybe_unused]] QZCatalog* catalog,
                          [[maybe_unused]] int32_t behavior) {
    // integration: QZSearchStringQueries::executeFolderQueries(binder, catalog, behavior);
}
void executePersonQueries([[maybe_unused]] QZCatalogSearchBinder& binder, [[maybe_unused]] QZCatalog* catalog,
                          [[maybe_unused]] int32_t behavior) {
    // integration: QZSearchStringQueries::executePersonQueries(binder, catalog, behavior);
}
void executeAlbumQueries([[maybe_unused]] QZCatalogSearchBinder& binder, [[maybe_unused]] QZCatalog* catalog,
                         [[maybe_unused]] int32_t behavior) {
    // integration: QZSearchStringQueries::executeAlbumQueries(binder, catalog, behavior);
}
void executePlaceQueries([[maybe_unused]] QZCatalogSearchBinder& binder, [[maybe_unused]] QZCatalog* catalog,
                         [[maybe_unused]] int32_t behavior) {
    // integration: QZSearchStringQueries::executePlaceQueries(binder, catalog, behavior);
}
void executeEventQueries([[maybe_unused]] QZCatalogSearchBinder& binder, [[maybe_unused]] QZCatalog* catalog,
                         [[maybe_unused]] int32_t behavior) {
    // integration: QZSearchStringQueries::executeEventQueries(binder, catalog, behavior);
}

struct QueryAction {
    QZKindCode kind;
    void (*query)(QZCatalogSearchBinder&, QZCatalog*, int32_t);
};

// Media, folder, party, album, place, event: the order in which the actions are added.
constexpr QueryAction kQueryActions[] = {
    {2, executeMediaQueries},  {1, executeFolderQueries}, {21, executePersonQueries},
    {10, executeAlbumQueries}, {26, executePlaceQueries}, {15, executeEventQueries},
};

} // namespace

bool beginOrEndWith(const QZString& text, unsigned ch) {
    const std::string bytes = text.translate();
    const auto codePointEnd = [&bytes](size_t i) {
        ++i;
        while (i < bytes.size() && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80)
            ++i;
        return i;
    };
    for (size_t i = 0; i < bytes.size();) {
        size_t next = codePointEnd(i);
        if (bytes[i] == '\\' && next < bytes.size()) {
            i = codePointEnd(next); // the escaped code point is passed over
            continue;
        }
        const bool lastBackslash = bytes[i] == '\\' && next >= bytes.size();
        if (!lastBackslash && next == i + 1 && static_cast<unsigned char>(bytes[i]) == ch &&
            (i == 0 || next == bytes.size()))
            return true;
        i = next;
    }
    return false;
}

antlrcpp::Any QZSearchVisitor::aggregateResult(antlrcpp::Any aggregate, const antlrcpp::Any& nextResult) {
    // Expressions in results are never changed, so a result that takes another's expression shares it.
    const Expression* next = expressionIn(nextResult);
    if (const Expression* sofar = expressionIn(aggregate)) {
        if (sofar->empty())
            return next ? nextResult : result(Expression());
        if (next)
            return result(Expression(*sofar, *next));
        return aggregate;
    }
    return next ? nextResult : result(Expression());
}

void QZSearchVisitor::pushBinder(BindType external, BindType internal, std::string name) {
    binder = binder->push(external, internal, std::move(name));
}

void QZSearchVisitor::popBinder() {
    binder = binder->pop();
}

antlrcpp::Any QZSearchVisitor::visitInSubBinder(antlr4::tree::ParseTree* operand, BindType external,
                                                const char* alias) {
    pushBinder(external, BindType::And, alias);
    antlrcpp::Any operandResult = operand ? visit(operand) : result(Expression());
    popBinder();
    return operandResult;
}

antlrcpp::Any QZSearchVisitor::visitMainQ(QZSearchStringParser::MainQContext* context) {
    antlrcpp::Any expression = visitChildren(context);
    for (const QueryAction& action : kQueryActions) {
        binder->addBindAction(&PersistableObjectTypeArray[action.kind],
                              [query = action.query, flags = behavior](const QZPersistableObjectTypeEntry*,
                                                                       QZSearchBinder& target, QZCatalog* catalog) {
                                  if (auto* catalogBinder = dynamic_cast<QZCatalogSearchBinder*>(&target))
                                      query(*catalogBinder, catalog, flags);
                              });
    }
    binder->setSearchParsed(true);
    return expression;
}

antlrcpp::Any QZSearchVisitor::visitParen_expr(QZSearchStringParser::Paren_exprContext* context) {
    pushBinder(binder->getInternalBindType(), BindType::And, "Paren");
    binder->setIsExplicitSubquery(true);
    antlrcpp::Any group = visitChildren(context);
    popBinder();
    return group;
}

antlrcpp::Any QZSearchVisitor::visitNot_expr(QZSearchStringParser::Not_exprContext* context) {
    pushBinder(BindType::Not, BindType::And, "Not_Expr");
    antlrcpp::Any operand = visitChildren(context);
    popBinder();
    return operand;
}

antlrcpp::Any QZSearchVisitor::visitAnd_expr(QZSearchStringParser::And_exprContext* context) {
    antlrcpp::Any left = visitInSubBinder(context->expr(0), binder->getInternalBindType(), "And_Expr Left");
    visitInSubBinder(context->expr(1), BindType::And, "And_Expr Right");
    return left;
}

antlrcpp::Any QZSearchVisitor::visitOr_expr(QZSearchStringParser::Or_exprContext* context) {
    antlrcpp::Any left = visitInSubBinder(context->expr(0), binder->getInternalBindType(), "Or_Expr Left");
    visitInSubBinder(context->expr(1), BindType::Or, "Or_Expr Right");
    return left;
}

antlrcpp::Any QZSearchVisitor::visitIn_expr(QZSearchStringParser::In_exprContext* context) {
    antlrcpp::Any left = visitInSubBinder(context->expr(0), binder->getInternalBindType(), "In_Expr Left");
    visitInSubBinder(context->expr(1), BindType::In, "In_Expr Right");
    return left;
}

antlrcpp::Any QZSearchVisitor::visitAtom_expr(QZSearchStringParser::Atom_exprContext* context) {
    return visitChildren(context);
}

// Terms side by side nest to the left, one level per term: the chain is folded in a loop, left to right, as
// the nested visits would fold it, so that a long search does not recurse once per term.
antlrcpp::Any QZSearchVisitor::visitMulti_expr(QZSearchStringParser::Multi_exprContext* context) {
    std::vector<QZSearchStringParser::Multi_exprContext*> chain{context};
    while (!chain.back()->children.empty())
        if (auto* inner = dynamic_cast<QZSearchStringParser::Multi_exprContext*>(chain.back()->children[0]))
            chain.push_back(inner);
        else
            break;
    antlrcpp::Any folded;
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        const auto& children = (*level)->children;
        antlrcpp::Any levelResult = defaultResult();
        for (size_t i = 0; i < children.size(); ++i)
            levelResult = aggregateResult(levelResult, i == 0 && level != chain.rbegin() ? folded : visit(children[i]));
        folded = levelResult;
    }
    return folded;
}

antlrcpp::Any QZSearchVisitor::visitField_group_a(QZSearchStringParser::Field_group_aContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitField_group_b(QZSearchStringParser::Field_group_bContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitField_group_c(QZSearchStringParser::Field_group_cContext* context) {
    return visitChildren(context);
}

template <typename T> antlrcpp::Any QZSearchVisitor::bindTerm(antlr4::tree::ParseTree* context, QZBindField<T>& field) {
    Expression expression = expressionOf(visitChildren(context));
    expression.addBindFieldValue(field);
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::bindFullTextTerm(antlr4::tree::ParseTree* context, QZFTSBindField& field) {
    antlrcpp::Any term = bindTerm<QZString>(context, field);
    binder->addFTSBindAction(QZResource::Type, field);
    return term;
}

antlrcpp::Any QZSearchVisitor::bindColorLabelTerm(antlr4::tree::ParseTree* context, QZBindField<QZString>& field) {
    // integration: each value looked up with QZMediaUtil::deserialize<QZColorLabel> and stored by its English name
    return bindTerm(context, field);
}

antlrcpp::Any QZSearchVisitor::bindLastImportTerm(antlr4::tree::ParseTree* context, QZBindField<QZDateTime>& field) {
    Expression expression = expressionOf(visitChildren(context));
    field.addWithoutConstraining({QZDateTime()}, {});
    field.mergeModifiers(expression.getModifiers());
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::bindNothingTerm(antlr4::tree::ParseTree* context, QZBindField<bool>& field) {
    Expression expression = expressionOf(visitChildren(context));
    field.addWithoutConstraining({true}, expression.getModifiers());
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::bindDatePartTerm(antlr4::tree::ParseTree* context, QZBindField<long long>& field) {
    antlrcpp::Any term = bindTerm(context, field);
    field.modifiers().MaskedValue = true;
    field.modifiers().Equals = true;
    return term;
}

antlrcpp::Any QZSearchVisitor::visitField_albumhash(QZSearchStringParser::Field_albumhashContext* context) {
    return bindTerm(context, binder->virtualAlbumHash);
}

antlrcpp::Any QZSearchVisitor::visitField_album(QZSearchStringParser::Field_albumContext* context) {
    return bindTerm(context, binder->virtualAlbum);
}

antlrcpp::Any QZSearchVisitor::visitField_aperture(QZSearchStringParser::Field_apertureContext* context) {
    return bindTerm(context, binder->aperture);
}

antlrcpp::Any QZSearchVisitor::visitField_aspectratio(QZSearchStringParser::Field_aspectratioContext* context) {
    return bindTerm(context, binder->originalAspectRatio);
}

antlrcpp::Any
QZSearchVisitor::visitField_aspectorientation(QZSearchStringParser::Field_aspectorientationContext* context) {
    return bindTerm(context, binder->virtualAspectOrientation);
}

antlrcpp::Any QZSearchVisitor::visitField_aspectratioid(QZSearchStringParser::Field_aspectratioidContext* context) {
    return bindTerm(context, binder->virtualAspectRatioId);
}

antlrcpp::Any QZSearchVisitor::visitField_author(QZSearchStringParser::Field_authorContext* context) {
    return bindTerm(context, binder->author);
}

antlrcpp::Any
QZSearchVisitor::visitField_normalized_camera_make(QZSearchStringParser::Field_normalized_camera_makeContext* context) {
    return bindTerm(context, binder->normalizedCameraMake);
}

antlrcpp::Any QZSearchVisitor::visitField_caption(QZSearchStringParser::Field_captionContext* context) {
    return bindFullTextTerm(context, binder->caption);
}

antlrcpp::Any QZSearchVisitor::visitField_categories(QZSearchStringParser::Field_categoriesContext* context) {
    return bindTerm(context, binder->virtualCategories);
}

antlrcpp::Any QZSearchVisitor::visitField_classification(QZSearchStringParser::Field_classificationContext* context) {
    return bindTerm(context, binder->virtualClassification);
}

antlrcpp::Any QZSearchVisitor::visitField_labelOrColor(QZSearchStringParser::Field_labelOrColorContext* context) {
    return bindColorLabelTerm(context, binder->label);
}

antlrcpp::Any QZSearchVisitor::visitField_copyright(QZSearchStringParser::Field_copyrightContext* context) {
    return bindTerm(context, binder->copyright);
}

antlrcpp::Any QZSearchVisitor::visitField_cropped(QZSearchStringParser::Field_croppedContext* context) {
    return bindTerm(context, binder->cropped);
}

antlrcpp::Any QZSearchVisitor::visitField_date(QZSearchStringParser::Field_dateContext* context) {
    return bindTerm(context, binder->virtualDate);
}

antlrcpp::Any
QZSearchVisitor::visitField_date_part_and_mask(QZSearchStringParser::Field_date_part_and_maskContext* context) {
    return bindDatePartTerm(context, binder->datePartAndMask);
}

antlrcpp::Any QZSearchVisitor::visitField_dateranges(QZSearchStringParser::Field_daterangesContext* context) {
    return bindTerm(context, binder->virtualDateRanges);
}

antlrcpp::Any QZSearchVisitor::visitField_devicewants(QZSearchStringParser::Field_devicewantsContext* context) {
    return bindTerm(context, binder->virtualDeviceWants);
}

antlrcpp::Any QZSearchVisitor::visitField_doc(QZSearchStringParser::Field_docContext* context) {
    return bindTerm(context, binder->virtualDoc);
}

antlrcpp::Any QZSearchVisitor::visitField_edited(QZSearchStringParser::Field_editedContext* context) {
    return bindTerm(context, binder->isEdited);
}

antlrcpp::Any QZSearchVisitor::visitField_event(QZSearchStringParser::Field_eventContext* context) {
    return bindTerm(context, binder->virtualEvent);
}

antlrcpp::Any QZSearchVisitor::visitField_eventflag(QZSearchStringParser::Field_eventflagContext* context) {
    return bindTerm(context, binder->virtualEventFlag);
}

antlrcpp::Any QZSearchVisitor::visitField_eventhash(QZSearchStringParser::Field_eventhashContext* context) {
    return bindTerm(context, binder->virtualEventHash);
}

antlrcpp::Any QZSearchVisitor::visitField_exposurebias(QZSearchStringParser::Field_exposurebiasContext* context) {
    return bindTerm(context, binder->exposureBias);
}

antlrcpp::Any QZSearchVisitor::visitField_exposurequality(QZSearchStringParser::Field_exposurequalityContext* context) {
    return bindTerm(context, binder->exposureQuality);
}

antlrcpp::Any QZSearchVisitor::visitField_ext(QZSearchStringParser::Field_extContext* context) {
    return bindTerm(context, binder->virtualExt);
}

antlrcpp::Any QZSearchVisitor::visitField_facecount(QZSearchStringParser::Field_facecountContext* context) {
    return bindTerm(context, binder->faceRectangleCount);
}

antlrcpp::Any QZSearchVisitor::visitField_file(QZSearchStringParser::Field_fileContext* context) {
    return bindFullTextTerm(context, binder->fileNameNoExt);
}

antlrcpp::Any QZSearchVisitor::visitField_flag(QZSearchStringParser::Field_flagContext* context) {
    return bindTerm(context, binder->isFlagged);
}

antlrcpp::Any QZSearchVisitor::visitField_flash(QZSearchStringParser::Field_flashContext* context) {
    return bindTerm(context, binder->flash);
}

antlrcpp::Any QZSearchVisitor::visitField_focallength(QZSearchStringParser::Field_focallengthContext* context) {
    return bindTerm(context, binder->focalLength);
}

antlrcpp::Any QZSearchVisitor::visitField_folder(QZSearchStringParser::Field_folderContext* context) {
    return bindTerm(context, binder->virtualFolder);
}

antlrcpp::Any QZSearchVisitor::visitField_folderhash(QZSearchStringParser::Field_folderhashContext* context) {
    return bindTerm(context, binder->virtualFolderHash);
}

antlrcpp::Any QZSearchVisitor::visitField_gpstagged(QZSearchStringParser::Field_gpstaggedContext* context) {
    return bindTerm(context, binder->virtualGpsTagged);
}

antlrcpp::Any QZSearchVisitor::visitField_hash(QZSearchStringParser::Field_hashContext* context) {
    return bindTerm(context, binder->uniqueHash);
}

antlrcpp::Any QZSearchVisitor::visitField_height(QZSearchStringParser::Field_heightContext* context) {
    return bindTerm(context, binder->originalHeight);
}

antlrcpp::Any QZSearchVisitor::visitField_id(QZSearchStringParser::Field_idContext* context) {
    return bindTerm(context, binder->id);
}

antlrcpp::Any
QZSearchVisitor::visitField_importdate_lastimport(QZSearchStringParser::Field_importdate_lastimportContext* context) {
    return bindLastImportTerm(context, binder->virtualImportDate);
}

antlrcpp::Any QZSearchVisitor::visitField_importdate(QZSearchStringParser::Field_importdateContext* context) {
    return bindTerm(context, binder->virtualImportDate);
}

antlrcpp::Any QZSearchVisitor::visitField_importdevice(QZSearchStringParser::Field_importdeviceContext* context) {
    return bindTerm(context, binder->virtualImportDevice);
}

antlrcpp::Any QZSearchVisitor::visitField_importsource(QZSearchStringParser::Field_importsourceContext* context) {
    return bindTerm(context, binder->importDevice);
}

antlrcpp::Any QZSearchVisitor::visitField_iso(QZSearchStringParser::Field_isoContext* context) {
    return bindTerm(context, binder->iso);
}

antlrcpp::Any QZSearchVisitor::visitField_keyword(QZSearchStringParser::Field_keywordContext* context) {
    return bindFullTextTerm(context, binder->keywords);
}

antlrcpp::Any QZSearchVisitor::visitField_keywordexact(QZSearchStringParser::Field_keywordexactContext* context) {
    return bindFullTextTerm(context, binder->keywords);
}

antlrcpp::Any QZSearchVisitor::visitField_lens(QZSearchStringParser::Field_lensContext* context) {
    return bindTerm(context, binder->lens);
}

antlrcpp::Any QZSearchVisitor::visitField_lens_make(QZSearchStringParser::Field_lens_makeContext* context) {
    return bindTerm(context, binder->lensMake);
}

antlrcpp::Any QZSearchVisitor::visitField_lostoriginals(QZSearchStringParser::Field_lostoriginalsContext* context) {
    return bindTerm(context, binder->virtualLostOriginals);
}

antlrcpp::Any QZSearchVisitor::visitField_camera_make(QZSearchStringParser::Field_camera_makeContext* context) {
    return bindTerm(context, binder->cameraMake);
}

antlrcpp::Any QZSearchVisitor::visitField_mediaSQL(QZSearchStringParser::Field_mediaSQLContext* context) {
    return bindTerm(context, binder->virtualMediaSql);
}

antlrcpp::Any QZSearchVisitor::visitField_meteringMode(QZSearchStringParser::Field_meteringModeContext* context) {
    return bindTerm(context, binder->meteringMode);
}

antlrcpp::Any QZSearchVisitor::visitField_camera_model(QZSearchStringParser::Field_camera_modelContext* context) {
    return bindTerm(context, binder->cameraModel);
}

antlrcpp::Any QZSearchVisitor::visitField_nothing(QZSearchStringParser::Field_nothingContext* context) {
    return bindNothingTerm(context, binder->virtualNullReturn);
}

antlrcpp::Any QZSearchVisitor::visitField_OCR(QZSearchStringParser::Field_OCRContext* context) {
    return bindTerm(context, binder->virtualOcr);
}

antlrcpp::Any QZSearchVisitor::visitField_orientation(QZSearchStringParser::Field_orientationContext* context) {
    return bindTerm(context, binder->orientation);
}

antlrcpp::Any QZSearchVisitor::visitField_orphan(QZSearchStringParser::Field_orphanContext* context) {
    return bindTerm(context, binder->virtualOrphan);
}

antlrcpp::Any QZSearchVisitor::visitField_people(QZSearchStringParser::Field_peopleContext* context) {
    return bindTerm(context, binder->virtualPeople);
}

antlrcpp::Any QZSearchVisitor::visitField_peoplecount(QZSearchStringParser::Field_peoplecountContext* context) {
    return bindTerm(context, binder->peopleCount);
}

antlrcpp::Any QZSearchVisitor::visitField_personhash(QZSearchStringParser::Field_personhashContext* context) {
    return bindTerm(context, binder->virtualPersonHash);
}

antlrcpp::Any QZSearchVisitor::visitField_photo(QZSearchStringParser::Field_photoContext* context) {
    return bindTerm(context, binder->virtualPicture);
}

antlrcpp::Any QZSearchVisitor::visitField_place(QZSearchStringParser::Field_placeContext* context) {
    return bindTerm(context, binder->virtualPlaces);
}

antlrcpp::Any QZSearchVisitor::visitField_placehash(QZSearchStringParser::Field_placehashContext* context) {
    return bindTerm(context, binder->placeHash);
}

antlrcpp::Any QZSearchVisitor::visitField_placepath(QZSearchStringParser::Field_placepathContext* context) {
    return bindTerm(context, binder->virtualPlacePath);
}

antlrcpp::Any QZSearchVisitor::visitField_rating(QZSearchStringParser::Field_ratingContext* context) {
    return bindTerm(context, binder->starRating);
}

antlrcpp::Any QZSearchVisitor::visitField_screenshot(QZSearchStringParser::Field_screenshotContext* context) {
    return bindTerm(context, binder->virtualScreenshot);
}

antlrcpp::Any QZSearchVisitor::visitField_serialnumber(QZSearchStringParser::Field_serialnumberContext* context) {
    return bindTerm(context, binder->cameraSerialNumber);
}

antlrcpp::Any QZSearchVisitor::visitField_shutterspeed(QZSearchStringParser::Field_shutterspeedContext* context) {
    return bindTerm(context, binder->shutterSpeed);
}

antlrcpp::Any QZSearchVisitor::visitField_size(QZSearchStringParser::Field_sizeContext* context) {
    return bindTerm(context, binder->virtualSize);
}

antlrcpp::Any QZSearchVisitor::visitField_smartTag_id(QZSearchStringParser::Field_smartTag_idContext* context) {
    return bindTerm(context, binder->virtualSmartTagId);
}

antlrcpp::Any QZSearchVisitor::visitField_source(QZSearchStringParser::Field_sourceContext* context) {
    return bindTerm(context, binder->virtualImportSessionSource);
}

antlrcpp::Any QZSearchVisitor::visitField_text(QZSearchStringParser::Field_textContext* context) {
    return bindTerm(context, binder->virtualText);
}

antlrcpp::Any QZSearchVisitor::visitField_title(QZSearchStringParser::Field_titleContext* context) {
    return bindFullTextTerm(context, binder->title);
}

antlrcpp::Any QZSearchVisitor::visitField_unprotected(QZSearchStringParser::Field_unprotectedContext* context) {
    return bindTerm(context, binder->virtualUnprotected);
}

antlrcpp::Any QZSearchVisitor::visitField_unsupported(QZSearchStringParser::Field_unsupportedContext* context) {
    return bindTerm(context, binder->virtualUnsupported);
}

antlrcpp::Any QZSearchVisitor::visitField_video(QZSearchStringParser::Field_videoContext* context) {
    return bindTerm(context, binder->virtualVideo);
}

antlrcpp::Any QZSearchVisitor::visitField_wanted(QZSearchStringParser::Field_wantedContext* context) {
    return bindTerm(context, binder->virtualWanted);
}

antlrcpp::Any QZSearchVisitor::visitField_width(QZSearchStringParser::Field_widthContext* context) {
    return bindTerm(context, binder->originalWidth);
}

antlrcpp::Any
QZSearchVisitor::visitField_whitebalancemode(QZSearchStringParser::Field_whitebalancemodeContext* context) {
    return bindTerm(context, binder->virtualWhiteBalanceMode);
}

antlrcpp::Any
QZSearchVisitor::visitField_whitebalancecameramode(QZSearchStringParser::Field_whitebalancecameramodeContext* context) {
    return bindTerm(context, binder->whiteBalanceMode);
}

antlrcpp::Any
QZSearchVisitor::visitField_whitebalancecameratemp(QZSearchStringParser::Field_whitebalancecameratempContext* context) {
    return bindTerm(context, binder->whiteBalanceAsShotTemp);
}

antlrcpp::Any
QZSearchVisitor::visitField_whitebalancecameratint(QZSearchStringParser::Field_whitebalancecameratintContext* context) {
    return bindTerm(context, binder->whiteBalanceAsShotTint);
}

antlrcpp::Any
QZSearchVisitor::visitField_rejectable_flagged(QZSearchStringParser::Field_rejectable_flaggedContext* context) {
    return bindTerm(context, binder->virtualRejectableFlag);
}

antlrcpp::Any QZSearchVisitor::visitTag(QZSearchStringParser::TagContext* context) {
    Expression expression = expressionOf(visitChildren(context));
    binder->setTag(expression.coalesce<QZString>().translate());
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::visitBinder_name(QZSearchStringParser::Binder_nameContext* context) {
    Expression expression = expressionOf(visitChildren(context));
    binder->setBinderName(expression.coalesce<QZString>().translate());
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::visitAtom_field_multivalue(QZSearchStringParser::Atom_field_multivalueContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitAtom_field_value(QZSearchStringParser::Atom_field_valueContext* context) {
    Expression expression = expressionOf(visitChildren(context));
    if (QZSearchStringParser::FieldContext* unknown = context->field()) {
        binder->setReturnNothing(true);
        reportIgnored("Unknown keyword: " + unknown->getText());
        return result(expression);
    }
    const QZExpressionValue value = expression.singleValue();
    bool looseText = false;
    switch (value.typeId()) {
    case QZExpressionValue::WholeNumber:
    case QZExpressionValue::TruthValue:
        looseText = !expression.getLiteralValue().empty();
        break;
    case QZExpressionValue::Text:
        looseText = value.coerce<QZString>() != QZString();
        break;
    case QZExpressionValue::DateTime:
        expression.constrainBindFieldValue(binder->virtualDate);
        break;
    case QZExpressionValue::RealNumber:
    case QZExpressionValue::Hash:
        break;
    }
    if (looseText) {
        const bool excluded = expression.getModifiers().Not;
        QZBindField<QZString>& field = binder->getExternalBindType() == BindType::In
                                           ? (excluded ? binder->inTermsExcluded : binder->inTermsIncluded)
                                           : (excluded ? binder->looseTermsExcluded : binder->looseTermsIncluded);
        expression.addBindFieldValue(field);
    }
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::visitField(QZSearchStringParser::FieldContext* context) {
    if (antlr4::tree::TerminalNode* word = context->TERM_NORMAL()) {
        std::string text = word->getText();
        return result(Expression(QZExpressionValue(QZString(text)), QZString(text), {}));
    }
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitValue(QZSearchStringParser::ValueContext* context) {
    antlrcpp::Any value = visitChildren(context);
    if (context->getText() != "*")
        return value;
    Expression expression = expressionOf(value);
    QZBindingModifiers all;
    all.WildCardAll = true;
    expression.mergeModifiers(all);
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::visitAnything(QZSearchStringParser::AnythingContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitOne_sided_range_term(QZSearchStringParser::One_sided_range_termContext* context) {
    if (!context->value())
        return visitChildren(context);
    const std::pair<antlr4::tree::TerminalNode*, bool QZBindingModifiers::*> comparisons[] = {
        {context->LT(), &QZBindingModifiers::LT},     {context->GT(), &QZBindingModifiers::GT},
        {context->GTE(), &QZBindingModifiers::GTE},   {context->LTE(), &QZBindingModifiers::LTE},
        {context->EQ(), &QZBindingModifiers::Equals},
    };
    for (const auto& [token, flag] : comparisons) {
        if (!token)
            continue;
        QZBindingModifiers modifiers;
        modifiers.*flag = true;
        const Expression value = expressionOf(visit(context->value()));
        return result(Expression(std::any(value), QZString(context->getText()), modifiers));
    }
    return result(Expression());
}

antlrcpp::Any QZSearchVisitor::visitTwo_sided_range_term(QZSearchStringParser::Two_sided_range_termContext* context) {
    QZSearchStringParser::Range_valueContext* first = context->range_value(0);
    QZSearchStringParser::Range_valueContext* second = context->range_value(1);
    if (!first || !second)
        return visitChildren(context);
    const bool lowerInclusive = context->LBRACK() != nullptr;
    const bool upperInclusive = context->RBRACK() != nullptr;
    binder->setInRangeEnd(!lowerInclusive);
    QZExpressionValue a = expressionOf(visit(first)).singleValue();
    binder->setInRangeEnd(upperInclusive);
    QZExpressionValue b = expressionOf(visit(second)).singleValue();
    binder->setInRangeEnd(false);
    const QZString literal(context->getText());

    // A "*" bound leaves that end open: the range becomes a one-sided comparison with the other bound.
    const bool aOpen = first->STAR() != nullptr;
    const bool bOpen = second->STAR() != nullptr;
    if (aOpen || bOpen) {
        QZBindingModifiers modifiers;
        if (aOpen && bOpen) {
            modifiers.WildCardAll = true;
            return result(modifiersOnly(literal.translate(), modifiers));
        }
        (aOpen ? (upperInclusive ? modifiers.LTE : modifiers.LT) : (lowerInclusive ? modifiers.GTE : modifiers.GT)) =
            true;
        return result(Expression(aOpen ? b : a, literal, modifiers));
    }

    if (a.typeId() == QZExpressionValue::Text && b.typeId() == QZExpressionValue::Text) {
        const std::string aText = a.coerce<QZString>().translate();
        const std::string bText = b.coerce<QZString>().translate();
        const auto widen = [](const std::string& text) { return QZExpressionValue(QZString(text + "\xEF\xBF\xBC")); };
        const bool ascending = QZString(aText) < QZString(bText);
        if (aText.size() == 1 && (ascending ? !lowerInclusive : lowerInclusive))
            a = widen(aText);
        if (bText.size() == 1 && (ascending ? upperInclusive : !upperInclusive))
            b = widen(bText);
    }
    return result(Expression(a, lowerInclusive, b, upperInclusive, literal, {}));
}

antlrcpp::Any QZSearchVisitor::visitRange_term(QZSearchStringParser::Range_termContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitRange_value(QZSearchStringParser::Range_valueContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitMulti_value(QZSearchStringParser::Multi_valueContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitWord(antlr4::tree::TerminalNode* token, antlr4::tree::ParseTree* context) {
    if (!token)
        return visitChildren(context);
    const std::string typed = token->getText();
    std::vector<unsigned long> counts(2, 0);
    const QZString text =
        QZStringUtil::replaceUnescaped(QZStringUtil::getUnquotedString(typed), {'*', '?'}, {'%', '_'}, &counts);
    QZBindingModifiers modifiers;
    modifiers.CustomLike = beginOrEndWith(text, '%');
    modifiers.HasAnyWildcards = counts[0] + counts[1] > 0;
    return result(Expression(QZExpressionValue(text), QZString(typed), modifiers));
}

antlrcpp::Any QZSearchVisitor::visitNormal(QZSearchStringParser::NormalContext* context) {
    if (antlr4::tree::TerminalNode* word = context->TERM_NORMAL())
        return visitWord(word, context);
    if (antlr4::tree::TerminalNode* hash = context->HASH()) {
        const std::string text = hash->getText();
        return result(Expression(QZExpressionValue(QZString(text)), QZString(text), {}));
    }
    if (antlr4::tree::TerminalNode* number = context->NUMBER()) {
        const std::string text = number->getText();
        long long value = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
            value = 0;
        return result(Expression(QZExpressionValue(value), QZString(text), {}));
    }
    if (antlr4::tree::TerminalNode* number = context->FLOAT_NUMBER()) {
        const std::string text = number->getText();
        double value = 0.0;
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
            value = 0.0;
        return result(Expression(QZExpressionValue(value), QZString(text), {}));
    }
    if (context->LITERAL_NULL())
        return result(Expression(QZExpressionValue(QZString()), QZString(std::string("<null>")), {}));
    return result(Expression());
}

antlrcpp::Any QZSearchVisitor::visitTruncated(QZSearchStringParser::TruncatedContext* context) {
    return visitWord(context->TERM_TRUNCATED(), context);
}

antlrcpp::Any QZSearchVisitor::visitQuoted_truncated(QZSearchStringParser::Quoted_truncatedContext* context) {
    return visitWord(context->PHRASE_ANYTHING(), context);
}

antlrcpp::Any QZSearchVisitor::visitQuoted(QZSearchStringParser::QuotedContext* context) {
    return visitWord(context->PHRASE(), context);
}

antlrcpp::Any QZSearchVisitor::visitModifier(QZSearchStringParser::ModifierContext* context) {
    if (!context->MINUS())
        return visitChildren(context);
    QZBindingModifiers negated;
    negated.Not = true;
    return result(modifiersOnly(context->getText(), negated));
}

antlrcpp::Any QZSearchVisitor::visitTerm_modifier(QZSearchStringParser::Term_modifierContext* context) {
    if (!context->fuzzy())
        return visitChildren(context);
    QZBindingModifiers fuzzy;
    fuzzy.Fuzzy = true;
    return result(modifiersOnly(context->getText(), fuzzy));
}

antlrcpp::Any QZSearchVisitor::visitBoost(QZSearchStringParser::BoostContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitFuzzy(QZSearchStringParser::FuzzyContext* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitNot_(QZSearchStringParser::Not_Context* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitAnd_(QZSearchStringParser::And_Context* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitIn_(QZSearchStringParser::In_Context* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitOr_(QZSearchStringParser::Or_Context* context) {
    return visitChildren(context);
}

antlrcpp::Any QZSearchVisitor::visitDate(QZSearchStringParser::DateContext* context) {
    antlr4::tree::TerminalNode* token = context->DATE_TOKEN() ? context->DATE_TOKEN() : context->DATE_TIME_TOKEN();
    if (!token)
        return visitChildren(context);
    const std::string text = token->getText();
    Expression expression(QZExpressionValue(QZString(text)), QZString(text), {});
    try {
        expression = expression.coerceStringValueToDates(binder->getInRangeEnd());
    } catch (const std::exception&) {
        // The date stays its token's text.
    }
    return result(expression);
}

antlrcpp::Any QZSearchVisitor::visitSep(QZSearchStringParser::SepContext* context) {
    return visitChildren(context);
}
