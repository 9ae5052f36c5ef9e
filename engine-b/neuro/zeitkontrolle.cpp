/*
 * Sets a search's limits from a "go" command and answers the search's stop questions. zuteilen
 * resets every limit to unlimited and then applies only the first mode that matches: infinite,
 * depth or mate, move time, nodes, or clock time. Elapsed time counts from the zuteilen call on a
 * monotonic clock, or is the node count in node-clock mode.
 */
#include "zeitkontrolle.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace halveric {

std::int64_t jetztMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Zeitkontrolle_t::zuteilen(const GoParameter_t& p) {
    *this = Zeitkontrolle_t{};
    start = jetztMs();
    knotenUhr = p.knotenUhr;
    wurzelNachSchlag = p.wurzelNachSchlag;
    if (p.unendlich) return;
    if (p.tiefe > 0 || p.matt > 0) {
        // Huge values only mean "no limit"; keep the arithmetic inside 32 bits.
        if (p.tiefe > 0) tiefengrenze = std::min(p.tiefe - 1, KeineTiefengrenze);
        // Example: a mate in 3 allows iterations up to 2 * 3 + 3 = 9.
        if (p.matt > 0) tiefengrenze = std::min(2 * std::min(p.matt, KeineTiefengrenze) + 3, KeineTiefengrenze);
        return;
    }
    if (p.zugzeit > 0) {
        hartzeit = std::min(p.zugzeit, UnbegrenzteZeit);
        return;
    }
    if (p.knoten > 0) {
        // Example: a request for 100 nodes becomes 200 soft and 2000 hard.
        knotengrenze = std::clamp<std::int64_t>(p.knoten, 200, UnbegrenzteKnoten / 10);
        hartknoten = 10 * knotengrenze;
        return;
    }
    const double n = (p.zuegeBisKontrolle >= 1 && p.zuegeBisKontrolle <= 99) ? p.zuegeBisKontrolle : 99;
    // Clocks beyond any real game are clamped first, so the arithmetic cannot overflow.
    const auto begrenzt = [](std::int64_t t) { return std::clamp(t, -UnbegrenzteZeit, UnbegrenzteZeit); };
    const double l = double(std::max<std::int64_t>(begrenzt(p.restzeit) - 200, 50));
    const double m = double(std::max<std::int64_t>(begrenzt(p.inkrement) - 100, 0));
    // o is the number of moves the remaining time is spread over. It rises from about 1.55 at n =
    // 1 to about 53 at n = 99, and v = 1.6^(1 - o) shrinks as o grows.
    const double o = 55 * std::tanh(1.05 * n / 55) + 0.5;
    const double v = std::pow(1.6, 1 - o);
    double a = m + l / o;
    double b = (v + (1 - v) / 10) * l + 3 * m;
    double h = std::min((v + (1 - v) / 7) * l + 4 * m, l);
    // Applied in this order, all three rules hold at the end: 1.2 B <= H and 2 A <= B <= 4 A.
    if (1.2 * b > h) b = h / 1.2;
    if (2 * a > b) a = b / 2;
    if (b > 4 * a) b = 4 * a;
    zielzeit = std::int64_t(a);
    hoechstzeit = std::int64_t(b);
    hartzeit = std::int64_t(h);
}

std::int64_t Zeitkontrolle_t::verstrichen(std::int64_t knoten) const { return knotenUhr ? knoten : jetztMs() - start; }

bool Zeitkontrolle_t::hartesEnde(std::int64_t knoten) const {
    return knoten >= hartknoten || verstrichen(knoten) >= hartzeit;
}

bool Zeitkontrolle_t::weichesEnde(std::int64_t knoten) const { return verstrichen(knoten) >= hoechstzeit; }

bool Zeitkontrolle_t::weiterSuchen(std::int64_t knoten, double x) const {
    const double e = double(verstrichen(knoten));
    const double b = double(hoechstzeit);
    // 25 / A < (x + 17) / (1.2 e + 0.001), multiplied out so that A = 0 needs no division.
    return knoten < knotengrenze && e < b && 2.2 * e <= b && 25 * (1.2 * e + 0.001) < double(zielzeit) * (x + 17);
}

}  // namespace halveric
