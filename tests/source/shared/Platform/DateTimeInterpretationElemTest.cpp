// The typed-date grammar: its keys and the meanings they give each token.
#include "DateTimeInterpretationElem.h"
#include "DateTimeElem.h"

#include <gtest/gtest.h>

#include <string>

using Rule = DateTimeInterpretationElem;

namespace {

// The meanings a token of each kind may carry.
bool fits(char kind, char meaning) {
    switch (kind) {
    case DateTimeElem::kNumber:
        return std::string("YEMDHNSL").find(meaning) != std::string::npos;
    case DateTimeElem::kMonth:
        return meaning == Rule::kMonth;
    case DateTimeElem::kSeason:
        return meaning == Rule::kSeason;
    case DateTimeElem::kAmPm:
        return meaning == Rule::kAmPm;
    default: // separators and the s of a decade
        return meaning == Rule::kIgnored;
    }
}

} // namespace

TEST(DateTimeInterpretationElem, EveryDateRuleWithEveryTimeRule) {
    const auto& grammar = Rule::grammar();
    EXPECT_EQ(grammar.size(), 56u) << "no two keys alike";
    size_t longest = 0;
    for (const auto& [pattern, meanings] : grammar) {
        ASSERT_EQ(pattern.size(), meanings.size()) << pattern;
        for (size_t i = 0; i < pattern.size(); ++i)
            EXPECT_TRUE(fits(pattern[i], meanings[i])) << pattern << " -> " << meanings << " at " << i;
        longest = std::max(longest, pattern.size());
    }
    EXPECT_EQ(longest, Rule::kMaxTokens);

    EXPECT_EQ(grammar.at("NSNSNNCNA"), "MIDIYHINA");
    EXPECT_EQ(grammar.at("MNNNCNCNPN"), "MDYHINISIL");
    EXPECT_EQ(grammar.at("ON"), "OY");
    EXPECT_EQ(grammar.at("NE"), "EI");
}

TEST(DateTimeInterpretationElem, ATimeAloneIsNoKey) {
    const auto& grammar = Rule::grammar();
    for (const Rule& time : Rule::timeRules())
        EXPECT_EQ(grammar.count(time.pattern), 0u) << time.pattern;
    for (const char* missing : {"M", "O", "NN", "NM", "NSNSNS", "NNC", "NEN"})
        EXPECT_EQ(grammar.count(missing), 0u) << missing;
}
