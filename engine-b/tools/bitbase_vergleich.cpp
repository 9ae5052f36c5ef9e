/*
 * Draws repeatable random legal positions for a material and uses them to check bitbase files.
 * zufallsstellung places the pieces, sometimes around a forced double step, and lets the endgame
 * solver reject illegal boards. vergleiche and bitbasenwerte feed these FENs to a bitbase cache
 * and report side-to-move values; vergleiche also compares each one with the solver. rundlauf uses
 * only the file: it walks the block index and checks that decoding and re-encoding each stored
 * block gives back the stored bytes. The state z is passed by reference, so one seed gives the
 * same positions on every run.
 */
#include "bitbase_vergleich.h"

#include <cstring>
#include <string>

#include "board/stellung.h"
#include "knowledge/bitbase_datei.h"
#include "knowledge/bitbase_kompression.h"
#include "knowledge/bitbasen.h"
#include "knowledge/dateiablage.h"

namespace halveric::pruefung {

namespace {

// Advances the state in place and mixes it into the returned value, so the same seed always yields
// the same sequence; callers take single bits with & 1 and small ranges with % n.
std::uint64_t naechste(std::uint64_t& z) {
    z += 0x9E3779B97F4A7C15ULL;
    std::uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Maps a German piece letter (D, T, L, S, B) to its FEN letter and treats any other letter as a
// king; colour 0 gives upper case and colour 1 lower case, so ('S', 1) gives 'n'.
char fenBuchstabe(char deutsch, int farbe) {
    const char englisch = deutsch == 'D' ? 'Q' : deutsch == 'T' ? 'R' : deutsch == 'L' ? 'B' : deutsch == 'S' ? 'N'
                          : deutsch == 'B' ? 'P' : 'K';
    return farbe == 0 ? englisch : char(englisch + ('a' - 'A'));
}

// Board with rank 8 first, as FEN writes it: square = (7 - rank) * 8 + file.
std::string fenAus(const char* brett, int amZug, int ep) {
    std::string fen;
    for (int r = 7; r >= 0; --r) {
        int leer = 0;
        for (int f = 0; f < 8; ++f) {
            // Row (7 - r) holds FEN rank r + 1, so rank 8 (r = 7) reads board row 0; a zero byte
            // is an empty square, and each run of empty squares becomes one digit.
            const char c = brett[(7 - r) * 8 + f];
            if (!c) {
                ++leer;
                continue;
            }
            if (leer) fen += char('0' + leer);
            leer = 0;
            fen += c;
        }
        if (leer) fen += char('0' + leer);
        if (r) fen += '/';
    }
    // Castling is always written as '-', and the halfmove and fullmove counters are fixed at 0 and
    // 1.
    fen += amZug == 0 ? " w - " : " b - ";
    if (ep < 0) {
        fen += "-";
    } else {
        // The ep square uses the same rows: 19 gives file 'a' + 3 = 'd' and rank '1' + 7 - 2 =
        // '6', that is d6.
        fen += char('a' + ep % 8);
        fen += char('1' + 7 - ep / 8);
    }
    return fen + " 0 1";
}

}  // namespace

std::string zufallsstellung(const std::string& material, std::uint64_t& z, orakel::Endspielorakel& orakel) {
    // The material lists White's pieces and then Black's, each starting with K, so the second K
    // splits the colours: in KTKB it is at 2, which gives farben 0, 0, 1, 1.
    const std::size_t zweitesK = material.find('K', 1);
    // B is a pawn here; the en-passant setup is tried only when White has a pawn before the second
    // K and Black has one after it.
    const bool bauernBeide = material.find('B', 1) < zweitesK && material.find('B', zweitesK) != std::string::npos;
    for (;;) {
        char brett[64] = {};
        const int amZug = int(naechste(z) & 1);
        int ep = -1;
        std::string uebrig = material;
        std::vector<int> farben;
        for (std::size_t i = 0; i < material.size(); ++i) farben.push_back(i < zweitesK ? 0 : 1);
        if (bauernBeide && naechste(z) % 3 == 0) {
            // The side not to move has just made a double step beside a pawn of the side to move.
            const int f = int(naechste(z) % 8);
            const int neben = f == 0 ? 1 : f == 7 ? 6 : f + (naechste(z) & 1 ? 1 : -1);
            const int zeile = amZug == 0 ? 3 : 4;  // rank 5 or rank 4, counted from rank 8
            brett[zeile * 8 + f] = fenBuchstabe('B', amZug ^ 1);
            brett[zeile * 8 + neben] = fenBuchstabe('B', amZug);
            // With White to move, the black pawn stands on row 3 (rank 5), the ep square on row 2
            // (rank 6) and its start square on row 1 (rank 7); with Black to move, all three are
            // mirrored downwards.
            ep = (amZug == 0 ? zeile - 1 : zeile + 1) * 8 + f;
            const int herkunft = (amZug == 0 ? zeile - 2 : zeile + 2) * 8 + f;
            brett[ep] = brett[herkunft] = 'x';  // kept empty
            // Strikes the first pawn of each colour from the list so the placement loop does not
            // place it again; the search starts after index 0 for White and after the second K for
            // Black.
            for (int farbe : {amZug ^ 1, amZug}) {
                const std::size_t von = farbe == 0 ? 0 : zweitesK;
                const std::size_t p = material.find('B', von + 1);
                uebrig[p] = ' ';
            }
        }
        bool ok = true;
        for (std::size_t i = 0; i < material.size() && ok; ++i) {
            if (uebrig[i] == ' ') continue;
            // A pawn is a B that is neither the first piece nor the second K, and it must avoid
            // rows 0 and 7 (ranks 8 and 1).
            const bool bauer = material[i] == 'B' && i > 0 && i != zweitesK;
            int feld;
            int versuche = 0;
            do {
                feld = int(naechste(z) % 64);
            } while ((brett[feld] || (bauer && (feld < 8 || feld >= 56))) && ++versuche < 1000);
            // After 1000 failed draws the board is given up and a whole new one is drawn, so the
            // piece written on the last square tried does not matter.
            ok = versuche < 1000;
            brett[feld] = fenBuchstabe(material[i], farben[i]);
        }
        // The x markers only reserve the ep square and the start square during placement, and they
        // must be cleared before the FEN is written.
        for (char& c : brett)
            if (c == 'x') c = 0;
        const std::string fen = fenAus(brett, amZug, ep);
        // Only boards the solver accepts are returned; it rejects, among others, positions where
        // the side not to move is in check, so drawing goes on until one passes.
        if (ok && orakel.legal(fen)) return fen;
    }
}

Vergleich vergleiche(const std::string& material, const std::string& ordner, int anzahl, std::uint64_t saat,
                     orakel::Endspielorakel& orakel) {
    Vergleich v;
    BitbaseCache_t cache;
    cache.set_cache_size(std::size_t(64) << 20);
    cache.setzePfad(ordner);
    std::uint64_t z = saat;
    for (int i = 0; i < anzahl; ++i) {
        const std::string fen = zufallsstellung(material, z, orakel);
        Stellung_t st;
        // A FEN the board refuses counts as a mismatch and is always kept as an example, while
        // value mismatches stop being recorded after ten.
        if (!leseFenMitZaehlern(st, fen.c_str())) {
            ++v.abweichungen;
            v.beispiele.push_back(fen + ": not read by the board");
            continue;
        }
        ++v.stellungen;
        v.enPassant += st.epFeld != 0;
        int weiss = 0;
        // A probe without an answer is counted and not compared, so only stellungen minus
        // unbekannt positions reach the solver.
        if (!probe_bitbase(st, cache, false, weiss)) {
            ++v.unbekannt;
            continue;
        }
        // The probe gives its value from White's side, and negating it for Black to move gives the
        // side-to-move value the solver returns: weiss = 1 with Black to move becomes -1.
        const int bitbase = st.amZug == Weiss ? weiss : -weiss;
        const int soll = orakel.wert(fen);
        if (bitbase != soll) {
            ++v.abweichungen;
            if (v.beispiele.size() < 10)
                v.beispiele.push_back(fen + ": bitbase " + std::to_string(bitbase) + ", solver " +
                                      std::to_string(soll));
        }
    }
    return v;
}

std::vector<std::pair<std::string, int>> bitbasenwerte(const std::string& material, const std::string& ordner,
                                                       int anzahl, std::uint64_t saat,
                                                       orakel::Endspielorakel& fuerLegalitaet) {
    BitbaseCache_t cache;
    cache.set_cache_size(std::size_t(64) << 20);
    cache.setzePfad(ordner);
    std::vector<std::pair<std::string, int>> werte;
    std::uint64_t z = saat;
    for (int i = 0; i < anzahl; ++i) {
        const std::string fen = zufallsstellung(material, z, fuerLegalitaet);
        Stellung_t st;
        int weiss = 0;
        // A position that is read and answered by the bitbases gets its side-to-move value;
        // anything else goes to the fallback below.
        if (leseFenMitZaehlern(st, fen.c_str()) && probe_bitbase(st, cache, false, weiss)) {
            werte.emplace_back(fen, st.amZug == Weiss ? weiss : -weiss);
            continue;
        }
        // Without the colour-swapped file only "White does not win" is known.
        Bitbasestellung_t d;
        const bool nichtGewonnen =
            beschreibeStellung(st, d) && cache.read_bit(d.name, bitbase_index(d), false) == 0;
        // The result is 3 when the material's own bit reads 0, and 2 when the position cannot be
        // described or the bit is not 0.
        werte.emplace_back(fen, nichtGewonnen ? 3 : 2);
    }
    return werte;
}

Rundlauf rundlauf(const std::string& ordner, const std::string& name) {
    Rundlauf r;
    Bitbasestellung_t material;
    // A bad name, an unreadable file or a file shorter than its index leaves lesbar false and
    // every count at zero, which the caller reports as a failure.
    if (!materialAusName(name.c_str(), material)) return r;
    std::string inhalt;
    if (liesDatei(bitbaseDatei(ordner, material.name), inhalt) != Lesung::Gelesen) return r;
    const std::vector<std::uint8_t> datei(inhalt.begin(), inhalt.end());
    // One bit per position gives anzahlStellungen / 8 bytes, split into blocks of Blockgroesse
    // bytes; the index at the start of the file holds Indexeintrag bytes for each block.
    r.bloecke = std::size_t(anzahlStellungen(material) / 8 / Blockgroesse);
    if (datei.size() < r.bloecke * Indexeintrag + 3) return r;
    r.lesbar = true;
    for (std::size_t k = 0; k < r.bloecke; ++k) {
        const std::uint8_t* e = &datei[k * Indexeintrag];
        if (istKonstant(e)) {
            ++r.konstant;
            continue;
        }
        const std::size_t offset = eintragsOffset(e);
        // Byte 4 of an index entry gives the stored size, and 0 there marks a raw block of
        // Blockgroesse bytes.
        const std::size_t n = std::size_t(lesegroesse(e[4]));
        std::uint8_t block[Blockgroesse];
        std::size_t laenge = Blockgroesse;
        // A payload that runs past the end of the file counts as differing and is not decoded.
        if (offset + n > datei.size()) {
            ++r.abweichend;
            continue;
        }
        if (e[4] == 0) {
            std::memcpy(block, &datei[offset], Blockgroesse);
            ++r.roh;
        } else {
            StummerBeobachter still;
            if (!dekodiere(&datei[offset], n, block, still, laenge)) {
                ++r.abweichend;
                continue;
            }
            ++r.komprimiert;
        }
        std::uint8_t neu[Blockgroesse];
        std::memcpy(neu, block, Blockgroesse);
        // encode_block works in place, so it gets a copy and block stays unchanged for the
        // comparisons; its result is the encoded length, which equals Blockgroesse when the block
        // stays raw.
        const int m = encode_block(neu);
        // A raw block must still fail to compress, and a compressed one must come back with the
        // stored length and bytes.
        const bool gleich = e[4] == 0 ? m == Blockgroesse
                                      : std::size_t(m) == laenge && std::memcmp(neu, &datei[offset], laenge) == 0;
        std::uint8_t zurueck[Blockgroesse];
        // Decoding the new encoding must give back the original block; a raw result needs no
        // decoding.
        const bool dekodiert = m == Blockgroesse || (decode_block(neu, std::size_t(m), zurueck) &&
                                                    std::memcmp(zurueck, block, Blockgroesse) == 0);
        // Each block adds at most one to abweichend, however many of its checks fail.
        r.abweichend += !gleich || !dekodiert;
    }
    return r;
}

}  // namespace halveric::pruefung
