// QZSearchStringParse: the lexer, token stream and parser of one search string, the two-stage prediction, the
// nesting limit and the report of an unread tail.
#include "QZSearchStringParse.h"

#include "QZInstrumentationSearchParser.h"
#include "QZSearchStringLexer.h"
#include "QZSearchStringParser.h"

#include <antlr4-runtime.h>

struct QZSearchStringParse::State {
    explicit State(const std::string& text) : input(text), lexer(&input), tokens(&lexer), parser(&tokens) {
        tokens.fill();
    }

    antlr4::ANTLRInputStream input;
    QZSearchStringLexer lexer;
    antlr4::CommonTokenStream tokens;
    QZSearchStringParser parser;
    antlr4::tree::ParseTree* tree = nullptr;
    std::string ignored;
};

namespace {

bool isNestingToken(size_t type) {
    switch (type) {
    case QZSearchStringLexer::LPAREN:
    case QZSearchStringLexer::LBRACK:
    case QZSearchStringLexer::LCURLY:
    case QZSearchStringLexer::NOT:
    case QZSearchStringLexer::LT:
    case QZSearchStringLexer::GT:
    case QZSearchStringLexer::LTE:
    case QZSearchStringLexer::GTE:
    case QZSearchStringLexer::EQ:
    case QZSearchStringLexer::AND:
    case QZSearchStringLexer::OR:
    case QZSearchStringLexer::INSIDE:
        return true;
    default:
        return false;
    }
}

// The first nesting token past the limit, or null.
antlr4::Token* nestingCut(antlr4::CommonTokenStream& tokens) {
    size_t nesting = 0;
    for (antlr4::Token* token : tokens.getTokens())
        if (isNestingToken(token->getType()) && ++nesting > QZSearchStringParse::kMaxNestingTokens)
            return token;
    return nullptr;
}

// The byte offset in `text` of code point `codePoints` (the runtime's token positions count code points).
size_t byteOffset(const std::string& text, size_t codePoints) {
    size_t offset = 0;
    while (offset < text.size() && codePoints > 0) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
            ++offset;
        --codePoints;
    }
    return offset;
}

} // namespace

QZSearchStringParse::QZSearchStringParse(const std::string& text) {
    if (text.empty())
        return;
    state_ = std::make_unique<State>(text);
    std::string cut;
    if (antlr4::Token* tooDeep = nestingCut(state_->tokens)) {
        size_t offset = byteOffset(text, tooDeep->getStartIndex());
        cut = text.substr(offset);
        state_ = std::make_unique<State>(text.substr(0, offset));
    }

    // First the fast prediction, which gives the tree the default prediction would give or stops at the first
    // error; on an error, or when it leaves tokens unread, the default prediction and error recovery parse again
    // from the start.
    QZSearchStringParser& parser = state_->parser;
    parser.setBuildParseTree(true);
    parser.removeErrorListeners();
    parser.setErrorHandler(std::make_shared<antlr4::BailErrorStrategy>());
    parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
    bool fast = true;
    try {
        state_->tree = parser.mainQ();
        // The fast prediction may end the expression early where the default one reads on.
        fast = state_->tokens.LA(1) == antlr4::Token::EOF;
    } catch (const antlr4::ParseCancellationException&) {
        fast = false;
    }
    if (!fast) {
        parser.reset();
        parser.addErrorListener(&antlr4::ConsoleErrorListener::INSTANCE);
        parser.setErrorHandler(std::make_shared<antlr4::DefaultErrorStrategy>());
        // Full-context prediction costs about a millisecond per term: long texts keep the fast prediction.
        if (state_->tokens.size() <= kMaxDefaultPredictionTokens)
            parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(
                antlr4::atn::PredictionMode::LL);
        state_->tree = parser.mainQ();
    }

    const size_t parsedLength = text.size() - cut.size();
    antlr4::Token* next = state_->tokens.LT(1);
    if (next && next->getType() != antlr4::Token::EOF) {
        size_t offset = byteOffset(text, next->getStartIndex());
        state_->ignored = text.substr(offset, parsedLength - offset);
    }
    state_->ignored += cut;
    if (!state_->ignored.empty()) {
        std::string warning = "Search text ignored: " + state_->ignored;
        QZInstrumentation::SearchParser::Ignored(StringParam(warning));
    }
}

QZSearchStringParse::~QZSearchStringParse() = default;

antlr4::tree::ParseTree* QZSearchStringParse::tree() const {
    return state_ ? state_->tree : nullptr;
}

size_t QZSearchStringParse::syntaxErrors() const {
    return state_ ? state_->parser.getNumberOfSyntaxErrors() : 0;
}

const std::string& QZSearchStringParse::ignoredText() const {
    static const std::string none;
    return state_ ? state_->ignored : none;
}

std::vector<QZSearchStringParse::Token> QZSearchStringParse::tokenize(const std::string& text) {
    antlr4::ANTLRInputStream input(text);
    QZSearchStringLexer lexer(&input);
    std::vector<Token> tokens;
    for (auto token = lexer.nextToken(); token->getType() != antlr4::Token::EOF; token = lexer.nextToken())
        tokens.push_back({token->getType(), token->getText()});
    return tokens;
}
