// The real halveric in xboard mode, started in a fresh working folder and
// driven as an xboard GUI drives it.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "engine_process.h"
#include "temp_ordner.h"

namespace xboard_test {

using namespace std::chrono_literals;

// Generous: start-up and searches under the sanitizers on a loaded machine are slow.
inline constexpr auto Lange = 60s;

struct Halveric {
    TempOrdner ordner;
    protocol::EngineProcess p;
    std::vector<std::string> features;
    int pings = 0;

    // Starts `programm` (the built halveric by default) in `arbeitsordner`
    // (its own fresh folder by default) and completes "xboard" / "protover 2".
    explicit Halveric(const std::vector<std::string>& argumente = {}, const std::string& programm = ENGINE_PATH,
                      const std::string& arbeitsordner = "")
        : p(programm, argumente, arbeitsordner.empty() ? ordner.pfad.string() : arbeitsordner) {
        p.send("xboard");
        p.send("protover 2");
        p.waitForLine("feature done=1", Lange, &features);
    }

    // Every command sent so far has been handled.
    void abgleichen(std::vector<std::string>* gesehen = nullptr) {
        const std::string n = std::to_string(++pings);
        p.send("ping " + n);
        ASSERT_TRUE(p.waitForLine("pong " + n, Lange, gesehen)) << "no pong " << n;
    }

    // The lines up to and including the engine's next "move"; empty if none came.
    std::vector<std::string> bisZug() {
        std::vector<std::string> zeilen;
        if (!p.waitForPrefix("move ", Lange, &zeilen)) zeilen.clear();
        return zeilen;
    }
};

// The move text of a "move" line.
inline std::string zugAus(const std::vector<std::string>& zeilen) {
    return zeilen.empty() ? "" : zeilen.back().substr(5);
}

// Whether `zug` is legal after `zuege` from the position `fen` ("" = the start position).
inline bool legal(const std::string& fen, const std::vector<std::string>& zuege, const std::string& zug) {
    halveric::Stellung_t st;
    if (fen.empty())
        halveric::setzeGrundstellungMitHistorie(st);
    else if (!halveric::leseFenMitZaehlern(st, fen.c_str()))
        return false;
    halveric::Stellungsinfo_t info;
    halveric::berechneInfo(st, info);
    for (const auto& z : zuege)
        if (!halveric::macheSpielzug(st, info, halveric::textZuZug(st, z.c_str()))) return false;
    return halveric::istLegal(info, st, halveric::textZuZug(st, zug.c_str()));
}

// Thinking lines: "depth score time nodes pv...".
inline bool istDenkzeile(const std::string& z) {
    std::istringstream in(z);
    long long zahl;
    int zahlen = 0;
    while (zahlen < 4 && in >> zahl) ++zahlen;
    return zahlen == 4;
}

inline int tiefe(const std::string& denkzeile) { return std::stoi(denkzeile); }

}  // namespace xboard_test
