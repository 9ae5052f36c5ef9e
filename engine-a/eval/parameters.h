// Weights that the GUI may see and set as pairs of spin options, "<name> open"
// and "<name> end". This edition exposes none, but the mechanism stays.
#pragma once

#include <string>
#include <string_view>

#include "board/tapered_score.h"

namespace varnok {

struct EvalParameter {
    char name[64];
    TaperedScore* weight;
    int minimum;
    int maximum;
};

// Ended by a record whose name is empty.
extern const EvalParameter evalParameterList[];

// The "option" lines that announce every parameter of `list`, open then end.
std::string evalParameterOptionLines(const EvalParameter* list = evalParameterList);

// Sets the open or the end value of the parameter whose lower-cased name
// followed by " open" or " end" equals `lowerCaseName`, then rebuilds the
// derived tables. False, with nothing changed, when no parameter matches.
bool setEvalParameter(std::string_view lowerCaseName, int value, const EvalParameter* list = evalParameterList);

}  // namespace varnok
