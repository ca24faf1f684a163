/*
 * Turns one text command line into an action on the simulated instrument and a reply. Execute
 * splits the line on blanks, dispatches on the first word and checks each command's word count and
 * values with the local parsers. The parsers read words from a running position and leave the
 * caller to check that every word was used. All lasting state lives in the instrument held by
 * reference. The result carries the reply line, the messages for the transport to send in order,
 * and the quit flag; program data crosses this interface only as hex text.
 */
#include "tools/sim/SimControl.h"

#include <cctype>
#include <sstream>

namespace ravadesim {

namespace {

// Accepts only plain decimal digits, so signs and blanks fail. At most nine digits keep v below
// 10^9 and clear of int overflow. "042" in range 0–127 gives 42, and value stays untouched on any
// failure.
bool ParseInt(const std::string& word, int low, int high, int& value) {
    if (word.empty() || word.size() > 9) return false;
    int v = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    value = v;
    return true;
}

// Leaves type untouched when the word is none of the three names.
bool ParseType(const std::string& word, Type& type) {
    if (word == "sound") {
        type = Type::Sound;
    } else if (word == "multi") {
        type = Type::Multi;
    } else if (word == "drums") {
        type = Type::Drums;
    } else {
        return false;
    }
    return true;
}

// "<bank> <number>" for sounds, "<number>" for multis and drum maps, or "edit"; with allowAll
// also "all". Yields the bank code and number as the wire carries them.
bool ParseAddress(Type type, const std::vector<std::string>& words, std::size_t& at, bool allowAll,
                  unsigned char& bank, unsigned char& number) {
    // Fails when no word is left, so callers need not check the word count first.
    if (at >= words.size()) return false;
    if (words[at] == "edit" || (allowAll && words[at] == "all")) {
        bank = words[at] == "edit" ? kBankEdit : kBankAll;
        number = 0;
        ++at;
        return true;
    }
    int b = 0;
    // Only sounds have a bank word, 0–2. Multis and drum maps use bank 0 and just a number: 0–99
    // for multis, 0–19 for drum maps. "sound 1 42" yields bank 1 and number 42, with at moved past
    // both words.
    if (type == Type::Sound) {
        if (!ParseInt(words[at], 0, BankCount(type) - 1, b)) return false;
        ++at;
        if (at >= words.size()) return false;
    }
    int n = 0;
    if (!ParseInt(words[at], 0, BankSize(type) - 1, n)) return false;
    ++at;
    bank = static_cast<unsigned char>(b);
    number = static_cast<unsigned char>(n);
    return true;
}

// "[once|always|<count>] [after <k>]"; once when nothing is given.
bool ParsePlan(const std::vector<std::string>& words, std::size_t at, FaultPlan& plan) {
    // Starts from once with nothing skipped. "always" sets count to -1, which FaultPlan::Next
    // never counts down.
    plan = FaultPlan{0, 1};
    if (at < words.size() && words[at] != "after") {
        if (words[at] == "once") {
            plan.count = 1;
        } else if (words[at] == "always") {
            plan.count = -1;
        } else if (!ParseInt(words[at], 1, 1000000, plan.count)) {
            return false;
        }
        ++at;
    }
    if (at < words.size()) {
        // "after" may only stand as the last two words, so "after 2 5" fails. For example, "3
        // after 2" lets two messages pass and then hits three.
        if (words[at] != "after" || at + 2 != words.size()) return false;
        if (!ParseInt(words[at + 1], 0, 1000000, plan.after)) return false;
        at += 2;
    }
    return at == words.size();
}

CommandResult Ok(const std::string& text = {}) {
    return {text.empty() ? "ok" : "ok " + text, {}};
}
CommandResult Error(const std::string& text) {
    return {"error " + text, {}};
}

}  // namespace

// Gives two lowercase digits per byte with no separators: {0x7F, 0x05} gives "7f05", and empty
// input gives empty text.
std::string ToHex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

bool FromHex(const std::string& text, Bytes& bytes) {
    bytes.clear();
    // high holds a byte's first digit until its second arrives; -1 means the parser is between
    // bytes.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // A blank between a byte's two digits fails, so "7 f" is refused while "7f 05" gives
            // {0x7F, 0x05}.
            if (high >= 0) return false;
            continue;
        }
        int v;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else {
            return false;
        }
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + v));
            high = -1;
        }
    }
    // An odd digit count leaves high pending and fails. Empty or blank-only text succeeds with no
    // bytes.
    return high < 0;
}

// Writes one line of key=value pairs in a fixed order, ready for the "stats" reply.
std::string FormatStats(const SimStats& s) {
    std::ostringstream out;
    out << "in=" << s.in << " requests=" << s.requests << " answers=" << s.answers
        << " withheld=" << s.withheld << " unsolicited=" << s.unsolicited
        << " damaged=" << s.damaged << " stored=" << s.stored << " stored_edit=" << s.storedEdit
        << " stored_global=" << s.storedGlobal << " rejected=" << s.rejected
        << " foreign=" << s.foreign;
    return out.str();
}

