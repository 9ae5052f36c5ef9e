// The tree of the book calculation: White-to-move positions keyed by their
// key, each with its searched or backed-up value, its count of legal moves,
// its flags and the moves stored for it. It is kept in "Buchberechnung.bin",
// checked for consistency when loaded, and grown cycle by cycle.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/stellung.h"

namespace halveric {

// Node flags. 1 and 0x10 belong to one walk; 2, 4 and 8 are kept.
enum : std::uint8_t {
    AufPfad = 1,        // on the path of the current walk
    WertBekannt = 2,    // value known
    Vollstaendig = 4,   // every legal move is stored
    Markiert = 8,       // marked for work
    Besucht = 0x10,     // visited in the current walk
};

inline constexpr std::int32_t UngesuchteZuege = 2147483647;  // legal moves of a position not searched yet

struct Buchzug_t {
    std::uint64_t kind = 0;
    double gewicht = 0;     // recomputed in every cycle
    std::uint32_t zug = 0;  // normalised
};

struct Buchknoten_t {
    std::int32_t wert = 0;
    std::int32_t legaleZuege = 0;
    double wahrscheinlichkeit = 0;  // percent; recomputed in every cycle
    std::uint8_t flags = 0;
    std::vector<Buchzug_t> zuege;
    bool blatt() const { return zuege.empty(); }
};

// One position to search: a leaf (its value and first move) or an inner
// node (one more move).
struct Buchauftrag_t {
    std::uint64_t schluessel = 0;
    bool blattsuche = false;
    std::string fen;
    // Filled by the worker.
    std::int32_t wert = 0;
    Zug_t besterZug = 0;
    std::int32_t legaleZuege = 0;
    bool endstellung = false;
};

class Buchbaum_t {
public:
    // A tree of the initial position alone, cycle counter 1234.
    Buchbaum_t();

    // --- Storage and checks (buchbaum.cpp) ---
    enum class Laden { Fehlt, Gelesen, Beschaedigt };
    // Reads the file; a damaged file, or one that exists but cannot be read
    // (a folder, say), leaves the tree as it was, and `fehler` says why.
    Laden lade(const std::string& datei, std::string& fehler);
    // Replaces the file whole.
    bool speichere(const std::string& datei) const;
    // Reports and clears walk flags left in a loaded file, then checks the
    // tree from the initial position and repairs what can be repaired.
    bool pruefeNachLaden();
    bool pruefe(bool reparieren);

    // --- One cycle (buchzyklus.cpp) ---
    void sichereZurueck();
    // The error width of this cycle; advances the counter.
    double naechsteFehlerbreite();
    void berechneGewichte(double breite);
    void berechneWahrscheinlichkeiten();
    // Writes the two report lines to standard output.
    void bereiteZyklusVor();

    // --- Work (buchzyklus.cpp) ---
    // The next item, an empty one (schluessel 0) when there is nothing to do
    // now; at the end of a cycle `zyklusEnde` runs first (save, back up, prepare).
    Buchauftrag_t naechsterAuftrag(const std::function<void()>& zyklusEnde);
    // The moves of the item's position to search: legal, not stored, and not
    // leading to a position of the tree.
    std::vector<Zug_t> wurzelzuege(const Stellung_t& st) const;
    void legeErgebnis(const Buchauftrag_t& a);

    // --- Output and games (buchbaum_ausgabe.cpp) ---
    void drucke(std::string& text);
    // False when the file cannot be written.
    bool exportiere(const std::string& datei, double fenster);
    // Adds the games of a PGN file; how many games were taken, or nothing
    // when the file could not be opened or read to its end.
    std::optional<long> fuegePartienHinzu(const std::string& datei);

    std::map<std::uint64_t, Buchknoten_t> knoten;
    std::uint32_t zaehler = 1234;
    std::deque<Buchauftrag_t> schlange;
    int inArbeit = 0;
    bool zyklusFertig = true;

    static Stellung_t anfang();
    static std::uint64_t anfangsSchluessel();
    // The White-to-move position after the normalised move z of st; false when z is not legal there.
    static bool nachZug(const Stellung_t& st, Zug_t z, Stellung_t& kind);

private:
    bool pruefeStellung(const Stellung_t& st, bool reparieren, std::map<std::uint64_t, std::string>& fens);
    std::int32_t wertZurueck(std::uint64_t k);
    void gewichte(std::uint64_t k, double breite);
    void waehle(const Stellung_t& st, double h);
    void reihe(const Stellung_t& st, std::uint64_t k, bool blatt);
    void sammleMarkierte(const Stellung_t& st);
    void loescheFlags(std::uint8_t f);
    void druckeKnoten(const Stellung_t& st, std::string& pfad, std::string& text);
    void exportiereKnoten(const Stellung_t& st, int tiefe, double fenster, std::string& text);
};

}  // namespace halveric
