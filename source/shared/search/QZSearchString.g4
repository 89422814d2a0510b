// QZSearchString: the search-string language. Field terms (album:Summer, -rating:[3 TO 5]), loose words,
// phrases, wildcards, dates and ranges, joined by juxtaposition, NOT, AND, OR and IN. The tool generates the
// lexer, the parser and the visitor interface from this file at build time.
grammar QZSearchString;

// Names the parser's vocabulary declares; no rule produces or consumes them.
tokens { OPERATOR, ATOM, MODIFIER, TMODIFIER, CLAUSE, FIELD, FUZZY, BOOST, QNORMAL, QPHRASE, QPHRASETRUNC,
         QTRUNCATED, QRANGEIN, QRANGEEX, QANYTHING, QDATE }

@lexer::members {
// "lastimport" in any letter case: the one word that lexes as VALUE_LASTIMPORT rather than as a term.
static bool isLastImportWord(const std::string& text) {
    static const char word[] = "lastimport";
    if (text.size() != sizeof(word) - 1)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] | 0x20) != word[i])
            return false;
    return true;
}
}

// ---------------------------------------------------------------------------------------------- parser rules

mainQ
    : expr
    ;

// Precedence from the highest: side by side, NOT, AND, OR, IN.
expr
    : LPAREN expr RPAREN # Paren_expr
    | expr expr          # Multi_expr
    | NOT expr           # Not_expr
    | expr AND expr      # And_expr
    | expr OR expr       # Or_expr
    | expr INSIDE expr   # In_expr
    | atom               # Atom_expr
    ;

// The field terms stand in three sub-rules: the parser runtime keys its prediction states by a hash of state and
// alternative that collides for alternatives 31 apart, so no decision may offer more than 31 alternatives.
atom
    : field_terms_a                                 # Field_group_a
    | field_terms_b                                 # Field_group_b
    | field_terms_c                                 # Field_group_c
    | INTERNAL_TAG value                            # Tag
    | INTERNAL_BINDER_NAME value                    # Binder_name
    | modifier? field multi_value term_modifier?    # Atom_field_multivalue
    | modifier? field? value term_modifier?         # Atom_field_value
    ;

// A name that is no field keyword, then its colon.
field
    : TERM_NORMAL COLON sep?
    ;

value
    : range_term
    | normal
    | truncated
    | date
    | quoted
    | quoted_truncated
    | QMARK
    | multi_value
    | anything
    | STAR
    ;

anything
    : STAR
    ;

one_sided_range_term
    : LT sep? value
    | GT sep? value
    | LTE sep? value
    | GTE sep? value
    | EQ sep? value
    ;

two_sided_range_term
    : (LBRACK | LCURLY) sep? range_value sep? (TO? sep? range_value sep?)? (RBRACK | RCURLY)
    ;

range_term
    : one_sided_range_term
    | two_sided_range_term
    ;

range_value
    : truncated
    | quoted
    | quoted_truncated
    | date
    | normal
    | STAR
    ;

multi_value
    : LPAREN value (COMMA value)* RPAREN
    | normal (COMMA normal)*
    ;

normal
    : LITERAL_NULL
    | FLOAT_NUMBER
    | HASH
    | NUMBER
    | TERM_NORMAL
    ;

truncated
    : TERM_TRUNCATED
    ;

quoted_truncated
    : PHRASE_ANYTHING
    ;

quoted
    : PHRASE
    ;

modifier
    : PLUS
    | MINUS
    ;

term_modifier
    : boost fuzzy?
    | fuzzy boost?
    ;

boost
    : CARAT NUMBER?
    ;

fuzzy
    : TILDE NUMBER?
    ;

not_
    : sep? AND sep? NOT
    | sep? NOT
    ;

and_
    : sep? AND
    ;

in_
    : sep? INSIDE
    ;

or_
    : sep? OR
    ;

date
    : DATE_TOKEN
    | DATE_TIME_TOKEN
    ;

// Whitespace is skipped by the lexer, so a separator never matches.
sep
    : WS+
    ;