CommandResult SimControl::Execute(const std::string& line) {
    std::vector<std::string> words;
    {
        std::istringstream in(line);
        for (std::string w; in >> w;) words.push_back(w);
    }
    // A blank-only line also yields no words.
    if (words.empty()) return Error("empty command");
    const std::string& cmd = words[0];

    if (cmd == "ping") return Ok();
    if (cmd == "quit") {
        CommandResult r = Ok();
        r.quit = true;
        return r;
    }
    if (cmd == "device") {
        // Without an argument it reports the current id. With one it sets an id from 0 to 127, the
        // seven bits a device byte can carry.
        if (words.size() == 1) return Ok(std::to_string(sim.Device()));
        int id = 0;
        if (words.size() != 2 || !ParseInt(words[1], 0, 127, id))
            return Error("usage: device <0-127>");
        sim.SetDevice(static_cast<unsigned char>(id));
        return Ok();
    }
    if (cmd == "withhold") {
        if (words.size() == 2 && words[1] == "off") {
            sim.Withhold() = FaultPlan();
        } else if (words.size() == 2 && words[1] == "on") {
            sim.Withhold() = FaultPlan{0, -1};
        } else {
            FaultPlan plan;
            // A count word must come before "after". ParsePlan alone would read "withhold after 2"
            // as once after 2, which this form refuses.
            if (words.size() < 2 || words[1] == "after" || !ParsePlan(words, 1, plan))
                return Error("usage: withhold on|off|<count> [after <k>]");
            sim.Withhold() = plan;
        }
        return Ok();
    }
    if (cmd == "damage") {
        static const Damage kinds[] = {Damage::None,  Damage::Checksum, Damage::Length,
                                       Damage::NoEnd, Damage::HighBit,  Damage::Device};
        const Damage* kind = nullptr;
        for (const Damage& k : kinds) {
            // "off" is DamageName of Damage::None, so "damage off" maps to None, which takes no
            // plan. The other kinds read an optional plan from word 2, defaulting to once.
            if (words.size() >= 2 && words[1] == DamageName(k)) kind = &k;
        }
        FaultPlan plan;
        if (!kind || (*kind == Damage::None && words.size() != 2) ||
            (*kind != Damage::None && !ParsePlan(words, 2, plan)))
            return Error(
                "usage: damage checksum|length|noend|highbit|device [once|always|<count>] "
                "[after <k>] | damage off");
        sim.SetDamage(*kind, plan);
        return Ok();
    }
    if (cmd == "send") {
        if (words.size() >= 2 && words[1] == "global" && words.size() == 2) {
            CommandResult r = Ok("1");
            r.send = sim.UnsolicitedGlobal();
            return r;
        }
        if (words.size() >= 2 && words[1] == "raw") {
            Bytes raw;
            // The hex is taken from the raw line after the word rather than from words, so blanks
            // between bytes survive; "send" contains no "raw", so find lands on the second word.
            // The bytes go out as given, bypassing the instrument, its fault plans and its stats.
            const auto at = line.find("raw");
            if (!FromHex(line.substr(at + 3), raw) || raw.empty())
                return Error("usage: send raw <hex bytes>");
            CommandResult r = Ok("1");
            r.send.push_back(raw);
            return r;
        }
        Type type;
        unsigned char bank = 0, number = 0;
        std::size_t at = 2;
        // at starts after the type word and "all" is allowed here, so "send sound all" yields 300
        // dumps and the reply "ok 300". The withhold plan does not apply to these dumps, but
        // damage may.
        if (words.size() < 3 || !ParseType(words[1], type) ||
            !ParseAddress(type, words, at, true, bank, number) || at != words.size())
            return Error(
                "usage: send sound <bank> <number>|edit|all, send multi|drums <number>|edit|all, "
                "send global, send raw <hex>");
        CommandResult r;
        r.send = sim.Unsolicited(type, bank, number);
        r.reply = "ok " + std::to_string(r.send.size());
        return r;
    }
    if (cmd == "get" || cmd == "set") {
        const bool set = cmd == "set";
        Bytes* target = nullptr;
        std::size_t at = 2;
        Type type = Type::Sound;
        // global needs no address, so at stays 2: get takes two words, and set takes three with
        // the data.
        if (words.size() >= 2 && words[1] == "global") {
            target = &sim.Global();
        } else if (words.size() >= 3 && ParseType(words[1], type)) {
            unsigned char bank = 0, number = 0;
            if (ParseAddress(type, words, at, false, bank, number))
                target = sim.Program(type, bank, number);
        }
        const std::size_t expectedWords = at + (set ? 1 : 0);
        // target is also null when the address is "all", which ParseAddress refuses here, or when
        // it names no slot.
        if (!target || words.size() != expectedWords)
            return Error(std::string("usage: ") + cmd +
                         " sound <bank> <number>|edit, multi|drums <number>|edit, global" +
                         (set ? " <hex data>" : ""));
        if (!set) return Ok(ToHex(*target));
        Bytes data;
        // The data must have the same length as the slot it replaces, initially 383 bytes for a
        // sound.
        if (!FromHex(words.back(), data) || data.size() != target->size())
            return Error("data must be " + std::to_string(target->size()) + " bytes in hex");
        for (unsigned char b : data) {
            // Every byte must stay below 0x80, like every data byte the instrument generates.
            if (b & 0x80) return Error("data bytes must be below 80");
        }
        *target = data;
        return Ok();
    }
    // With extra words, these one-word commands fall through to the unknown-command reply.
    if (cmd == "stats" && words.size() == 1) return Ok(FormatStats(sim.Stats()));
    if (cmd == "reset-stats" && words.size() == 1) {
        sim.ResetStats();
        return Ok();
    }
    if (cmd == "reset" && words.size() == 1) {
        // Restores memory, counters and both fault plans. The device id stays as it was set.
        sim.ResetMemory();
        sim.ResetStats();
        sim.Withhold() = FaultPlan();
        sim.SetDamage(Damage::None, FaultPlan());
        return Ok();
    }
    return Error("unknown command: " + cmd);
}

}  // namespace ravadesim
