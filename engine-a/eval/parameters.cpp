/*
 * Exposes tunable tapered weights as engine options, each as an open and an end spin option. It
 * also sets one of them by option name and rebuilds the derived tables afterwards.
 */
#include "eval/parameters.h"

#include <cctype>
#include <cstdio>

#include "eval/eval_tables.h"

namespace varnok {

const EvalParameter evalParameterList[] = {{"", nullptr, 0, 0}};

namespace {

std::string lowerCase(const char* text) {
    std::string lower(text);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string optionLine(const EvalParameter& p, const char* half, int value) {
    char line[160];
    std::snprintf(line, sizeof line, "option name %s %s type spin default %d min %d max %d\n", p.name, half, value, p.minimum,
                  p.maximum);
    return line;
}

}  // namespace

std::string evalParameterOptionLines(const EvalParameter* list) {
    std::string lines;
    // Both loops stop at the first entry whose name is empty.
    for (const EvalParameter* p = list; p->name[0]; ++p)
        lines += optionLine(*p, "open", p->weight->open()) + optionLine(*p, "end", p->weight->end());
    return lines;
}

// The name must already be lower case. It is matched against each entry's name, lowered, plus "
// open" or " end", and only a match changes that half and reruns deriveEvalTables.
bool setEvalParameter(std::string_view lowerCaseName, int value, const EvalParameter* list) {
    for (const EvalParameter* p = list; p->name[0]; ++p) {
        const std::string name = lowerCase(p->name);
        TaperedScore& weight = *p->weight;
        if (lowerCaseName == name + " open") weight = TaperedScore(value, weight.end());
        else if (lowerCaseName == name + " end") weight = TaperedScore(weight.open(), value);
        else continue;
        deriveEvalTables();
        return true;
    }
    return false;
}

}  // namespace varnok