// The field terms of atom, in three groups.
field_terms_a
    : modifier? FIELD_ALBUMHASH sep? value term_modifier? # Field_albumhash
    | modifier? FIELD_ALBUM sep? value term_modifier? # Field_album
    | modifier? FIELD_APERTURE sep? value term_modifier? # Field_aperture
    | modifier? FIELD_ASPECTRATIO sep? value term_modifier? # Field_aspectratio
    | modifier? FIELD_ASPECTORIENTATION sep? value term_modifier? # Field_aspectorientation
    | modifier? FIELD_ASPECTRATIOID sep? value term_modifier? # Field_aspectratioid
    | modifier? (FIELD_AUTHOR | FIELD_CREATOR) sep? value term_modifier? # Field_author
    | modifier? FIELD_CAMERAMAKE sep? value term_modifier? # Field_normalized_camera_make
    | modifier? FIELD_CAPTION sep? value term_modifier? # Field_caption
    | modifier? FIELD_CATEGORIES sep? value term_modifier? # Field_categories
    | modifier? FIELD_CLASSIFICATION sep? value term_modifier? # Field_classification
    | modifier? (FIELD_COLOR | FIELD_LABEL) sep? value term_modifier? # Field_labelOrColor
    | modifier? FIELD_COPYRIGHT sep? value term_modifier? # Field_copyright
    | modifier? FIELD_CROPPED sep? value term_modifier? # Field_cropped
    | modifier? FIELD_DATE sep? value term_modifier? # Field_date
    | modifier? FIELD_DATEPARTANDMASK sep? value term_modifier? # Field_date_part_and_mask
    | modifier? FIELD_DATERANGES sep? value term_modifier? # Field_dateranges
    | modifier? FIELD_DEVICEWANTS sep? value term_modifier? # Field_devicewants
    | modifier? FIELD_DOC sep? value term_modifier? # Field_doc
    | modifier? FIELD_EDITED sep? value term_modifier? # Field_edited
    | modifier? FIELD_EVENT sep? value term_modifier? # Field_event
    | modifier? FIELD_EVENTFLAG sep? value term_modifier? # Field_eventflag
    | modifier? FIELD_EVENTHASH sep? value term_modifier? # Field_eventhash
    | modifier? FIELD_EXPOSUREBIAS sep? value term_modifier? # Field_exposurebias
    | modifier? FIELD_EXPOSUREQUALITY sep? value term_modifier? # Field_exposurequality
    | modifier? FIELD_EXT sep? value term_modifier? # Field_ext
    | modifier? FIELD_FACECOUNT sep? value term_modifier? # Field_facecount
    ;

field_terms_b
    : modifier? FIELD_FILE sep? value term_modifier? # Field_file
    | modifier? FIELD_FLAG sep? value term_modifier? # Field_flag
    | modifier? FIELD_FLASH sep? value term_modifier? # Field_flash
    | modifier? FIELD_FOCALLENGTH sep? value term_modifier? # Field_focallength
    | modifier? FIELD_FOLDER sep? value term_modifier? # Field_folder
    | modifier? FIELD_FOLDERHASH sep? value term_modifier? # Field_folderhash
    | modifier? FIELD_GPSTAGGED sep? value term_modifier? # Field_gpstagged
    | modifier? FIELD_HASH sep? value term_modifier? # Field_hash
    | modifier? FIELD_HEIGHT sep? value term_modifier? # Field_height
    | modifier? FIELD_ID sep? value term_modifier? # Field_id
    | modifier? FIELD_IMPORTDATE sep? VALUE_LASTIMPORT term_modifier? # Field_importdate_lastimport
    | modifier? FIELD_IMPORTDATE sep? value term_modifier? # Field_importdate
    | modifier? FIELD_IMPORTDEVICE sep? value term_modifier? # Field_importdevice
    | modifier? FIELD_IMPORTSOURCE sep? value term_modifier? # Field_importsource
    | modifier? FIELD_ISO sep? value term_modifier? # Field_iso
    | modifier? FIELD_KEYWORD sep? value term_modifier? # Field_keyword
    | modifier? FIELD_KEYWORDEXACT sep? value term_modifier? # Field_keywordexact
    | modifier? FIELD_LENS sep? value term_modifier? # Field_lens
    | modifier? FIELD_LENSMAKE sep? value term_modifier? # Field_lens_make
    | modifier? FIELD_LOSTORIGINALS sep? value term_modifier? # Field_lostoriginals
    | modifier? FIELD_MAKE sep? value term_modifier? # Field_camera_make
    | modifier? FIELD_MEDIA sep? value term_modifier? # Field_mediaSQL
    | modifier? FIELD_METERINGMODE sep? value term_modifier? # Field_meteringMode
    | modifier? (FIELD_CAMERAS | FIELD_MODEL) sep? value term_modifier? # Field_camera_model
    | modifier? FIELD_NOTHING sep? value term_modifier? # Field_nothing
    | modifier? FIELD_OCR sep? value term_modifier? # Field_OCR
    | modifier? FIELD_ORIENTATION sep? value term_modifier? # Field_orientation
    ;

