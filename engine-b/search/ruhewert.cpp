#include "suche.h"

namespace halveric {

int Suche_t::ruhewert(const Stellung_t& st) {
    stop_ = false;
    gemeinsam_->wurzelzugDa = false;  // no time limit applies before a root move exists
    haupt_->neueSuche(st);
    haupt_->zaehlerZuruecksetzen();
    return haupt_->ruhesuche(-Matt, Matt, -1, 0);
}

}  // namespace halveric
