// The abstract command sink: one command line at a time.
#pragma once

namespace halveric {

class Eingabe_t {
public:
    virtual ~Eingabe_t() = default;
    virtual void befehl(const char* zeile) = 0;
};

}  // namespace halveric