field_terms_c
    : modifier? FIELD_ORPHAN sep? value term_modifier? # Field_orphan
    | modifier? FIELD_PEOPLE sep? value term_modifier? # Field_people
    | modifier? FIELD_PEOPLECOUNT sep? value term_modifier? # Field_peoplecount
    | modifier? FIELD_PEOPLEHASH sep? value term_modifier? # Field_personhash
    | modifier? FIELD_PHOTO sep? value term_modifier? # Field_photo
    | modifier? FIELD_PLACE sep? value term_modifier? # Field_place
    | modifier? FIELD_PLACEHASH sep? value term_modifier? # Field_placehash
    | modifier? FIELD_PLACEPATH sep? value term_modifier? # Field_placepath
    | modifier? FIELD_RATING sep? value term_modifier? # Field_rating
    | modifier? FIELD_SCREENSHOT sep? value term_modifier? # Field_screenshot
    | modifier? FIELD_SERIALNUMBER sep? value term_modifier? # Field_serialnumber
    | modifier? FIELD_SHUTTERSPEED sep? value term_modifier? # Field_shutterspeed
    | modifier? FIELD_SIZE sep? value term_modifier? # Field_size
    | modifier? FIELD_SMARTTAG_ID sep? value term_modifier? # Field_smartTag_id
    | modifier? FIELD_SOURCE sep? value term_modifier? # Field_source
    | modifier? FIELD_TEXT sep? value term_modifier? # Field_text
    | modifier? FIELD_TITLE sep? value term_modifier? # Field_title
    | modifier? FIELD_UNPROTECTED sep? value term_modifier? # Field_unprotected
    | modifier? FIELD_UNSUPPORTED sep? value term_modifier? # Field_unsupported
    | modifier? FIELD_VIDEO sep? value term_modifier? # Field_video
    | modifier? FIELD_WANTED sep? value term_modifier? # Field_wanted
    | modifier? FIELD_WIDTH sep? value term_modifier? # Field_width
    | modifier? FIELD_WHITEBALANCEMODE sep? value term_modifier? # Field_whitebalancemode
    | modifier? FIELD_WHITEBALANCECAMERAMODE sep? value term_modifier? # Field_whitebalancecameramode
    | modifier? FIELD_WHITEBALANCECAMERATEMP sep? value term_modifier? # Field_whitebalancecameratemp
    | modifier? FIELD_WHITEBALANCECAMERATINT sep? value term_modifier? # Field_whitebalancecameratint
    | modifier? FIELD_REJECTABLE_FLAGGED sep? value term_modifier? # Field_rejectable_flagged
    ;

// ----------------------------------------------------------------------------------------------- lexer rules
// Token types follow the order of definition. At one position the longest match wins; between matches of equal
// length the earlier rule wins.

LPAREN : '(' ;
RPAREN : ')' ;
LBRACK : '[' ;
RBRACK : ']' ;
COLON : ':' ;
PLUS : '+' ;
MINUS : '-' ;
STAR : '*' ;
COMMA : ',' ;
QMARK : '?'+ ;
LCURLY : '{' ;
RCURLY : '}' ;
CARAT : '^' (INT+ ('.' INT+)?)? ;
TILDE : '~' (INT+ ('.' INT+)?)? ;
LT : '<' ;
GT : '>' ;
LTE : '<=' ;
GTE : '>=' ;
EQ : '=' ;
DQUOTE : QUOTE_CHAR ;
LITERAL_NULL : '<null>' ;
TO : T O ;
AND : A N D | AMPER AMPER? ;
INSIDE : I N ;
OR : O R | VBAR VBAR? ;
NOT : N O T ;
WS : WS_CHAR -> skip ;
FLOAT_NUMBER : '-'? INT+ '.' INT+ ;
DATE_SEP : SEP_CHAR ;
HASH : HEX40 | QUOTE_CHAR HEX40 QUOTE_CHAR ;
DATE_TOKEN : DATE_FORM ;
NUMBER : '-'? INT | '-'? NONZERO_INT INT* ;
DATE_TIME_TOKEN : DATE_FORM 'T' INT INT? (':' INT)? INT? (':' INT)? INT? ('.' INT)? INT? INT? [zZ]? ;
// "lastimport" lexes here and becomes VALUE_LASTIMPORT, which so ranks before the term without renumbering.
TERM_NORMAL : TERM_START_CHAR TERM_CHAR* { if (isLastImportWord(getText())) setType(VALUE_LASTIMPORT); } ;
TERM_TRUNCATED
    : WILDCARD (TERM_CHAR+ WILDCARD)+ TERM_CHAR*
    | TERM_START_CHAR (TERM_CHAR* WILDCARD)+ TERM_CHAR*
    | WILDCARD TERM_CHAR+
    ;
