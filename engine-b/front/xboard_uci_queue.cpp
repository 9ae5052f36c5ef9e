/*
 * Hands the xboard translator's messages to the UCI interpreter and the output channel on one
 * worker thread. poste copies a message into a free preallocated slot and records the slot in a
 * ring, or appends it to the overflow deque when no slot fits or the deque already holds
 * something. The worker drains the ring before the deque, and it runs each message outside the
 * lock. The counters gepostet_ and erledigt_ let warteBisErledigt wait for the messages posted so
 * far. The destructor sets schliesst_ and wakes the worker, which carries out what is queued and
 * then returns.
 */
#include "xboard_uci_queue.h"

#include <algorithm>
#include <cstring>

#include "eingabe.h"
#include "search/ausgabe.h"

namespace halveric {

namespace {

// A few large slots for long position lines, some middle-sized, many small.
std::uint32_t slotKapazitaet(int i) { return i < 3 ? 75000 : i < 6 ? 2000 : 1000; }

}  // namespace

XboardUciQueue_t::XboardUciQueue_t(Eingabe_t& uci, Ausgabe_t& ausgabe)
    : uci_(uci), ausgabe_(ausgabe), arbeiter_(Stapel, [this] { arbeite(); }) {
    // The worker touches a slot only after a message was posted into it.
    std::lock_guard<std::mutex> sperre(sperre_);
    for (int i = 0; i < AnzahlSlots; ++i) {
        slots_[i].kapazitaet = slotKapazitaet(i);
        slots_[i].puffer = std::make_unique<char[]>(slots_[i].kapazitaet);
    }
}

XboardUciQueue_t::~XboardUciQueue_t() {
    {
        std::lock_guard<std::mutex> sperre(sperre_);
        schliesst_ = true;
    }
    neueNachricht_.setze();
    arbeiter_.warteAufEnde();
}

bool XboardUciQueue_t::poste(std::string_view text, Art art, std::string_view zweiterText) {
    // Both texts plus one terminator each: "isready" with no second text needs 9 bytes and fits a
    // 1000-byte slot.
    const std::size_t n = text.size() + zweiterText.size() + 2;
    {
        std::lock_guard<std::mutex> sperre(sperre_);
        if (schliesst_) return false;
        // Small messages take the small slots at the top; long ones fall through
        // to the large ones. Once anything waits in the overflow list, later
        // messages queue behind it.
        Slot* frei = nullptr;
        // Searching downward from slot 63 fills the small slots first and keeps the 75000-byte
        // slots free for long position lines.
        if (ueberlauf_.empty())
            for (int i = AnzahlSlots - 1; i >= 0 && !frei; --i)
                if (!slots_[i].belegt && slots_[i].kapazitaet >= n) frei = &slots_[i];
        if (frei) {
            frei->art = art;
            frei->belegt = 1;
            // Both texts are stored back to back, each ending in a zero; the worker finds the
            // second one just past the first terminator.
            char* p = std::copy(text.begin(), text.end(), frei->puffer.get());
            *p++ = 0;
            p = std::copy(zweiterText.begin(), zweiterText.end(), p);
            *p = 0;
            // At most 64 slots are busy at once, so the ring never overwrites an unread entry;
            // 2^32 is a multiple of 64, so the index stays consistent when the counter wraps.
            ring_[schreibIndex_ % AnzahlSlots] = frei;
            ++schreibIndex_;
        } else {
            ueberlauf_.push_back({art, std::string(text), std::string(zweiterText)});
        }
        // Overflow messages are counted as well, so warteBisErledigt also waits for them.
        ++gepostet_;
    }
    neueNachricht_.setze();
    return true;
}

void XboardUciQueue_t::warteBisErledigt() {
    std::unique_lock<std::mutex> sperre(sperre_);
    // The target is fixed at the call, so messages posted later do not lengthen the wait.
    const std::uint64_t ziel = gepostet_;
    erledigtSignal_.wait(sperre, [&] { return erledigt_ >= ziel; });
}

void XboardUciQueue_t::arbeite() {
    for (;;) {
        neueNachricht_.warte();
        bool zuletzt;
        {
            // Everything posted before the queue began closing is in it now.
            std::lock_guard<std::mutex> sperre(sperre_);
            zuletzt = schliesst_;
        }
        for (;;) {
            Slot* slot = nullptr;
            Nachricht uebrig;
            {
                std::lock_guard<std::mutex> sperre(sperre_);
                // Ring entries always predate the overflow entries, because poste uses slots only
                // while the deque is empty; taking the ring first keeps the posting order.
                if (leseIndex_ != schreibIndex_) {
                    slot = ring_[leseIndex_ % AnzahlSlots];
                    ++leseIndex_;
                } else if (!ueberlauf_.empty()) {
                    uebrig = std::move(ueberlauf_.front());
                    ueberlauf_.pop_front();
                } else {
                    break;
                }
            }
            // This runs without the lock, so poste never blocks while a UCI command waits for the
            // searcher.
            if (slot) {
                const char* text = slot->puffer.get();
                fuehreAus(slot->art, text, text + std::strlen(text) + 1);
            } else {
                fuehreAus(uebrig.art, uebrig.text.c_str(), uebrig.zweiterText.c_str());
            }
            {
                std::lock_guard<std::mutex> sperre(sperre_);
                // The slot is freed only now, because the message was read straight from its
                // buffer.
                if (slot) slot->belegt = 0;
                ++erledigt_;
            }
            erledigtSignal_.notify_all();
        }
        // The queue is fully drained here, and no message can arrive after closing.
        if (zuletzt) return;
    }
}

void XboardUciQueue_t::fuehreAus(std::int32_t art, const char* text, const char* zweiterText) {
    switch (art) {
        case UciBefehl: uci_.befehl(text); break;
        case Zeile: ausgabe_.zeile(text); break;
        // An empty second text is passed on as nullptr.
        case Fehler: ausgabe_.fehler(text, *zweiterText ? zweiterText : nullptr); break;
        default: break;
    }
}

}  // namespace halveric
