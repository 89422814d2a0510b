// QZSearchStringParse: one parse of a search string. Runs the generated lexer and parser over the text and keeps
// the character stream, lexer, token stream and parser alive with the tree they own. The parser runtime stays
// inside the .cpp: callers see the tree only through the runtime's forward-declared tree type.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace antlr4::tree {
class ParseTree;
}

class QZSearchStringParse {
public:
    // One token of the lexer: its type (QZSearchStringLexer's constants) and its exact text.
    struct Token {
        size_t type;
        std::string text;
        friend bool operator==(const Token&, const Token&) = default;
    };

    // Nesting tokens ("(", "[", "{", NOT, the comparison operators, AND, OR and IN) one parse accepts: the parser
    // descends once per nesting token and the binder tree grows one level per operator, so a text with more is
    // cut before the first one past the limit.
    static constexpr size_t kMaxNestingTokens = 256;
    // Tokens up to which a text with a syntax error is parsed again with the runtime's default prediction;
    // longer texts are recovered with the fast prediction, whose cost stays linear.
    static constexpr size_t kMaxDefaultPredictionTokens = 1024;

    // Parses `text` (UTF-8). Never throws for any text. The fast prediction mode parses first; when it meets a
    // syntax error or leaves tokens unread, the runtime's default prediction parses again, with its error
    // recovery and console listener, so the tree is the one default prediction gives (above
    // kMaxDefaultPredictionTokens the fast prediction recovers instead). An empty text is not parsed. A
    // tail the parser left unread, and a tail cut off by the nesting limit, is reported through the search parser's
    // trace event "Ignored".
    explicit QZSearchStringParse(const std::string& text);
    ~QZSearchStringParse();
    QZSearchStringParse(const QZSearchStringParse&) = delete;
    QZSearchStringParse& operator=(const QZSearchStringParse&) = delete;

    // The MainQContext of the parse, owned by this object; null for an empty text.
    antlr4::tree::ParseTree* tree() const;
    // The syntax errors the parser reported (the lexer's recognition errors not included).
    size_t syntaxErrors() const;
    // The text from the first token that the parse did not read to the end of the input; empty when it read all.
    const std::string& ignoredText() const;

    // The tokens of `text` up to the end of input, which is not listed.
    static std::vector<Token> tokenize(const std::string& text);

private:
    struct State;
    std::unique_ptr<State> state_;
};
