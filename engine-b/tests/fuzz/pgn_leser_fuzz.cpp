// libFuzzer harness for the PGN reader: every input is a PGN file, read game
// by game with everything the reader delivers, then taken in by the two jobs
// that learn from games: the book tree ("--book pgn") and the learning store
// ("book add ... CalcELO"). Malformed games are reported and skipped; nothing
// may crash, overrun a buffer or deliver a move that is not legal.
// Built and run as the README's developer section shows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "fuzzhilfe.h"
#include "knowledge/buchbaum.h"
#include "knowledge/lernspeicher.h"
#include "knowledge/partienlernen.h"
#include "knowledge/pgn_leser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using namespace halveric;
    const std::string datei = fuzz::alsDatei("spiele.pgn", daten, groesse);
    fuzz::Stumm stumm;
    {
        PgnLeser_t leser(datei);
        std::vector<Zug_t> zuege;
        PgnTags_t tags;
        int ergebnis, weiss, schwarz;
        std::string fen;
        while (leser.naechstesSpiel(zuege, &tags, &ergebnis, &fen, &weiss, &schwarz)) {
            if (ergebnis < WeissGewinnt || ergebnis > KeinErgebnis || weiss < -1 || schwarz < -1) std::abort();
            Stellung_t st;
            if (fen.empty())
                setzeGrundstellungMitHistorie(st);
            else if (!leseFenMitZaehlern(st, fen.c_str()))
                std::abort();  // the reader refuses a game with a bad FEN tag
            Stellungsinfo_t info;
            berechneInfo(st, info);
            for (Zug_t z : zuege)
                if (!istLegal(info, st, z) || !macheSpielzug(st, info, z)) std::abort();
        }
        if (!leser.fehlerfrei()) std::abort();  // a regular file always reads to its end
    }
    Buchbaum_t baum;
    if (!baum.fuegePartienHinzu(datei)) std::abort();
    Lernspeicher_t speicher;
    lerneAusPartien(speicher, datei, 1000, true);
    return 0;
}
