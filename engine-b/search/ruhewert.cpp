#include "suche.h"

namespace halveric {

int Suche_t::ruhewert(const Stellung_t& st, int alpha, int beta) {
    stop_ = false;
    gemeinsam_->wurzelzugDa = false;  // no time limit applies before a root move exists
    haupt_->neueSuche(st);
    haupt_->zaehlerZuruecksetzen();
    return haupt_->ruhesuche(alpha, beta, -1, 0);
}

}  // namespace halveric
