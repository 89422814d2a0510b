// QZSearchVisitor: walks the parse tree of one search string into a tree of catalog search binders. Every visit
// returns the expression its node stands for; boolean operators and parentheses open sub-binders, field terms
// fill the fields of the current binder, loose words the loose-term fields. After the walk the root gets the
// query actions of the six record kinds that run the field sub-queries.
#pragma once

#include "QZCatalogSearchBinder.h"
#include "QZSearchExpression.h"
#include "QZSearchStringVisitor.h"

#include <cstdint>
#include <string>

// True when `ch` stands unescaped (no backslash before it) as the first or the last code point of the text.
bool beginOrEndWith(const QZString& text, unsigned ch);

class QZSearchVisitor : public QZSearchStringVisitor {
public:
    // Fills `root` and its sub-binders; `root` must outlive the visitor.
    explicit QZSearchVisitor(QZCatalogSearchBinder* root) : binder(root) {}

    // The behaviour flags handed on to the query actions.
    void setBehavior(int32_t flags) { behavior = flags; }

    // The entry point: visits the whole tree, then adds the query actions and marks the search parsed on the
    // root. Throws std::bad_cast when a visit result is not an expression (no visit makes one).
    antlrcpp::Any visitMainQ(QZSearchStringParser::MainQContext* context) override;

    // Folds a node's child results: an empty aggregate takes the next expression; two expressions combine
    // (QZSearchExpression's two-expression constructor); a token's empty result changes nothing.
    antlrcpp::Any aggregateResult(antlrcpp::Any aggregate, const antlrcpp::Any& nextResult) override;

