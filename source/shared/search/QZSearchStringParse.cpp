// QZSearchStringParse: the lexer, token stream and parser of one search string, with the nesting limit and the
// report of an unread tail.
#include "QZSearchStringParse.h"

#include "QZInstrumentationSearchParser.h"
#include "QZSearchStringLexer.h"
#include "QZSearchStringParser.h"

#include <antlr4-runtime.h>

struct QZSearchStringParse::State {
    explicit State(const std::string& text) : input(text), lexer(&input), tokens(&lexer), parser(&tokens) {}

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
        return true;
    default:
        return false;
    }
}

// The byte offset in `text` of the first nesting token past the limit, or npos. Token indexes of the runtime
// count code points, so the offset is found by walking the UTF-8 text.
size_t nestingCut(const std::string& text) {
    antlr4::ANTLRInputStream input(text);
    QZSearchStringLexer lexer(&input);
    lexer.removeErrorListeners();
    size_t nesting = 0;
    for (auto token = lexer.nextToken(); token->getType() != antlr4::Token::EOF; token = lexer.nextToken()) {
        if (!isNestingToken(token->getType()) || ++nesting <= QZSearchStringParse::kMaxNestingTokens)
            continue;
        size_t codePoints = token->getStartIndex();
        size_t offset = 0;
        while (offset < text.size() && codePoints > 0) {
            ++offset;
            while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
                ++offset;
            --codePoints;
        }
        return offset;
    }
    return std::string::npos;
}

void reportIgnored(const std::string& tail) {
    std::string warning = "Search text ignored: " + tail;
    QZInstrumentation::SearchParser::Ignored(StringParam(warning));
}

} // namespace

QZSearchStringParse::QZSearchStringParse(const std::string& text) {
    if (text.empty())
        return;
    std::string parsed = text;
    std::string cut;
    if (size_t offset = nestingCut(text); offset != std::string::npos) {
        cut = text.substr(offset);
        parsed.resize(offset);
    }
    state_ = std::make_unique<State>(parsed);
    state_->parser.setBuildParseTree(true);
    state_->tree = state_->parser.mainQ();

    antlr4::Token* next = state_->tokens.LT(1);
    if (next && next->getType() != antlr4::Token::EOF)
        state_->ignored = state_->input.getText(antlr4::misc::Interval(next->getStartIndex(), state_->input.size()));
    state_->ignored += cut;
    if (!state_->ignored.empty())
        reportIgnored(state_->ignored);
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