PHRASE : QUOTE_CHAR (ESC_CHAR | ~["\u201C-\u201F*?\\])+ QUOTE_CHAR ;
PHRASE_ANYTHING : QUOTE_CHAR (ESC_CHAR | ~["\u201C-\u201F\\])+ QUOTE_CHAR ;
INTERNAL_BINDER_NAME : '__binder:' ;
INTERNAL_TAG : '__tag:' ;

// Field keywords, each followed by its canonical twin. The twin matches the same text as its keyword and is
// defined after it, so it is never produced: its type tags a bind field and its literal is the keyword written
// back.
FIELD_APERTURE : A P E R T U R E ':' ;
FIELD_APERTURE_TEXT : 'aperture:' ;
FIELD_ALBUM : A L B U M ':' | A L B U M S ':' ;
FIELD_ALBUM_TEXT : 'album:' ;
FIELD_ALBUMHASH : A L B U M H A S H ':' | A L B U M H A S H E S ':' ;
FIELD_ALBUMHASH_TEXT : 'albumhash:' ;
FIELD_ASPECTRATIO : A S P E C T R A T I O? ':' ;
FIELD_ASPECTRATIO_TEXT : 'aspectratio:' ;
FIELD_ASPECTRATIOID : A S P E C T R A T I O I D ':' ;
FIELD_ASPECTRATIOID_TEXT : 'aspectratioid:' ;
FIELD_ASPECTORIENTATION : A S P E C T O R I E N T A T I O N ':' ;
FIELD_ASPECTORIENTATION_TEXT : 'aspectorientation:' ;
FIELD_AUTHOR : A U T H O R ':' | A U T H O R S ':' ;
FIELD_AUTHOR_TEXT : 'author:' ;
FIELD_CAMERAS : C A M E R A ':' | C A M E R A S ':' ;
FIELD_CAMERAS_TEXT : 'camera:' ;
FIELD_CAMERAMAKE : C A M E R A M A K E ':' ;
FIELD_CAMERAMAKE_TEXT : 'cameramake:' ;
FIELD_CAPTION : C A P T I O N ':' | C A P T I O N S ':' | D E S C R I P T I O N ':' | D E S C R I P T I O N S ':' ;
FIELD_CAPTION_TEXT : 'caption:' ;
FIELD_CATEGORIES : C A T E G O R I E S ':' | C A T E G O R Y ':' ;
FIELD_CATEGORIES_TEXT : 'category:' ;
FIELD_CLASSIFICATION : C L A S S I F I C A T I O N ':' ;
FIELD_CLASSIFICATION_TEXT : 'classification:' ;
FIELD_COLOR : C O L O R ':' | C O L O R S ':' ;
FIELD_COLOR_TEXT : 'color:' ;
FIELD_COPYRIGHT : C O P Y R I G H T ':' | C O P Y R I G H T S ':' ;
FIELD_COPYRIGHT_TEXT : 'copyright:' ;
FIELD_CREATOR : C R E A T O R ':' | C R E A T O R S ':' ;
FIELD_CROPPED : C R O P P E D ':' ;
FIELD_CROPPED_TEXT : 'cropped:' ;
FIELD_DATE : D A T E ':' | D A T E S ':' ;
FIELD_DATE_TEXT : 'date:' ;
FIELD_DATEPARTANDMASK : D A T E P A R T A N D M A S K ':' ;
FIELD_DATEPARTANDMASK_TEXT : 'datepartandmask:' ;
FIELD_DATERANGES : D A T E R A N G E ':' | D A T E R A N G E S ':' ;
FIELD_DATERANGES_TEXT : 'daterange:' ;
FIELD_DEVICEWANTS : D E V I C E W A N T S ':' ;
FIELD_DEVICEWANTS_TEXT : 'devicewants:' ;
FIELD_DOC : D O C ':' | D O C S ':' ;
FIELD_DOC_TEXT : 'doc:' ;
FIELD_EDITED : E D I T E D ':' ;
FIELD_EDITED_TEXT : 'edited:' ;
FIELD_EVENT : E V E N T ':' | E V E N T S ':' ;
FIELD_EVENT_TEXT : 'event:' ;
FIELD_EVENTFLAG : E V E N T F L A G ':' | E V E N T F L A G S ':' ;
FIELD_EVENTFLAG_TEXT : 'eventflag:' ;
FIELD_EVENTHASH : E V E N T H A S H? ':' ;
FIELD_EVENTHASH_TEXT : 'eventhash:' ;
FIELD_EXPOSUREBIAS : E X P O S U R E B I A S ':' ;
FIELD_EXPOSUREBIAS_TEXT : 'exposurebias:' ;
FIELD_EXPOSUREQUALITY : E X P O S U R E Q U A L I T Y ':' ;
FIELD_EXPOSUREQUALITY_TEXT : 'exposurequality:' ;
FIELD_EXT : E X T ':' | E X T E N S I O N ':' | E X T E N S I O N S ':' | E X T S ':' ;
FIELD_EXT_TEXT : 'ext:' ;
FIELD_FACECOUNT : F A C E C O U N T ':' | F A C E S C O U N T ':' ;
FIELD_FACECOUNT_TEXT : 'facecount:' ;
FIELD_FILE : F I L E ':' | F I L E S ':' ;
FIELD_FILE_TEXT : 'file:' ;
FIELD_FLAG : F L A G ':' | F L A G S ':' ;
FIELD_FLAG_TEXT : 'flag:' ;
FIELD_FLASH : F L A S H ':' | F L A S H E S ':' ;
FIELD_FLASH_TEXT : 'flash:' ;
FIELD_FOCALLENGTH : F O C A L L E N G T H ':' ;
FIELD_FOCALLENGTH_TEXT : 'focallength:' ;
FIELD_FOLDER : F O L D E R ':' | F O L D E R S ':' ;
FIELD_FOLDER_TEXT : 'folder:' ;
FIELD_FOLDERHASH : F O L D E R H A S H ':' | F O L D E R H A S H E S ':' ;
FIELD_FOLDERHASH_TEXT : 'folderhash:' ;
FIELD_GPSTAGGED : G P S T A G ':' | G P S T A G G E D ':' ;
FIELD_GPSTAGGED_TEXT : 'gpstagged:' ;
FIELD_HASH : H A S H ':' | H A S H E S ':' ;
FIELD_HASH_TEXT : 'hash:' ;
FIELD_HEIGHT : H E I G H T ':' ;
FIELD_HEIGHT_TEXT : 'height:' ;
FIELD_ID : I D ':' | I D S ':' ;
FIELD_ID_TEXT : 'id:' ;
FIELD_IMPORTDATE : I M P O R T D A T E ':' | I M P O R T D A T E S ':' ;
FIELD_IMPORTDATE_TEXT : 'importdate:' ;
FIELD_IMPORTDEVICE : I M P O R T D E V I C E ':' | I M P O R T D E V I C E S ':' ;
FIELD_IMPORTDEVICE_TEXT : 'importdevice:' ;
FIELD_IMPORTSOURCE : I M P O R T S O U R C E ':' ;
FIELD_IMPORTSOURCE_TEXT : 'importsource:' ;
FIELD_ISO : I S O ':' | I S O S ':' ;
FIELD_ISO_TEXT : 'iso:' ;
FIELD_KEYWORD : K E Y W O R D ':' | K E Y W O R D S ':' ;
FIELD_KEYWORD_TEXT : 'keyword:' ;
FIELD_KEYWORDEXACT : K E Y W O R D E X A C T ':' | K E Y W O R D S E X A C T ':' ;
FIELD_KEYWORDEXACT_TEXT : 'keywordexact:' ;
FIELD_LABEL : L A B E L ':' | L A B E L S ':' ;
FIELD_LABEL_TEXT : 'label:' ;
FIELD_LENS : L E N S ':' | L E N S E S ':' ;
FIELD_LENS_TEXT : 'lens:' ;
FIELD_LENSMAKE : L E N S M A K E ':' ;
FIELD_LENSMAKE_TEXT : 'lensmake:' ;
FIELD_LOSTORIGINALS : L O S T O R I G I N A L ':' | L O S T O R I G I N A L S ':' ;
FIELD_LOSTORIGINALS_TEXT : 'lostoriginals:' ;
FIELD_MAKE : M A K E ':' | M A K E S ':' ;
FIELD_MAKE_TEXT : 'make:' ;
FIELD_METERINGMODE : M E T E R I N G M O D E ':' ;
FIELD_METERINGMODE_TEXT : 'meteringmode:' ;
FIELD_MEDIA : M E D I A ':' | M E D I A S ':' ;
FIELD_MEDIA_TEXT : 'media:' ;
FIELD_MODEL : M O D E L ':' | M O D E L S ':' ;
FIELD_MODEL_TEXT : 'model:' ;
FIELD_NOTHING : N O T H I N G ':' ;
FIELD_NOTHING_TEXT : 'nothing:' ;
FIELD_OCR : O C R ':' ;
FIELD_OCR_TEXT : 'ocr:' ;
FIELD_ORIENTATION : O R I E N T A T I O N ':' ;
FIELD_ORIENTATION_TEXT : 'orientation:' ;
FIELD_ORPHAN : O R P H A N ':' | O R P H A N S ':' ;
FIELD_ORPHAN_TEXT : 'orphan:' ;
FIELD_PEOPLE : P E O P L E ':' | P E R S O N ':' ;
FIELD_PEOPLE_TEXT : 'person:' ;
FIELD_PEOPLECOUNT : P E O P L E C O U N T ':' | P E R S O N C O U N T ':' ;
FIELD_PEOPLECOUNT_TEXT : 'personcount:' ;
FIELD_PEOPLEHASH : P E O P L E H A S H ':' | P E O P L E H A S H E S ':' | P E R S O N H A S H ':' | P E R S O N H A S H E S ':' ;
FIELD_PEOPLEHASH_TEXT : 'personhash:' ;
FIELD_PHOTO : P H O T O ':' | P H O T O S ':' ;
FIELD_PHOTO_TEXT : 'photo:' ;
FIELD_PLACE : P L A C E ':' | P L A C E S ':' ;
FIELD_PLACE_TEXT : 'place:' ;
FIELD_PLACEHASH : P L A C E H A S H ':' ;
FIELD_PLACEHASH_TEXT : 'placehash:' ;
FIELD_PLACEPATH : P L A C E P A T H ':' ;
FIELD_PLACEPATH_TEXT : 'placepath:' ;
FIELD_RATING : R A T I N G ':' | R A T I N G S ':' ;
FIELD_RATING_TEXT : 'rating:' ;
FIELD_SCREENSHOT : S C R E E N S H O T ':' ;
FIELD_SCREENSHOT_TEXT : 'screenshot:' ;
FIELD_SERIALNUMBER : S E R I A L N U M B E R ':' ;
FIELD_SERIALNUMBER_TEXT : 'serialnumber:' ;
FIELD_SHUTTERSPEED : S H U T T E R S P E E D ':' ;
FIELD_SHUTTERSPEED_TEXT : 'shutterspeed:' ;
FIELD_SIZE : S I Z E ':' | S I Z E S ':' ;
FIELD_SIZE_TEXT : 'size:' ;
FIELD_SMARTTAG_ID : S M A R T T A G I D ':' ;
FIELD_SMARTTAG_ID_TEXT : 'smarttagid:' ;
FIELD_SOURCE : S O U R C E ':' | S O U R C E S ':' ;
FIELD_SOURCE_TEXT : 'source:' ;
FIELD_TEXT : T E X T ':' | T E X T S ':' ;
FIELD_TEXT_TEXT : 'text:' ;
FIELD_TITLE : T I T L E ':' | T I T L E S ':' ;
FIELD_TITLE_TEXT : 'title:' ;
FIELD_UNPROTECTED : U N P R O T E C T E D ':' ;
FIELD_UNPROTECTED_TEXT : 'unprotected:' ;
FIELD_UNSUPPORTED : U N S U P P O R T E D ':' ;
FIELD_UNSUPPORTED_TEXT : 'unsupported:' ;
FIELD_VIDEO : V I D E O ':' | V I D E O S ':' ;
FIELD_VIDEO_TEXT : 'video:' ;
FIELD_WANTED : W A N T E D ':' ;
FIELD_WANTED_TEXT : 'wanted:' ;
FIELD_WHITEBALANCEMODE : W H I T E B A L A N C E M O D E ':' ;
FIELD_WHITEBALANCEMODE_TEXT : 'whitebalancemode:' ;
FIELD_WHITEBALANCECAMERAMODE : W H I T E B A L A N C E C A M E R A M O D E ':' ;
FIELD_WHITEBALANCECAMERAMODE_TEXT : 'whitebalancecameramode:' ;
FIELD_WHITEBALANCECAMERATEMP : W H I T E B A L A N C E C A M E R A T E M P ':' ;
FIELD_WHITEBALANCECAMERATEMP_TEXT : 'whitebalancecameratemp:' ;
FIELD_WHITEBALANCECAMERATINT : W H I T E B A L A N C E C A M E R A T I N T ':' ;
FIELD_WHITEBALANCECAMERATINT_TEXT : 'whitebalancecameratint:' ;
FIELD_WIDTH : W I D T H ':' ;
FIELD_WIDTH_TEXT : 'width:' ;
FIELD_REJECTABLE_FLAGGED : F L A G G E D ':' ;
FIELD_REJECTABLE_FLAGGED_TEXT : 'flagged:' ;

VALUE_LASTIMPORT : L A S T I M P O R T ;
// Never produced: the runtime emits its own end-of-input token.
END_OF_FILE : '\u0000' {false}? ;

fragment VBAR : '|' ;
fragment AMPER : '&' ;
fragment INT : [0-9] ;
fragment NONZERO_INT : [1-9] ;
fragment ESC_CHAR : '\\' . ;
fragment WS_CHAR : [\t\n\r \u3000] ;
fragment QUOTE_CHAR : ["\u201C-\u201F] ;
fragment SEP_CHAR : [-/] ;
fragment WILDCARD : '*' | '?'+ ;
fragment TERM_START_CHAR : ESC_CHAR | ~[\t\n\r \u3000"\u201C-\u201F()*+,\-:<=>?[\\\]^{}~] ;
fragment TERM_CHAR : TERM_START_CHAR | [+\-] ;
fragment HASHDIGIT : [0-9a-fA-F] ;
fragment HEX40 : HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT HASHDIGIT ;
fragment DATE_FORM
    : MONTH WS_CHAR+ YEAR_DIGITS
    | INT INT? WS_CHAR+ MONTH WS_CHAR+ YEAR_DIGITS
    | INT (INT (INT INT?)?)? SEP_CHAR (INT INT? | MONTH) SEP_CHAR? (INT (INT (INT INT?)?)?)?
    | (INT INT? | MONTH) SEP_CHAR INT (INT (INT (INT INT?)?)?)?
    ;
fragment YEAR_DIGITS : INT INT | INT INT INT INT ;

fragment JAN : J A N | J A N U A R Y ;
fragment FEB : F E B | F E B R U A R Y ;
fragment MAR : M A R | M A R C H ;
fragment APR : A P R | A P R I L ;
fragment MAY : M A Y ;
fragment JUN : J U N | J U N E ;
fragment JUL : J U L | J U L Y ;
fragment AUG : A U G | A U G U S T ;
fragment SEP : S E P | S E P T E M B E R ;
fragment OCT : O C T | O C T O B E R ;
fragment NOV : N O V | N O V E M B E R ;
fragment DEC : D E C | D E C E M B E R ;
fragment MONTH : JAN | FEB | MAR | APR | MAY | JUN | JUL | AUG | SEP | OCT | NOV | DEC ;

fragment A : [aA] ;
fragment B : [bB] ;
fragment C : [cC] ;
fragment D : [dD] ;
fragment E : [eE] ;
fragment F : [fF] ;
fragment G : [gG] ;
fragment H : [hH] ;
fragment I : [iI] ;
fragment J : [jJ] ;
fragment K : [kK] ;
fragment L : [lL] ;
fragment M : [mM] ;
fragment N : [nN] ;
fragment O : [oO] ;
fragment P : [pP] ;
fragment Q : [qQ] ;
fragment R : [rR] ;
fragment S : [sS] ;
fragment T : [tT] ;
fragment U : [uU] ;
fragment V : [vV] ;
fragment W : [wW] ;
fragment X : [xX] ;
fragment Y : [yY] ;
fragment Z : [zZ] ;
