/*
 * Runs the book mode chosen by the arguments: compute, print, write or pgn. It loads the tree,
 * then prints it, exports it, adds a PGN file's games and saves, or runs the calculation without
 * end. In the calculation the main loop takes a free slot of the work ring, fills it under the
 * shared mutex with the tree's next item, and hands it on. Each worker searches that position and
 * then, under the same mutex, puts the result into the tree. When a cycle's queue runs dry, the
 * tree is saved, backed up, prepared for the next cycle and printed.
 */
#include "buchberechnung.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "arbeitsring.h"
#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zuggenerator.h"
#include "board/zugtext.h"
#include "buchfortschritt.h"
#include "knowledge/buchbaum.h"
#include "search/suche.h"
#include "search/transpositionstabelle.h"
#include "stapelsuche.h"

namespace halveric {

namespace {

// The common exit for wrong parameters: one message and status -1.
int parameterFehler() {
    std::fprintf(stderr, "Parameter error\n");
    return -1;
}

void druckeBaum(Buchbaum_t& baum) {
    std::string text;
    baum.drucke(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Searches the item's position; the result goes back into the item.
void sucheAuftrag(Buchauftrag_t& a, Buchbaum_t& baum, std::mutex& sperre, const Buchrahmen_t& r,
                  Buchfortschritt_t& fortschritt) {
    // One search object per worker thread, made on first use and kept across items. It also
    // outlives the fortschritt registration, which needs the search alive until ende.
    thread_local std::unique_ptr<Suche_t> suche;
    Stellung_t st;
    if (!leseFenMitZaehlern(st, a.fen.c_str())) return;
    Stellungsinfo_t info;
    berechneInfo(st, info);
    // The fields are reset before the checks, so each return below leaves the item as an end
    // position with value 0 and no move, unless a later step overwrites them.
    a.besterZug = 0;
    a.wert = 0;
    a.legaleZuege = 0;
    a.endstellung = true;
    if (!hatLegalenZug(info, st, nullptr)) {
        // With no legal move, a position in check scores -Matt for the side to move; otherwise it
        // scores 0.
        a.wert = imSchach(info, st) ? -Matt : 0;
        return;
    }
    if (st.historieAnzahl > 100 || ungenuegendesMaterial(st) || remisZustand(st, info.schluessel, false) >= 3) return;
    a.endstellung = false;
    // legaleZuege later tells the weighting how many moves the tree still lacks for this node.
    a.legaleZuege = anzahlLegalerZuege(info, st);
    std::vector<Zug_t> zuege;
    {
        // The tree is shared with the other workers and the main loop, so it is read only under
        // the lock.
        std::lock_guard<std::mutex> s(sperre);
        zuege = baum.wurzelzuege(st);
    }
    // With no new move to try, the item goes back with besterZug 0, and legeErgebnis then marks
    // the node complete.
    if (zuege.empty()) return;
    std::vector<ZugEintrag_t> wurzel(zuege.begin(), zuege.end());
    GoParameter_t go;
    go.restzeit = r.restzeit;
    // With knotenUhr set, restzeit is a node budget, and the time allocation spreads it over 10
    // moves.
    go.zuegeBisKontrolle = 10;
    go.knotenUhr = true;
    if (!suche) suche = std::make_unique<Suche_t>();
    fortschritt.beginne(*suche, a.fen);
    const Stapelergebnis_t e = sucheImAufrufer(*suche, st, go, r.hashMiB, wurzel.data(), wurzel.data() + wurzel.size());
    fortschritt.ende(*suche);
    a.wert = e.wert;
    a.besterZug = e.zug;
}

int rechne(Buchbaum_t& baum, const Buchrahmen_t& r) {
    std::mutex sperre;
    Buchfortschritt_t fortschritt(r.fortschritt);
    // Runs under the lock from naechsterAuftrag once a cycle is done: save, back up, choose the
    // next queue, print, count the cycle.
    const auto zyklusEnde = [&] {
        if (!baum.speichere(r.datei)) std::fprintf(stderr, "cannot write %s\n", r.datei.c_str());
        baum.sichereZurueck();
        baum.bereiteZyklusVor();
        druckeBaum(baum);
        fortschritt.neuerZyklus();
        // A cycle that found nothing to do ends at once, so the next starts
        // with another error width instead of waiting for results forever.
        if (baum.schlange.empty()) baum.zyklusFertig = true;
    };
    Arbeitsring_t<Buchauftrag_t> ring(r.arbeiter, SuchStapel, [&](Buchauftrag_t& a) {
        // A key of 0 is the empty item naechsterAuftrag gives when the queue is empty. Holding the
        // worker for 500 ms paces the main loop while nothing is queued.
        if (a.schluessel == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return;
        }
        sucheAuftrag(a, baum, sperre, r, fortschritt);
        // legeErgebnis lowers inArbeit and can end the cycle, so it needs the same lock as
        // naechsterAuftrag.
        std::lock_guard<std::mutex> s(sperre);
        baum.legeErgebnis(a);
        fortschritt.baum(baum.knoten.size(), baum.schlange.size());
        Stellung_t st;
        // The FEN is parsed again only to print the move; "?" stands in when it cannot be parsed.
        const std::string zug = leseFenMitZaehlern(st, a.fen.c_str()) ? zugText(st, a.besterZug) : "?";
        std::fprintf(stderr, "--book: %s %s %d (%zu queued, %d searching)\n", a.fen.c_str(), zug.c_str(), a.wert,
                     baum.schlange.size(), baum.inArbeit);
    });
    // The loop has no exit, so rechne returns only when the process ends.
    for (;;) {
        Buchauftrag_t& platz = ring.hole();
        std::lock_guard<std::mutex> s(sperre);
        platz = baum.naechsterAuftrag(zyklusEnde);
        fortschritt.baum(baum.knoten.size(), baum.schlange.size());
        ring.gib(platz);
    }
}

}  // namespace

int buchberechnung(int argc, char** argv, const Buchrahmen_t& r) {
    // Argument counts: 2 computes; 3 with "print" prints; 4 or 5 with "write" exports to argv[3],
    // with an optional window in argv[4]; 4 with "pgn" adds the games of argv[3].
    const bool rechnen = argc == 2;
    const bool drucken = argc == 3 && std::strcmp(argv[2], "print") == 0;
    const bool schreiben = (argc == 4 || argc == 5) && std::strcmp(argv[2], "write") == 0;
    const bool pgn = argc == 4 && std::strcmp(argv[2], "pgn") == 0;
    double fenster = 50;
    if (schreiben && argc == 5) {
        char* ende = nullptr;
        fenster = std::strtod(argv[4], &ende);
        // This rejects an empty number, trailing characters, zero, negatives, NaN (which fails >
        // 0) and infinity.
        if (ende == argv[4] || *ende || !(fenster > 0) || !std::isfinite(fenster)) return parameterFehler();
    }
    if (!rechnen && !drucken && !schreiben && !pgn) return parameterFehler();

    Buchbaum_t baum;
    std::string fehler;
    // Only a damaged file stops the mode; other load results go on with the tree as loaded.
    if (baum.lade(r.datei, fehler) == Buchbaum_t::Laden::Beschaedigt) {
        std::fprintf(stderr, "%s\n", fehler.c_str());
        return 1;
    }
    baum.pruefeNachLaden();

    if (rechnen) return rechne(baum, r);
    if (drucken) {
        // Printing prepares the tree as a cycle end does, but saves nothing.
        baum.sichereZurueck();
        baum.bereiteZyklusVor();
        druckeBaum(baum);
        return 0;
    }
    if (schreiben) {
        if (!baum.exportiere(argv[3], fenster)) {
            std::fprintf(stderr, "info string error opening the output file %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    // A file read only in part would save a tree that looks complete.
    const std::optional<long> genommen = baum.fuegePartienHinzu(argv[3]);
    if (!genommen) {
        std::fprintf(stderr, "--book pgn: %s could not be read; nothing is saved\n", argv[3]);
        return 1;
    }
    std::fprintf(stderr, "--book pgn: %ld games added, %zu positions\n", *genommen, baum.knoten.size());
    // Games from a PGN file are saved to pgnDatei, never to the calculation's own file.
    if (!baum.speichere(r.pgnDatei)) {
        std::fprintf(stderr, "cannot write %s\n", r.pgnDatei.c_str());
        return 1;
    }
    return 0;
}

}  // namespace halveric
