/*
 * Translates the xboard protocol into UCI lines for the engine's own UCI side, while keeping the
 * game record itself. That record holds the position, a move list of padded six-character texts
 * replayed from a base text, the clock and time plan, and flags for what the search is doing. Each
 * GUI line is matched in the command table under the lock and handled by a member, which sends UCI
 * lines with sende and writes GUI lines with schreibe. The search result arrives on another thread
 * through suchergebnis. That method checks the result still fits the position, plays and announces
 * the move, may offer a draw or resign, and may start pondering. Any change that makes a running
 * search obsolete first runs stopSequenz.
 */
#include "xboard_interface.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>

#include "board/angriffe.h"
#include "board/spielende.h"
#include "board/zugtext.h"
#include "einstellungsdatei.h"
#include "einstieg.h"
#include "knowledge/dateiablage.h"
#include "neuro/zeitkontrolle.h"
#include "search/befehlstext.h"
#include "search/optionen.h"
#include "xboard_ausgabe.h"

namespace halveric {

namespace {

// Answers to "ping" are cut to this many characters.
constexpr std::size_t PongLaenge = 29;

// Clocks stay far inside the 64-bit range whatever a command asks for.
std::int64_t ganzeMs(double ms) { return std::int64_t(std::clamp(ms, -1e15, 1e15)); }

// Every move in zugliste_ is padded this way, so the list can be split in steps of six and one
// move taken back by removing six characters. For example, "e2e4" becomes "e2e4" followed by two
// spaces.
std::string gepolstert(std::string text) {
    text.resize(std::max<std::size_t>(text.size(), 6), ' ');
    return text;
}

// `name` in the folder of the running program, or an empty text. Kept in
// the system's own narrow encoding throughout, so no conversion can fail.
std::string imProgrammordner(const char* name) {
#ifdef _WIN32
    char pfad[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, pfad, sizeof pfad);
    // A result that fills the buffer was cut short.
    if (n == 0 || n >= sizeof pfad) return {};
    const std::string programm(pfad, n);
    const std::size_t trenner = programm.find_last_of("\\/");
#else
    char pfad[4096];
    // readlink writes no terminating zero, so only the returned length is used.
    const ssize_t n = readlink("/proc/self/exe", pfad, sizeof pfad - 1);
    if (n <= 0) return {};
    const std::string programm(pfad, std::size_t(n));
    const std::size_t trenner = programm.rfind('/');
#endif
    if (trenner == std::string::npos) return {};
    // The kept separator joins the folder and the name.
    return programm.substr(0, trenner + 1) + name;
}

}  // namespace

// Searched front to back by befehl for an exact match of the first word. Entries that point to
// nichts are accepted and ignored.
const XBoardInterface_t::Eintrag XBoardInterface_t::Befehle[] = {
    {"xboard", &XBoardInterface_t::leerzeile},
    {"protover", &XBoardInterface_t::protover},
    {"accepted", &XBoardInterface_t::nichts},
    {"rejected", &XBoardInterface_t::nichts},
    {"random", &XBoardInterface_t::nichts},
    {"otim", &XBoardInterface_t::nichts},
    {"rating", &XBoardInterface_t::nichts},
    {"computer", &XBoardInterface_t::nichts},
    {"name", &XBoardInterface_t::nichts},
    {"new", &XBoardInterface_t::neu},
    {"variant", &XBoardInterface_t::variante},
    {"quit", &XBoardInterface_t::quit},
    {"force", &XBoardInterface_t::force},
    {"go", &XBoardInterface_t::go},
    {"playother", &XBoardInterface_t::playother},
    {"level", &XBoardInterface_t::level},
    {"st", &XBoardInterface_t::st},
    {"sd", &XBoardInterface_t::sd},
    {"time", &XBoardInterface_t::uhr},
    {"usermove", &XBoardInterface_t::usermove},
    {"?", &XBoardInterface_t::jetztZiehen},
    {"ping", &XBoardInterface_t::ping},
    {"draw", &XBoardInterface_t::draw},
    {"result", &XBoardInterface_t::result},
    {"setboard", &XBoardInterface_t::setboard},
    {"hint", &XBoardInterface_t::hint},
    {"bk", &XBoardInterface_t::leerzeile},
    {"undo", &XBoardInterface_t::einenZurueck},
    {"remove", &XBoardInterface_t::zweiZurueck},
    {"hard", &XBoardInterface_t::hard},
    {"easy", &XBoardInterface_t::easy},
    {"post", &XBoardInterface_t::post},
    {"nopost", &XBoardInterface_t::nopost},
    {"analyze", &XBoardInterface_t::analyze},
    {"exit", &XBoardInterface_t::verlasseAnalyse},
    {".", &XBoardInterface_t::analysestatus},
    {"memory", &XBoardInterface_t::memory},
    {"cores", &XBoardInterface_t::cores},
};

XBoardInterface_t::XBoardInterface_t(Eingabe_t& uci, const Optionen_t& optionen, XBoardAusgabe_t& ausgabe)
    : optionen_(optionen), ausgabe_(ausgabe), queue_(uci, ausgabe) {
    // The options are handed to the output so that istStumm can read NoOutput.
    setzeSpielZurueck();
    ausgabe_.setzeOptionen(&optionen_);
}

XBoardInterface_t::~XBoardInterface_t() = default;

void XBoardInterface_t::befehl(const char* zeile) {
    // Only the first 16 characters of the command word are compared; an empty line is ignored.
    const std::string wort = erstesWort(zeile, 16);
    if (wort.empty()) return;
    bool warten = false;
    {
        std::lock_guard<std::mutex> sperre(sperre_);
        // Until protover has set version 2 or more, any other command ends the session. The UCI
        // side gets "quit" with output left on, and the caller waits for it.
        if (protokoll_ < 2 && wort != "xboard" && wort != "protover") {
            melde("protocol version 2 required", zeile);
            beendeUci(false);
            warten = true;
        } else {
            const Eintrag* eintrag = std::find_if(std::begin(Befehle), std::end(Befehle),
                                                  [&](const Eintrag& e) { return wort == e.wort; });
            if (eintrag == std::end(Befehle)) {
                melde("unknown command", zeile);
            } else {
                (this->*eintrag->befehl)(zeile, ueberspringeLeerzeichen(zeile) + wort.size());
                // endet_ is set only by beendeUci, so from then on every command waits for the
                // queue to drain.
                warten = endet_;
            }
        }
    }
    // The UCI "quit" waits for a search whose result may be waiting for the lock.
    if (warten) queue_.warteBisErledigt();
}

// Any search is ended under the lock before "quit" is sent muted. The own move's search gets a
// plain stop; pondering or analysis, whose result is not wanted, gets a muted stop sequence.
void XBoardInterface_t::eingabeEnde() {
    {
        std::lock_guard<std::mutex> sperre(sperre_);
        if (denktSelbst_)
            sende("stop");  // the move the engine owes is still played
        else if (pondert_ || analyse_)
            stopSequenz();
        beendeUci(true);
    }
    queue_.warteBisErledigt();
}

void XBoardInterface_t::beendeUci(bool stumm) {
    endet_ = true;
    // The mute goes first, so the search that "quit" ends prints nothing.
    if (stumm) sende("setoption name NoOutput value true");
    sende("quit");
}

// During suchergebnis, lines go straight to the output, right after the "move" line, instead of
// through the queue.
void XBoardInterface_t::schreibe(const std::string& zeile) {
    if (imErgebnis_)
        ausgabe_.zeile(zeile);
    else
        queue_.poste(zeile, XboardUciQueue_t::Zeile);
}

// Falls back to `vorgabe` when the options table has no entry at `index`.
int XBoardInterface_t::option(int index, int vorgabe) const {
    return index < optionen_.anzahl() ? optionen_.wert(index) : vorgabe;
}

int XBoardInterface_t::legaleZuege() { return anzahlLegalerZuege(info_, spiel_); }

// ---------------------------------------------------------------- commands

void XBoardInterface_t::leerzeile(const char*, const char*) { schreibe(""); }

void XBoardInterface_t::protover(const char*, const char* rest) {
    // Without a readable number the version is left unchanged. 1 or less is refused and ends the
    // session.
    leseZahl32(rest, protokoll_);
    if (protokoll_ <= 1) {
        melde("protocol version 2 required", ueberspringeLeerzeichen(rest));
        beendeUci(false);
        return;
    }
    sende("debug on");  // the UCI side then reports every variation and current move
    // "done=0" comes first, so the GUI waits for the "done=1" sent once the settings file has been
    // read.
    for (const std::string& f : {std::string("feature done=0"), "feature myname=\"Halveric " + std::string(Version) + "\"",
                                 std::string("feature ping=1"), std::string("feature setboard=1"),
                                 std::string("feature playother=1"), std::string("feature usermove=1"),
                                 std::string("feature sigint=0"),
                                 std::string("feature variants=\"normal,fischerandom\""),
                                 std::string("feature colors=0"), std::string("feature ics=0"),
                                 std::string("feature name=1"), std::string("feature memory=1"),
                                 std::string("feature smp=1")})
        schreibe(f);
    leseEinstellungen();
}

void XBoardInterface_t::leseEinstellungen() {
    // A folder of that name counts as no file.
    std::string text;
    if (liesDatei(Einstellungsdatei, text) != Lesung::Gelesen &&
        liesDatei(imProgrammordner(Einstellungsdatei), text) != Lesung::Gelesen) {
        melde("file 'Halveric.ini' not found", "protover");
        schreibe("feature done=1");
        return;
    }
    // The lines reach the UCI side before any game command.
    for (const std::string& befehl : einstellungsbefehle(text)) sende(befehl);
    // The settings lines may have changed the UCI side's view, so the record is rebuilt from the
    // start position.
    setzeGrundstellungMitHistorie(spiel_);
    berechneInfo(spiel_, info_);
    schreibe("feature done=1");
}

void XBoardInterface_t::neu(const char*, const char*) {
    // The old search is ended before the UCI side is reset, then a new search is started at once
    // if analysis mode is on.
    stopSequenz();
    sende("position startpos");
    sende("setoption name UCI_Chess960 value false");
    sende("setoption name Clear Hash value true");
    sende("ucinewgame");
    chess960Partie_ = false;
    setzeSpielZurueck();
    if (analyse_) starteAnalyse();
}

void XBoardInterface_t::variante(const char* zeile, const char*) {
    // Any line containing "fischerandom" switches to Chess960; every other variant switches it
    // off.
    chess960Partie_ = std::strstr(zeile, "fischerandom") != nullptr;
    sende(std::string("setoption name UCI_Chess960 value ") + (chess960Partie_ ? "true" : "false"));
}

void XBoardInterface_t::quit(const char*, const char*) { beendeUci(true); }

void XBoardInterface_t::force(const char*, const char*) {
    stopSequenz();
    erzwungen_ = true;
}

void XBoardInterface_t::go(const char*, const char*) {
    erzwungen_ = false;
    // The clock charge in suchergebnis counts from this moment.
    zeitstempel_ = jetztMs();
    denke(0);
}

void XBoardInterface_t::playother(const char*, const char*) { erzwungen_ = false; }

void XBoardInterface_t::level(const char* zeile, const char* rest) {
    if (!leseLevel(rest, zeitplan_)) {
        melde("bad parameters", zeile);
        return;
    }
    // The clock starts at the base time of the first period. Clearing fixed time and depth makes
    // denke use the clocks.
    uhr_ = ganzeMs(zeitplan_[0].basisMs);
    festeZugzeit_ = -1;
    festeTiefe_ = -1;
}

void XBoardInterface_t::st(const char*, const char* rest) {
    char* ende = nullptr;
    const double sekunden = std::strtod(rest, &ende);
    // A text with no number leaves all settings as they were.
    if (ende == rest) return;
    // "st 5" gives 5000 ms per move.
    festeZugzeit_ = ganzeMs(sekunden * 1000);
    festeTiefe_ = -1;
}

void XBoardInterface_t::sd(const char*, const char* rest) {
    if (!leseZahl32(rest, festeTiefe_)) return;
    festeZugzeit_ = -1;
}

void XBoardInterface_t::uhr(const char*, const char* rest) {
    std::int64_t zentisekunden;
    // The GUI gives centiseconds: "time 6000" sets 60000 ms.
    if (leseZahl(rest, zentisekunden)) uhr_ = ganzeMs(double(zentisekunden) * 10);
}

void XBoardInterface_t::usermove(const char*, const char* rest) {
    zeitstempel_ = jetztMs();
    const std::string text = gepolstert(erstesWort(rest, 6));
    const Zug_t zug = textZuZug(spiel_, text.c_str());
    // Computed before the move is made, because the text depends on the position it is played
    // from.
    const std::string kanonisch = gepolstert(zugText(spiel_, zug));
    // An illegal move leaves the record, list and search untouched.
    if (!zug || !macheSpielzug(spiel_, info_, zug)) {
        schreibe("Illegal move: " + text);
        return;
    }
    // The engine's own text of the move, so that the UCI side reads exactly this move.
    zugliste_ += kanonisch;
    // Even in force mode a finished game is announced, because spielende writes the result line.
    if (spielende()) {
        // A search of the position before this move must not play on.
        if (analyse_ || pondert_ || denktSelbst_) stopSequenz();
        return;
    }
    if (analyse_) {
        stopSequenz();
        starteAnalyse();
        return;
    }
    if (erzwungen_) return;
    if (ponderErlaubt_ && pondert_) {
        // The guess was right, so the ponder search just continues as the real search.
        if (zug == erwarteterZug_) {
            sende("ponderhit");
            // The running search is now the search for the engine's own move.
            pondert_ = false;
            denktSelbst_ = true;
            ausgabe_.setzeZusatz("");
            return;
        }
        // The guess was wrong: the ponder search is stopped and a new search starts below.
        stopSequenz();
    }
    denke(0);
}

void XBoardInterface_t::jetztZiehen(const char*, const char*) {
    // While pondering there is no own search to hurry; otherwise a plain stop makes the search
    // play its move now.
    if (!(ponderErlaubt_ && pondert_)) sende("stop");
}

void XBoardInterface_t::ping(const char* zeile, const char*) {
    std::string antwort = std::string(ueberspringeLeerzeichen(zeile)).substr(0, PongLaenge);
    // Changes "ping N" into "pong N".
    if (antwort.size() >= 2) antwort[1] = 'o';
    // While the engine works on its own move, the answer is held back. gibPongsFrei releases it
    // after the move or when the search is stopped.
    if (denktSelbst_ && !pondert_)
        verzoegertePongs_.push_back(antwort);
    else
        schreibe(antwort);
}

// Only noted here; remisangebot answers it when the engine next moves.
void XBoardInterface_t::draw(const char*, const char*) { gegnerBietetRemis_ = true; }

void XBoardInterface_t::result(const char*, const char*) { stopSequenz(); }

void XBoardInterface_t::setboard(const char*, const char* rest) {
    stopSequenz();
    const char* fen = ueberspringeLeerzeichen(rest);
    if (leseFenMitZaehlern(spiel_, fen)) {
        // The FEN text is kept as the base of later UCI position lines.
        basis_ = std::string("fen ") + fen;
    } else {
        melde("Illegal position", fen);
        // The record agrees with the base text the UCI side will be given.
        basis_ = "startpos";
        setzeGrundstellungMitHistorie(spiel_);
    }
    berechneInfo(spiel_, info_);
    // Moves now count from the new base, and any old ponder guess no longer applies.
    zugliste_.clear();
    erwarteterZug_ = 0;
    if (analyse_) starteAnalyse();
}

void XBoardInterface_t::hint(const char*, const char*) {
    // In analysis the hint is the first move of the latest variation; otherwise it is the ponder
    // move expected from the opponent.
    if (analyse_) {
        const std::string hinweis = ausgabe_.hinweis();
        if (!hinweis.empty()) schreibe("Hint: " + hinweis);
    } else if (erwarteterZug_) {
        schreibe("Hint: " + guiZugText(erwarteterZug_));
    }
}

void XBoardInterface_t::einenZurueck(const char*, const char*) {
    // Taking back only happens in force or analysis mode; the remembered scores are cleared either
    // way.
    if (erzwungen_ || analyse_) {
        nimmZurueck(6);
        if (analyse_) {
            stopSequenz();
            starteAnalyse();
        }
    }
    loescheWerte();
}

void XBoardInterface_t::zweiZurueck(const char*, const char*) {
    // A search of the position being taken back must not play its move.
    if (pondert_ || denktSelbst_) {
        stopSequenz();
        erwarteterZug_ = 0;
    }
    // Two moves are twelve characters of the list.
    nimmZurueck(12);
    loescheWerte();
}

void XBoardInterface_t::hard(const char*, const char*) { ponderErlaubt_ = true; }

void XBoardInterface_t::easy(const char*, const char*) {
    // A running ponder search is ended before pondering is switched off.
    if (pondert_) stopSequenz();
    ponderErlaubt_ = false;
}

void XBoardInterface_t::post(const char*, const char*) { ausgabe_.setzePost(true); }

void XBoardInterface_t::nopost(const char*, const char*) { ausgabe_.setzePost(false); }

void XBoardInterface_t::analyze(const char*, const char*) {
    stopSequenz();
    starteAnalyse();
}

void XBoardInterface_t::verlasseAnalyse(const char*, const char*) {
    // Outside analysis "exit" does nothing; leaving it clears the hash.
    if (!analyse_) return;
    stopSequenz();
    ausgabe_.setzeAnalyse(false);
    analyse_ = false;
    sende("setoption name Clear Hash value true");
}

void XBoardInterface_t::analysestatus(const char*, const char*) {
    if (analyse_) schreibe(ausgabe_.statuszeile(jetztMs()));
}

void XBoardInterface_t::memory(const char*, const char* rest) {
    std::int64_t mb;
    if (!leseZahl(rest, mb)) return;
    char zeile[64];
    // Four megabytes are kept back, with at least 1: "memory 64" gives Hash 60, and "memory 3"
    // gives 1.
    std::snprintf(zeile, sizeof zeile, "setoption name Hash value %ld", long(std::max<std::int64_t>(mb - 4, 1)));
    sende(zeile);
}

void XBoardInterface_t::cores(const char*, const char* rest) {
    std::int32_t n;
    if (!leseZahl32(rest, n)) return;
    // Values below 1 become 1.
    sende("setoption name NumberOfProcessors value " + std::to_string(std::max(n, 1)));
}

// ---------------------------------------------------------------- the game

void XBoardInterface_t::setzeSpielZurueck() {
    setzeGrundstellungMitHistorie(spiel_);
    berechneInfo(spiel_, info_);
    erwarteterZug_ = 0;
    basis_ = "startpos";
    zugliste_.clear();
    zeitplan_ = standardZeitplan();
    // A 300000 ms clock applies until "level" or "time" sets another.
    uhr_ = 300000;
    festeZugzeit_ = -1;
    festeTiefe_ = -1;
    erzwungen_ = false;
    loescheWerte();
    weissZuletzt_ = false;
}

void XBoardInterface_t::loescheWerte() {
    anzahlWerte_ = 0;
    remisZaehler_ = 0;
    gegnerBietetRemis_ = false;
}

void XBoardInterface_t::stopSequenz() {
    // The search is stopped between two NoOutput changes, so its result is muted and plays no
    // move. The flags are cleared at once, so no result is awaited.
    sende("setoption name NoOutput value true");
    sende("stop");
    sende("setoption name NoOutput value false");
    ausgabe_.setzeZusatz("");
    pondert_ = false;
    denktSelbst_ = false;
    // No move will follow: pings held back for it are answered now.
    gibPongsFrei();
}

void XBoardInterface_t::gibPongsFrei() {
    for (const std::string& pong : verzoegertePongs_) queue_.poste(pong, XboardUciQueue_t::Zeile);
    verzoegertePongs_.clear();
}

std::string XBoardInterface_t::positionszeile(Zug_t ponder) const {
    std::string zeile = "position " + basis_;
    // " moves " is added only when there is at least one move. Each listed move keeps its padding
    // spaces as separators.
    if (!zugliste_.empty() || ponder) zeile += " moves " + zugliste_;
    if (ponder) zeile += gepolstert(zugText(spiel_, ponder));
    return zeile;
}

void XBoardInterface_t::denke(Zug_t ponder) {
    // A new search never queues behind one that only a "stop" would end, and
    // an analysis ends with it ("go" while analysing), so that its move is played.
    if (denktSelbst_ || pondert_ || analyse_) stopSequenz();
    // Any analysis ends here, so the search started below plays its move.
    analyse_ = false;
    ausgabe_.setzeAnalyse(false);
    denktSelbst_ = !ponder;
    pondert_ = ponder != 0;
    sende(positionszeile(ponder));
    // The ponder move is shown in the thinking lines of the ponder search.
    ausgabe_.beginneSuche(legaleZuege(), ponder ? zugText(spiel_, ponder) : std::string());

    char zeile[200];
    // A fixed depth wins over a fixed move time, which wins over the clocks.
    if (festeTiefe_ > 0) {
        std::snprintf(zeile, sizeof zeile, "go depth %ld", long(festeTiefe_));
    } else if (festeZugzeit_ >= 0) {
        std::snprintf(zeile, sizeof zeile, "go movetime %10.0f", double(festeZugzeit_));
    } else {
        // A ponder search already plans for the move after the expected one, so the half-move
        // count is one more.
        const PeriodenStand_t stand = periodenStand(zeitplan_, halbzuege() + (ponder ? 1 : 0));
        const double inkrement = zeitplan_[std::size_t(stand.periode)].inkrementMs;
        // Both sides get the engine's own clock and the period's increment.
        int n = std::snprintf(zeile, sizeof zeile, "go wtime %16.0f btime %16.0f winc %16.0f binc %16.0f", double(uhr_),
                              double(uhr_), inkrement, inkrement);
        // movestogo is sent only in a period with a move count.
        if (stand.zuegeBisKontrolle > 0)
            n += std::snprintf(zeile + n, sizeof zeile - std::size_t(n), " movestogo %d", stand.zuegeBisKontrolle);
        // Appended after the last write position, so it follows movestogo when that was written.
        if (ponder) std::snprintf(zeile + n, sizeof zeile - std::size_t(n), " ponder");
    }
    sende(zeile);
}

void XBoardInterface_t::starteAnalyse() {
    // The flag is set first, so suchergebnis drops any result that arrives in between.
    analyse_ = true;
    sende(positionszeile(0));
    ausgabe_.setzeAnalyse(true);
    ausgabe_.beginneAnalyse(legaleZuege(), jetztMs());
    sende("go infinite");
}

bool XBoardInterface_t::spielende() {
    int ergebnis = 0;
    const char* zeile = nullptr;
    // No legal move: the sign of `ergebnis` picks the winner, and zero means stalemate.
    if (!hatLegalenZug(info_, spiel_, &ergebnis)) {
        zeile = ergebnis > 0 ? "1-0 {White mates}" : ergebnis < 0 ? "0-1 {Black mates}" : "1/2-1/2 {Stalemate}";
    } else {
        // Codes 50, 10 and 3 from remisZustand give the three draw lines; any other code means
        // play goes on.
        switch (remisZustand(spiel_, info_.schluessel, true)) {
            case 50: zeile = "1/2-1/2 {Draw by 50 move rule}"; break;
            case 10: zeile = "1/2-1/2 {Insufficient material}"; break;
            case 3: zeile = "1/2-1/2 {Draw by repetition}"; break;
            default: break;
        }
    }
    if (zeile) schreibe(zeile);
    return zeile != nullptr;
}

// Rebuilds position and info from the base text and the move list; used after taking moves back.
void XBoardInterface_t::nachspielen() {
    if (basis_ == "startpos")
        setzeGrundstellungMitHistorie(spiel_);
    else
        leseFenMitZaehlern(spiel_, basis_.c_str() + 4);
    berechneInfo(spiel_, info_);
    // Walks the list in six-character steps, one padded move each.
    for (std::size_t i = 0; i + 6 <= zugliste_.size(); i += 6) {
        const std::string text = zugliste_.substr(i, 6);
        if (!macheSpielzug(spiel_, info_, textZuZug(spiel_, text.c_str()))) {
            zugliste_.resize(i);  // never reached: every listed move was legal when entered
            break;
        }
    }
}

std::string XBoardInterface_t::guiZugText(Zug_t zug) const {
    // A Chess960 start can have the standard castling geometry; the GUI of a
    // Chess960 game then still reads a king's two-step as a king move, so
    // castling is written as in any Chess960 position.
    if (!chess960Partie_ || zugArt(zug) != Rochade || spiel_.chess960) return zugText(spiel_, zug);
    Stellung_t alsChess960 = spiel_;
    alsChess960.chess960 = 1;
    return zugText(alsChess960, zug);
}

void XBoardInterface_t::nimmZurueck(std::size_t zeichen) {
    // Never removes more characters than the list holds.
    zugliste_.resize(zugliste_.size() - std::min(zeichen, zugliste_.size()));
    nachspielen();
}

// ---------------------------------------------------------------- the engine's move

void XBoardInterface_t::suchergebnis(const Stellung_t& st, Zug_t besterZug, Zug_t ponderZug) {
    std::lock_guard<std::mutex> sperre(sperre_);
    // A stop sequence or a new game may have come between the search's end and
    // this lock: only the result of the search still asked for counts.
    if (ausgabe_.istStumm() || ausgabe_.istAnalyse() || !denktSelbst_) return;
    // A result for any other position than the current one is dropped.
    if (berechneSchluessel(st) != info_.schluessel) return;
    imErgebnis_ = true;
    denktSelbst_ = false;
    bool vorbei = true;
    if (istLegal(info_, spiel_, besterZug)) {
        remisangebot();
        ausgabe_.zeile("move " + guiZugText(besterZug));
        // The time used since the opponent's move is charged and the period's increment added. For
        // example, 10000 ms minus 2500 ms used plus 1000 ms gives 8500 ms.
        uhr_ = uhr_ - (jetztMs() - zeitstempel_) + ganzeMs(zeitZugabe(zeitplan_, halbzuege()));
        // A small positive clock is raised to 150 ms; a negative one is left as it is.
        if (uhr_ >= 0 && uhr_ < 150) uhr_ = 150;
        // The list gets the engine's own text, while the GUI got guiZugText.
        zugliste_ += gepolstert(zugText(spiel_, besterZug));
        macheSpielzug(spiel_, info_, besterZug);
        vorbei = spielende() || aufgeben();
    } else {
        spielende();  // no move to play: the game is over, and the GUI hears why again
    }
    // Held pings are answered after the "move" line, still in direct-write mode.
    gibPongsFrei();
    imErgebnis_ = false;
    if (vorbei) return;
    // Kept for "hint" and for the ponderhit test in usermove.
    erwarteterZug_ = ponderZug;
    // Pondering needs permission, no pending quit, clock play and a legal guessed move.
    if (ponderErlaubt_ && !endet_ && ponderZug && festeTiefe_ <= 0 && festeZugzeit_ < 0 &&
        istLegal(info_, spiel_, ponderZug))
        denke(ponderZug);
}

void XBoardInterface_t::remisangebot() {
    const bool weiss = spiel_.amZug == Weiss;
    // After a change of side, the old scores belong to the other side and are dropped.
    if (weiss != weissZuletzt_) {
        // The engine changed sides.
        anzahlWerte_ = 0;
        remisZaehler_ = 0;
        weissZuletzt_ = weiss;
    }
    // Scores are shifted into werte_, newest first, and at most four are kept. A forced move
    // records no score.
    if (legaleZuege() > 1) {
        std::copy_backward(werte_, werte_ + 3, werte_ + 4);
        werte_[0] = ausgabe_.letzterWert();
        anzahlWerte_ = std::min(anzahlWerte_ + 1, 4);
    }
    ++remisZaehler_;
    if (gegnerBietetRemis_)
        remisZaehler_ = std::int32_t(std::clamp<std::int64_t>(halbzuege(), remisZaehler_, INT32_MAX));
    // An offer needs four scores recorded, plus either more than 20 moves counted or an open offer
    // from the opponent.
    if ((remisZaehler_ <= 20 && !gegnerBietetRemis_) || anzahlWerte_ < 4) return;
    // With the opponent's offer, any score of 1 or less counts; otherwise only -1 to 1.
    const int untergrenze = gegnerBietetRemis_ ? -XBoardAusgabe_t::KeinWert : -1;
    gegnerBietetRemis_ = false;
    // Only the three newest scores are checked.
    if (std::all_of(werte_, werte_ + 3, [&](int w) { return w >= untergrenze && w <= 1; })) {
        remisZaehler_ = 0;
        ausgabe_.zeile("offer draw");
    }
}

bool XBoardInterface_t::aufgeben() {
    // The option is scaled by -10 and capped at -20000: 700 gives -7000, and 3000 gives -20000.
    const int schwelle = std::max(-10 * option(OptResign, 700), -20000);
    if (anzahlWerte_ < 4 || std::any_of(werte_, werte_ + 4, [&](int w) { return w > schwelle; })) return false;
    // The engine does not resign if its newest score rose above the one before it.
    if (werte_[0] > werte_[1]) return false;
    ausgabe_.zeile("resign");
    return true;
}

}  // namespace halveric
