/*
 * Runs the best-move job. The main thread reads the input line by line into the slots of a
 * four-worker ring, and each worker searches its position and files the result in a
 * Bestzugtabelle_t under one lock. The table then writes the finished lines to the output in input
 * order. The ring's block must close before leere(), since closing the ring waits for every slot
 * to come back, so every result has been filed by then.
 */
#include "bestzugliste.h"

#include <cstdio>
#include <mutex>

#include "arbeitsring.h"
#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "knowledge/dateiablage.h"
#include "search/suche.h"
#include "stapelsuche.h"

namespace halveric {

namespace {

constexpr int Arbeiter = 4;
constexpr std::size_t Zeilenpuffer = 500;       // a longer line is read in pieces
constexpr std::size_t Positionslaenge = 90;
constexpr std::size_t Wartegrenze = 100;
constexpr std::size_t Stapelgroesse = 60;

struct Posten_t {
    long zeile = 0;
    std::string position;
};

}  // namespace

void Bestzugtabelle_t::lege(long zeile, std::optional<std::string> text) {
    wartend_[zeile] = std::move(text);
    // With 101 lines waiting, up to 60 consecutive lines starting at naechste_ are written; if
    // line naechste_ is still being searched, nothing is written and the map keeps growing.
    if (wartend_.size() > Wartegrenze) schreibeBis(Stapelgroesse, false);
}

// With luecken set, missing line numbers no longer hold back the lines after them, so every
// waiting line is written.
void Bestzugtabelle_t::leere() { schreibeBis(wartend_.size(), true); }

// A line still being searched holds back every later one, so that the file
// keeps the input order.
void Bestzugtabelle_t::schreibeBis(std::size_t hoechstens, bool luecken) {
    std::string stueck;
    for (std::size_t n = 0; n < hoechstens && !wartend_.empty(); ++n) {
        auto it = wartend_.begin();
        if (!luecken && it->first != naechste_) break;
        // A line with no text still advances naechste_, so an empty input line never stalls the
        // lines after it.
        if (it->second) stueck += *it->second + "\n";
        naechste_ = it->first + 1;
        wartend_.erase(it);
    }
    if (!stueck.empty()) schreibe_(stueck);
}

std::string bestzugVon(const std::string& position) {
    Stellung_t st;
    if (!leseFenMitZaehlern(st, position.c_str())) return "(not found)";
    Stellungsinfo_t info;
    berechneInfo(st, info);
    ZugEintrag_t wurzel[MaxZuege];
    const ZugEintrag_t* ende = wurzelzuege(info, st, "", true, wurzel);

    GoParameter_t go;
    go.zugzeit = 1000;
    Suche_t suche;
    const Zug_t bester = sucheImAufrufer(suche, st, go, 4, wurzel, ende).zug;
    // The search's move is used only if it is non-null and one of the root moves; otherwise the
    // position gets "(not found)".
    for (const ZugEintrag_t* z = wurzel; z != ende; ++z)
        if (bester && zugAusEintrag(*z) == bester) return zugText(st, bester);
    return "(not found)";
}

int bestzugliste(const std::string& eingabe, const std::string& ausgabe) {
    std::FILE* ein = oeffneLesedatei(eingabe);
    if (!ein) {
        std::fprintf(stderr, "cannot open the input file %s\n", eingabe.c_str());
        return 1;
    }
    // Opening the output empties it: never the file still to be read, by
    // whatever name it is given.
    if (gleicheDatei(eingabe, ausgabe)) {
        std::fprintf(stderr, "the output file %s is the input file\n", ausgabe.c_str());
        std::fclose(ein);
        return 1;
    }
    Anhaengedatei_t aus;
    if (!aus.oeffne(ausgabe, true)) {
        std::fprintf(stderr, "cannot open the output file %s\n", ausgabe.c_str());
        std::fclose(ein);
        return 1;
    }

    std::mutex tabellenSperre;
    bool schreibfehler = false;
    // The writer runs inside lege or leere, which workers call under tabellenSperre, so
    // schreibfehler is set by one thread at a time and only the first failure is reported.
    Bestzugtabelle_t tabelle([&](const std::string& stueck) {
        if (!aus.schreibe(stueck) && !schreibfehler) {
            schreibfehler = true;
            std::fprintf(stderr, "cannot write to the output file %s\n", ausgabe.c_str());
        }
    });
    long fertig = 0;
    {
        Arbeitsring_t<Posten_t> ring(Arbeiter, SuchStapel, [&](Posten_t& p) {
            std::optional<std::string> text;
            if (!p.position.empty()) text = p.position + " bm " + bestzugVon(p.position);
            std::lock_guard<std::mutex> sperre(tabellenSperre);
            tabelle.lege(p.zeile, std::move(text));
            if (++fertig % 10 == 0) std::fprintf(stderr, "%ld positions searched\n", fertig);
        });
        char puffer[Zeilenpuffer];
        for (long zeile = 1;; ++zeile) {
            // A slot is taken before each read; at the end of the input it must be handed back, or
            // closing the ring would wait forever for it.
            Posten_t& p = ring.hole();
            if (!std::fgets(puffer, sizeof puffer, ein)) {
                ring.legeZurueck(p);
                break;
            }
            std::string text = puffer;
            while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
            p.zeile = zeile;
            p.position = text.substr(0, Positionslaenge);
            ring.gib(p);
        }
    }
    tabelle.leere();
    const bool lesefehler = std::ferror(ein);
    std::fclose(ein);
    if (lesefehler) std::fprintf(stderr, "cannot read the input file %s to its end\n", eingabe.c_str());
    return schreibfehler || lesefehler ? 1 : 0;
}

}  // namespace halveric