    antlrcpp::Any visitParen_expr(QZSearchStringParser::Paren_exprContext* context) override;
    antlrcpp::Any visitNot_expr(QZSearchStringParser::Not_exprContext* context) override;
    antlrcpp::Any visitIn_expr(QZSearchStringParser::In_exprContext* context) override;
    antlrcpp::Any visitAnd_expr(QZSearchStringParser::And_exprContext* context) override;
    antlrcpp::Any visitAtom_expr(QZSearchStringParser::Atom_exprContext* context) override;
    antlrcpp::Any visitOr_expr(QZSearchStringParser::Or_exprContext* context) override;
    antlrcpp::Any visitMulti_expr(QZSearchStringParser::Multi_exprContext* context) override;
    antlrcpp::Any visitField_group_a(QZSearchStringParser::Field_group_aContext* context) override;
    antlrcpp::Any visitField_group_b(QZSearchStringParser::Field_group_bContext* context) override;
    antlrcpp::Any visitField_group_c(QZSearchStringParser::Field_group_cContext* context) override;
    antlrcpp::Any visitField_albumhash(QZSearchStringParser::Field_albumhashContext* context) override;
    antlrcpp::Any visitField_album(QZSearchStringParser::Field_albumContext* context) override;
    antlrcpp::Any visitField_aperture(QZSearchStringParser::Field_apertureContext* context) override;
    antlrcpp::Any visitField_aspectratio(QZSearchStringParser::Field_aspectratioContext* context) override;
    antlrcpp::Any visitField_aspectorientation(QZSearchStringParser::Field_aspectorientationContext* context) override;
    antlrcpp::Any visitField_aspectratioid(QZSearchStringParser::Field_aspectratioidContext* context) override;
    antlrcpp::Any visitField_author(QZSearchStringParser::Field_authorContext* context) override;
    antlrcpp::Any
    visitField_normalized_camera_make(QZSearchStringParser::Field_normalized_camera_makeContext* context) override;
    antlrcpp::Any visitField_caption(QZSearchStringParser::Field_captionContext* context) override;
    antlrcpp::Any visitField_categories(QZSearchStringParser::Field_categoriesContext* context) override;
    antlrcpp::Any visitField_classification(QZSearchStringParser::Field_classificationContext* context) override;
    antlrcpp::Any visitField_labelOrColor(QZSearchStringParser::Field_labelOrColorContext* context) override;
    antlrcpp::Any visitField_copyright(QZSearchStringParser::Field_copyrightContext* context) override;
    antlrcpp::Any visitField_cropped(QZSearchStringParser::Field_croppedContext* context) override;
    antlrcpp::Any visitField_date(QZSearchStringParser::Field_dateContext* context) override;
    antlrcpp::Any
    visitField_date_part_and_mask(QZSearchStringParser::Field_date_part_and_maskContext* context) override;
    antlrcpp::Any visitField_dateranges(QZSearchStringParser::Field_daterangesContext* context) override;
    antlrcpp::Any visitField_devicewants(QZSearchStringParser::Field_devicewantsContext* context) override;
    antlrcpp::Any visitField_doc(QZSearchStringParser::Field_docContext* context) override;
    antlrcpp::Any visitField_edited(QZSearchStringParser::Field_editedContext* context) override;
    antlrcpp::Any visitField_event(QZSearchStringParser::Field_eventContext* context) override;
    antlrcpp::Any visitField_eventflag(QZSearchStringParser::Field_eventflagContext* context) override;
    antlrcpp::Any visitField_eventhash(QZSearchStringParser::Field_eventhashContext* context) override;
    antlrcpp::Any visitField_exposurebias(QZSearchStringParser::Field_exposurebiasContext* context) override;
    antlrcpp::Any visitField_exposurequality(QZSearchStringParser::Field_exposurequalityContext* context) override;
    antlrcpp::Any visitField_ext(QZSearchStringParser::Field_extContext* context) override;
    antlrcpp::Any visitField_facecount(QZSearchStringParser::Field_facecountContext* context) override;
    antlrcpp::Any visitField_file(QZSearchStringParser::Field_fileContext* context) override;
    antlrcpp::Any visitField_flag(QZSearchStringParser::Field_flagContext* context) override;
    antlrcpp::Any visitField_flash(QZSearchStringParser::Field_flashContext* context) override;
    antlrcpp::Any visitField_focallength(QZSearchStringParser::Field_focallengthContext* context) override;
    antlrcpp::Any visitField_folder(QZSearchStringParser::Field_folderContext* context) override;
    antlrcpp::Any visitField_folderhash(QZSearchStringParser::Field_folderhashContext* context) override;
    antlrcpp::Any visitField_gpstagged(QZSearchStringParser::Field_gpstaggedContext* context) override;
    antlrcpp::Any visitField_hash(QZSearchStringParser::Field_hashContext* context) override;
    antlrcpp::Any visitField_height(QZSearchStringParser::Field_heightContext* context) override;
    antlrcpp::Any visitField_id(QZSearchStringParser::Field_idContext* context) override;
    antlrcpp::Any
    visitField_importdate_lastimport(QZSearchStringParser::Field_importdate_lastimportContext* context) override;
    antlrcpp::Any visitField_importdate(QZSearchStringParser::Field_importdateContext* context) override;
    antlrcpp::Any visitField_importdevice(QZSearchStringParser::Field_importdeviceContext* context) override;
    antlrcpp::Any visitField_importsource(QZSearchStringParser::Field_importsourceContext* context) override;
    antlrcpp::Any visitField_iso(QZSearchStringParser::Field_isoContext* context) override;
    antlrcpp::Any visitField_keyword(QZSearchStringParser::Field_keywordContext* context) override;
    antlrcpp::Any visitField_keywordexact(QZSearchStringParser::Field_keywordexactContext* context) override;
    antlrcpp::Any visitField_lens(QZSearchStringParser::Field_lensContext* context) override;
    antlrcpp::Any visitField_lens_make(QZSearchStringParser::Field_lens_makeContext* context) override;
    antlrcpp::Any visitField_lostoriginals(QZSearchStringParser::Field_lostoriginalsContext* context) override;
    antlrcpp::Any visitField_camera_make(QZSearchStringParser::Field_camera_makeContext* context) override;
    antlrcpp::Any visitField_mediaSQL(QZSearchStringParser::Field_mediaSQLContext* context) override;
    antlrcpp::Any visitField_meteringMode(QZSearchStringParser::Field_meteringModeContext* context) override;
    antlrcpp::Any visitField_camera_model(QZSearchStringParser::Field_camera_modelContext* context) override;
    antlrcpp::Any visitField_nothing(QZSearchStringParser::Field_nothingContext* context) override;
    antlrcpp::Any visitField_OCR(QZSearchStringParser::Field_OCRContext* context) override;
    antlrcpp::Any visitField_orientation(QZSearchStringParser::Field_orientationContext* context) override;
    antlrcpp::Any visitField_orphan(QZSearchStringParser::Field_orphanContext* context) override;
    antlrcpp::Any visitField_people(QZSearchStringParser::Field_peopleContext* context) override;
    antlrcpp::Any visitField_peoplecount(QZSearchStringParser::Field_peoplecountContext* context) override;
    antlrcpp::Any visitField_personhash(QZSearchStringParser::Field_personhashContext* context) override;
    antlrcpp::Any visitField_photo(QZSearchStringParser::Field_photoContext* context) override;
    antlrcpp::Any visitField_place(QZSearchStringParser::Field_placeContext* context) override;
    antlrcpp::Any visitField_placehash(QZSearchStringParser::Field_placehashContext* context) override;
    antlrcpp::Any visitField_placepath(QZSearchStringParser::Field_placepathContext* context) override;
    antlrcpp::Any visitField_rating(QZSearchStringParser::Field_ratingContext* context) override;
    antlrcpp::Any visitField_screenshot(QZSearchStringParser::Field_screenshotContext* context) override;
    antlrcpp::Any visitField_serialnumber(QZSearchStringParser::Field_serialnumberContext* context) override;
    antlrcpp::Any visitField_shutterspeed(QZSearchStringParser::Field_shutterspeedContext* context) override;
    antlrcpp::Any visitField_size(QZSearchStringParser::Field_sizeContext* context) override;
    antlrcpp::Any visitField_smartTag_id(QZSearchStringParser::Field_smartTag_idContext* context) override;
    antlrcpp::Any visitField_source(QZSearchStringParser::Field_sourceContext* context) override;
    antlrcpp::Any visitField_text(QZSearchStringParser::Field_textContext* context) override;
    antlrcpp::Any visitField_title(QZSearchStringParser::Field_titleContext* context) override;
    antlrcpp::Any visitField_unprotected(QZSearchStringParser::Field_unprotectedContext* context) override;
    antlrcpp::Any visitField_unsupported(QZSearchStringParser::Field_unsupportedContext* context) override;
    antlrcpp::Any visitField_video(QZSearchStringParser::Field_videoContext* context) override;
    antlrcpp::Any visitField_wanted(QZSearchStringParser::Field_wantedContext* context) override;
    antlrcpp::Any visitField_width(QZSearchStringParser::Field_widthContext* context) override;
    antlrcpp::Any visitField_whitebalancemode(QZSearchStringParser::Field_whitebalancemodeContext* context) override;
    antlrcpp::Any
    visitField_whitebalancecameramode(QZSearchStringParser::Field_whitebalancecameramodeContext* context) override;
    antlrcpp::Any
    visitField_whitebalancecameratemp(QZSearchStringParser::Field_whitebalancecameratempContext* context) override;
    antlrcpp::Any
    visitField_whitebalancecameratint(QZSearchStringParser::Field_whitebalancecameratintContext* context) override;
    antlrcpp::Any
    visitField_rejectable_flagged(QZSearchStringParser::Field_rejectable_flaggedContext* context) override;
    antlrcpp::Any visitTag(QZSearchStringParser::TagContext* context) override;
    antlrcpp::Any visitBinder_name(QZSearchStringParser::Binder_nameContext* context) override;
    antlrcpp::Any visitAtom_field_multivalue(QZSearchStringParser::Atom_field_multivalueContext* context) override;
    antlrcpp::Any visitAtom_field_value(QZSearchStringParser::Atom_field_valueContext* context) override;
    antlrcpp::Any visitField(QZSearchStringParser::FieldContext* context) override;
    antlrcpp::Any visitValue(QZSearchStringParser::ValueContext* context) override;
    antlrcpp::Any visitAnything(QZSearchStringParser::AnythingContext* context) override;
    antlrcpp::Any visitOne_sided_range_term(QZSearchStringParser::One_sided_range_termContext* context) override;
    antlrcpp::Any visitTwo_sided_range_term(QZSearchStringParser::Two_sided_range_termContext* context) override;
    antlrcpp::Any visitRange_term(QZSearchStringParser::Range_termContext* context) override;
    antlrcpp::Any visitRange_value(QZSearchStringParser::Range_valueContext* context) override;
    antlrcpp::Any visitMulti_value(QZSearchStringParser::Multi_valueContext* context) override;
    antlrcpp::Any visitNormal(QZSearchStringParser::NormalContext* context) override;
    antlrcpp::Any visitTruncated(QZSearchStringParser::TruncatedContext* context) override;
    antlrcpp::Any visitQuoted_truncated(QZSearchStringParser::Quoted_truncatedContext* context) override;
    antlrcpp::Any visitQuoted(QZSearchStringParser::QuotedContext* context) override;
    antlrcpp::Any visitModifier(QZSearchStringParser::ModifierContext* context) override;
    antlrcpp::Any visitTerm_modifier(QZSearchStringParser::Term_modifierContext* context) override;
    antlrcpp::Any visitBoost(QZSearchStringParser::BoostContext* context) override;
    antlrcpp::Any visitFuzzy(QZSearchStringParser::FuzzyContext* context) override;
    antlrcpp::Any visitNot_(QZSearchStringParser::Not_Context* context) override;
    antlrcpp::Any visitAnd_(QZSearchStringParser::And_Context* context) override;
    antlrcpp::Any visitIn_(QZSearchStringParser::In_Context* context) override;
    antlrcpp::Any visitOr_(QZSearchStringParser::Or_Context* context) override;
    antlrcpp::Any visitDate(QZSearchStringParser::DateContext* context) override;
    antlrcpp::Any visitSep(QZSearchStringParser::SepContext* context) override;

private:
    // binder becomes a new child of the current binder with these bind types and alias.
    void pushBinder(QZSearchBinder::BindType external, QZSearchBinder::BindType internal, std::string name);
    // Closes the current sub-binder: binder becomes its parent.
    void popBinder();
    // Visits `operand` inside a new sub-binder; returns its result.
    antlrcpp::Any visitInSubBinder(antlr4::tree::ParseTree* operand, QZSearchBinder::BindType external,
                                   const char* alias);
    // The expression of a word, wildcard term or phrase token.
    antlrcpp::Any visitWord(antlr4::tree::TerminalNode* token, antlr4::tree::ParseTree* context);

    // The field-term visits: the fold of the term's children moved into `field` (addBindFieldValue).
    template <typename T> antlrcpp::Any bindTerm(antlr4::tree::ParseTree* context, QZBindField<T>& field);
    antlrcpp::Any bindFullTextTerm(antlr4::tree::ParseTree* context, QZFTSBindField& field);
    antlrcpp::Any bindColorLabelTerm(antlr4::tree::ParseTree* context, QZBindField<QZString>& field);
    antlrcpp::Any bindLastImportTerm(antlr4::tree::ParseTree* context, QZBindField<QZDateTime>& field);
    antlrcpp::Any bindNothingTerm(antlr4::tree::ParseTree* context, QZBindField<bool>& field);
    antlrcpp::Any bindDatePartTerm(antlr4::tree::ParseTree* context, QZBindField<long long>& field);

    QZCatalogSearchBinder* binder;
    int32_t behavior = 0;
};
