// "--CreateBitbase": builds the bitbase of one material by retrograde
// analysis, reading the smaller bitbases that captures and promotions lead to.
#pragma once

#include <string>

namespace halveric {

// Writes NAME.abb into `ordner`, reading the bitbases it depends on from the
// same folder. Reports its iterations on standard output and its progress and
// errors on standard error. Returns 0 when the file was written, else 1 (and
// no file is left behind).
int create_bitbase(const char* name, const std::string& ordner = ".");

}  // namespace halveric
