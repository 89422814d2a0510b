// DateTimeInterpretationElem: the rules of the typed-date grammar.
#include "DateTimeInterpretationElem.h"

const std::array<DateTimeInterpretationElem, 7>& DateTimeInterpretationElem::dateRules() {
    static const std::array<DateTimeInterpretationElem, 7> rules = {{
        {"N", "Y"},
        {"NE", "EI"},
        {"NSN", "MIY"},
        {"NSNSN", "MIDIY"},
        {"MN", "MY"},
        {"MNN", "MDY"},
        {"ON", "OY"},
    }};
    return rules;
}

const std::array<DateTimeInterpretationElem, 8>& DateTimeInterpretationElem::timeRules() {
    static const std::array<DateTimeInterpretationElem, 8> rules = {{
        {"", ""},
        {"NA", "HA"},
        {"NCN", "HIN"},
        {"NCNA", "HINA"},
        {"NCNCN", "HINIS"},
        {"NCNCNA", "HINISA"},
        {"NCNCNPN", "HINISIL"},
        {"NCNCNPNA", "HINISILA"},
    }};
    return rules;
}

const std::map<std::string, std::string>& DateTimeInterpretationElem::grammar() {
    // Built once; read-only afterwards, so safe from any thread.
    static const std::map<std::string, std::string> rules = [] {
        std::map<std::string, std::string> joined;
        for (const DateTimeInterpretationElem& date : dateRules())
            for (const DateTimeInterpretationElem& time : timeRules())
                joined.emplace(date.pattern + time.pattern, date.interpretation + time.interpretation);
        return joined;
    }();
    return rules;
}
