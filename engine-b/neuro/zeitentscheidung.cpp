/*
 * Drives one search's time decision. beginne records facts about the root that stay fixed for the
 * whole search, iterationBeendet turns each finished iteration's statistics into network inputs
 * and a new factor, and weiter passes that factor to the time control. An iteration's log record
 * is held until the next iteration ends, so it records the factor and best-move change that
 * followed it.
 */
#include "zeitentscheidung.h"

#include <algorithm>
#include <cstdio>

#include "board/angriffe.h"
#include "zeitkontrolle.h"

namespace halveric {

void Zeitentscheidung_t::beginne(const Stellung_t& wurzel, const Zeitkontrolle_t& zeit) {
    wurzel_ = wurzel;
    vorige_ = IterationsStatistik_t{};
    faktor_ = StartFaktor;
    eroeffnung_ = wurzel.seite[Weiss].anzahl + wurzel.seite[Schwarz].anzahl > 30;
    imSchach_ = schachgeber(wurzel, wurzel.belegt()) != 0;
    wurzelNachSchlag_ = zeit.wurzelNachSchlag;
    enPrise_ = zaehleEnPrise(wurzel);
    log_.leere();
}

void Zeitentscheidung_t::iterationBeendet(const IterationsStatistik_t& statistik, std::int64_t knoten) {
    IterationsStatistik_t c = statistik;
    // Iterations 0 and 1 never count as a change of best move, whatever move they found.
    c.geaendert = c.iteration >= 2 && c.besterZug != vorige_.besterZug;
    c.geaendertVorher = vorige_.geaendert;
    c.geaendertVorVorher = vorige_.geaendertVorher;
    c.imSchach = imSchach_;
    c.taktisch = wurzelNachSchlag_ || istSchlagOderUmwandlung(wurzel_, c.besterZug);
    c.enPrise = enPrise_;

    // The network sees the inputs as the log keeps them: rounded to 6 digits.
    const std::string text = merkmalText(berechneMerkmale(c, vorige_));
    // Completes the previous iteration's held record with the factor still in force, so it must
    // run before faktor_ is replaced below.
    log_.vervollstaendige(faktor_, c.geaendert);

    double f = StartFaktor;
    // Example: after iteration 3 with 4000 nodes f stays 0.08, and with the opening bonus it
    // becomes 0.15.
    if (c.iteration >= 2 && knoten > KnotenFuerNetz) f = netz_.bewerte(leseMerkmale(text));
    if (eroeffnung_) f += EroeffnungsZuschlag;
    faktor_ = std::max(f, KleinsterFaktor);

    if (c.iteration >= 2 && knoten >= KnotenFuerLog) log_.halte(text);
    vorige_ = c;
}

bool Zeitentscheidung_t::weiter(const Zeitkontrolle_t& zeit, std::int64_t knoten) const {
    return zeit.weiterSuchen(knoten, 100 * faktor_);
}

bool Zeitentscheidung_t::schreibeLog(const std::string& dateiname) {
    if (log_.haengeAn(dateiname)) {
        ungeschrieben_.clear();
        return true;
    }
    // A failing name is reported only once; repeated failures with the same name stay silent until
    // a success clears the remembered name.
    if (dateiname != ungeschrieben_)
        std::fprintf(stderr, "info string the time log %s cannot be written\n", dateiname.c_str());
    ungeschrieben_ = dateiname;
    return false;
}

}  // namespace halveric
