/*
 * Turns script text into checked commands and supplies the readings needed to carry them out.
 * LoadScript fetches the text and hands it to ParseScript, which cuts it into lines, drops
 * comments, splits words and passes them to CheckCommand, so a line ends up either as a command or
 * as a numbered error. WaitFrames builds on that check and reads its arguments without testing
 * them again. The assert side is separate: JsonAtPath finds a value in a JSON tree,
 * ParseExpectation reads the wanted text, and MeetsExpectation compares the two. The tables are
 * constant, so calls share no changing state.
 */
#include "app/automation/AutomationScript.h"

#include "engine/platform/Key.h"

#include "engine/core/Format.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Key.h"
#include "game/data/DataManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>

namespace app {
namespace {

// Both limits are inclusive and leave out the verb itself: {1, 2} for wait admits "wait 3s" and
// "wait 3 seconds".
struct VerbRule {
    int minArgs;
    int maxArgs;
    const char* usage;
};

// Built on the first call and shared afterwards. A verb must be listed here to get past
// CheckCommand; one with neither a branch there nor a word list, such as tap, has only its
// argument count checked.
const std::map<std::string, VerbRule, std::less<>>& Verbs() {
    static const std::map<std::string, VerbRule, std::less<>> verbs = {
        {"wait", {1, 2, "wait <N>s | wait <N>f | wait <N> seconds|frames"}},
        {"joystick", {1, 2, "joystick <x> <y> | joystick release"}},
        {"action", {1, 1, "action attack|eat|drink|yell|run|skill1|skill2|recruit"}},
        {"swipe", {2, 2, "swipe <dx> <dy>"}},
        {"pinch", {1, 1, "pinch <distance>"}},
        {"state", {1, 1, "state start|end|pause|resume|restart|reborn"}},
        {"set", {2, 2, "set hunger|thirst|energy|health|experience|level|coins|activeDistance <value>"}},
        {"dump", {0, 2, "dump [file] | dump creatures [file] | dump ui [file]"}},
        {"tap", {1, 1, "tap <ui path>"}},
        {"press", {1, 1, "press <ui path>"}},
        {"release", {1, 1, "release <ui path>"}},
        {"hold", {2, 2, "hold <ui path> <seconds>"}},
        {"drag", {3, 4, "drag <ui path> <dx> <dy> [<seconds held at the end>]"}},
        {"key", {1, 1, "key escape|enter|up|down|left|right|tab|space|<key name>"}},
        {"panel", {1, 2, "panel show <PanelType> | panel hide"}},
        {"spawn", {4, 5, "spawn creature <kind> <x> <z> [yaw]"}},
        {"put", {4, 4, "put player <x> <z> <yaw>"}},
        {"assert", {2, 2, "assert <path> <value> | assert <path> <min>..<max>"}},
        {"screenshot", {1, 1, "screenshot <file.png>"}},
        {"background", {0, 0, "background"}},
        {"ad",
         {1, 2,
          "ad watched|not-watched|pending|unavailable | ad answer watched|not-watched | ad enabled "
          "true|false"}},
        {"language", {1, 1, "language CN|EN"}},
    };
    return verbs;
}

// Limits the first argument only, and case matters: "action Attack" is refused. An empty list
// means no limit. A verb that gets a list needs minArgs of at least 1 in Verbs(), because
// CheckCommand then reads args[0].
const std::vector<std::string_view>& WordsFor(std::string_view verb) {
    static const std::vector<std::string_view> actions = {"attack", "eat",    "drink",  "yell",
                                                          "run",    "skill1", "skill2", "recruit"};
    static const std::vector<std::string_view> states = {"start",  "end",     "pause",
                                                         "resume", "restart", "reborn"};
    static const std::vector<std::string_view> values = {"hunger",     "thirst", "energy", "health",
                                                         "experience", "level",  "coins",  "activeDistance"};
    static const std::vector<std::string_view> spawned = {"creature"};
    static const std::vector<std::string_view> put = {"player"};
    static const std::vector<std::string_view> languages = {"CN", "EN"};
    static const std::vector<std::string_view> none;
    if (verb == "language") return languages;
    if (verb == "action") return actions;
    if (verb == "state") return states;
    if (verb == "set") return values;
    if (verb == "spawn") return spawned;
    if (verb == "put") return put;
    return none;
}

// Tests the range only, so fractions pass; the spawn check adds its own floor comparison. A double
// holds both limits exactly, so the comparison does not round.
bool IsInt32(double value) {
    return value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX);
}

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 127 would give where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Returns an empty string when the command is fine, else the message without source and line,
// which ParseScript puts in front. The order matters: the count is checked first, so the later
// branches can index the arguments that the verb requires.
std::string CheckCommand(const ScriptCommand& c) {
    auto it = Verbs().find(c.verb);
    if (it == Verbs().end()) return "unknown command \"" + c.verb + "\"";
    const VerbRule& rule = it->second;
    const int n = static_cast<int>(c.args.size());
    if (n < rule.minArgs || n > rule.maxArgs) return std::string("usage: ") + rule.usage;
    const auto& words = WordsFor(c.verb);
    if (!words.empty() && std::find(words.begin(), words.end(), c.args[0]) == words.end())
        return "\"" + c.args[0] + "\" is not one of: " + rule.usage;
    auto number = [&](std::size_t i) { return ParseScriptNumber(c.args[i]).has_value(); };
    if (c.verb == "wait") {
        std::optional<double> amount;
        bool seconds = false;
        if (n == 1) {
            const std::string& a = c.args[0];
            const char unit = a.empty() ? '\0' : a.back();
            // For an empty argument size() - 1 wraps to the largest value, which substr cuts back
            // to the length; the empty text is then no number and the usage is returned.
            amount = ParseScriptNumber(std::string_view(a).substr(0, a.size() - 1));
            if ((unit != 's' && unit != 'f') || !amount) return std::string("usage: ") + rule.usage;
            seconds = unit == 's';
        } else {
            amount = ParseScriptNumber(c.args[0]);
            if (!amount || (c.args[1] != "seconds" && c.args[1] != "frames"))
                return std::string("usage: ") + rule.usage;
            seconds = c.args[1] == "seconds";
        }
        const double most = seconds ? kMaxWaitSeconds : kMaxWaitFrames;
        // Only the upper end is refused here. A negative wait passes, and WaitFrames turns it into
        // 0 frames. The frame limit of 1e9 stays below the largest int, 2147483647.
        if (*amount > most)
            return fmt::format("a wait of more than {:.0f} {} is refused", most,
                               seconds ? "seconds" : "frames");
    } else if (c.verb == "joystick") {
        // A single argument must be "release", so "joystick 0.5" is refused; two must both be
        // numbers, whose size is not limited here.
        if (n == 1 ? c.args[0] != "release" : (!number(0) || !number(1)))
            return std::string("usage: ") + rule.usage;
    } else if (c.verb == "swipe" || c.verb == "pinch") {
        for (std::size_t i = 0; i < c.args.size(); ++i)
            if (!number(i)) return std::string("usage: ") + rule.usage;
    } else if (c.verb == "set") {
        const auto value = ParseScriptNumber(c.args[1]);
        if (!value) return "\"" + c.args[1] + "\" is not a number";
        // These are whole numbers of the save record.
        const bool whole = c.args[0] == "coins" || c.args[0] == "level" || c.args[0] == "experience";
        if (whole && !IsInt32(*value))
            return "\"" + c.args[1] + "\" is outside the range of a 32-bit " + c.args[0] + " value";
        if (c.args[0] == "level" && (*value < 1 || *value > game::DataManager::kMaxLevel))
            return fmt::format("level {} is outside 1..{}", c.args[1], game::DataManager::kMaxLevel);
    } else if (c.verb == "dump") {
        // With one argument the word may be a keyword or a file name, so there is nothing to
        // refuse; with two, the first must be a keyword.
        if (n == 2 && c.args[0] != "creatures" && c.args[0] != "ui")
            return std::string("usage: ") + rule.usage;
    } else if (c.verb == "hold") {
        const auto seconds = ParseScriptNumber(c.args[1]);
        if (!seconds || *seconds < 0) return "\"" + c.args[1] + "\" is not a number of seconds";
        if (*seconds > kMaxWaitSeconds)
            return fmt::format("a hold of more than {:.0f} seconds is refused", kMaxWaitSeconds);
    } else if (c.verb == "drag") {
        if (!number(1) || !number(2)) return std::string("usage: ") + rule.usage;
        if (n == 4) {
            const auto seconds = ParseScriptNumber(c.args[3]);
            if (!seconds || *seconds < 0) return "\"" + c.args[3] + "\" is not a number of seconds";
            if (*seconds > kMaxWaitSeconds)
                return fmt::format("a hold of more than {:.0f} seconds is refused", kMaxWaitSeconds);
        }
    } else if (c.verb == "key") {
        if (!engine::KeyFromName(c.args[0])) return "\"" + c.args[0] + "\" is not a key";
    } else if (c.verb == "panel") {
        // The argument count depends on the first word: "panel hide" stands alone, while "panel
        // show" needs a type, whose name is not checked here.
        if (c.args[0] == "hide" ? n != 1 : (c.args[0] != "show" || n != 2))
            return std::string("usage: ") + rule.usage;
    } else if (c.verb == "spawn") {
        const auto kind = ParseScriptNumber(c.args[1]);
        // "2.0" counts as a kind, while "2.5" and "-1" do not. The range test also rules out
        // numbers that could not be converted to int.
        if (!kind || *kind != std::floor(*kind) || *kind < 0 || !IsInt32(*kind))
            return "\"" + c.args[1] + "\" is not a creature kind";
        for (std::size_t i = 2; i < c.args.size(); ++i)
            if (!number(i)) return "\"" + c.args[i] + "\" is not a number";
    } else if (c.verb == "ad") {
        const std::string& op = c.args[0];
        // The count is part of each form, so "ad watched true" and a bare "ad answer" both fall
        // through to the usage message.
        const bool mode =
            n == 1 && (op == "watched" || op == "not-watched" || op == "pending" || op == "unavailable");
        const bool answer =
            n == 2 && op == "answer" && (c.args[1] == "watched" || c.args[1] == "not-watched");
        const bool enabled = n == 2 && op == "enabled" && (c.args[1] == "true" || c.args[1] == "false");
        if (!mode && !answer && !enabled) return std::string("usage: ") + rule.usage;
    } else if (c.verb == "put") {
        for (std::size_t i = 1; i < c.args.size(); ++i)
            if (!number(i)) return "\"" + c.args[i] + "\" is not a number";
    }
    return {};
}

}  // namespace

std::optional<double> ParseScriptNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars does not accept a leading plus, so it is stepped over; a lone "+" then leaves no
    // digits and is refused.
    if (*begin == '+') ++begin;
    // from_chars answers out of range for subnormals and overflows; both are refused.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Requiring ptr to reach the end refuses half-read text such as "30s" or "0x10", where reading
    // stops at the x. The isfinite test is for "inf" and "nan", which from_chars reads without an
    // error.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (std::fpclassify(value) == FP_SUBNORMAL) return std::nullopt;
    if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    // A double that is normal can still be a float subnormal or zero: keep what a float holds.
    if (value != 0.0 && std::abs(value) < static_cast<double>(std::numeric_limits<float>::min()))
        return std::nullopt;
    return value;
}

// Expects a command that passed CheckCommand: an empty argument would break the back() call. Parts
// of a frame round up, so at 1/30 s per frame "wait 0.05s" is 1.5 frames and runs 2, and "wait
// 2.5f" runs 3.
int WaitFrames(const ScriptCommand& c, float frameSeconds) {
    double amount = 0;
    bool seconds = false;
    if (c.args.size() == 1) {
        amount = ParseScriptNumber(std::string_view(c.args[0]).substr(0, c.args[0].size() - 1)).value_or(0.0);
        seconds = c.args[0].back() == 's';
    } else {
        amount = ParseScriptNumber(c.args[0]).value_or(0.0);
        seconds = c.args[1] == "seconds";
    }
    if (!(amount > 0)) return 0;
    // A small tolerance keeps "wait 1s" at exactly 30 frames despite rounding.
    const double frames = seconds ? std::ceil(amount / frameSeconds - 1e-6) : std::ceil(amount);
    // The cap comes before the cast because converting a double beyond the int range is undefined.
    // It can matter for long waits with a very small frame time.
    return frames >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int>(frames);
}

// A quote switches grouping on or off even inside a word, so a"b c"d gives the one word ab cd.
// There is no escape for a quote character. The error is only written on failure, never cleared,
// so pass in an empty string.
std::vector<std::string> SplitScriptWords(std::string_view line, std::string* error) {
    std::vector<std::string> words;
    std::string current;
    bool inQuotes = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            // Marks a word as begun even with nothing in it, so "" yields an empty argument
            // instead of vanishing.
            inWord = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(std::move(current));
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inQuotes && error) *error = "a quote is not closed";
    if (inWord) words.push_back(std::move(current));
    return words;
}

ScriptParseResult ParseScript(std::string_view text, std::string_view sourceName) {
    ScriptParseResult result;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Counted before blank and comment lines are skipped, so error messages match the line
        // numbers of the file.
        ++lineNumber;
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A '#' outside quotes starts a comment.
        bool inQuotes = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Toggles on the same character as SplitScriptWords, so both agree on what is quoted.
            // A '#' inside a word cuts it too: a path containing one must be quoted.
            if (line[i] == '"') inQuotes = !inQuotes;
            if (line[i] == '#' && !inQuotes) {
                line = line.substr(0, i);
                break;
            }
        }
        std::string error;
        std::vector<std::string> words = SplitScriptWords(line, &error);
        if (words.empty() && error.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand command;
        command.line = lineNumber;
        // The line has already lost its comment and a trailing carriage return here.
        command.text = std::string(line);
        if (!words.empty()) {
            command.verb = Lower(words.front());
            command.args.assign(words.begin() + 1, words.end());
        }
        // An unclosed quote makes the word split unreliable, so its message stands and the command
        // check is left out.
        if (error.empty()) error = CheckCommand(command);
        if (!error.empty()) {
            result.errors.push_back(std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " +
                                    error);
        } else {
            result.commands.push_back(std::move(command));
        }
        if (end == text.size()) break;
    }
    return result;
}

// On a false return after a successful read, script still holds the lines that passed, so the
// result must be tested before running it. If the file cannot be read, commands is left empty.
bool LoadScript(const std::string& path, LoadedScript* script, std::ostream& err) {
    script->source = path == "-" ? "stdin" : path;
    script->commands.clear();
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::string error;
        auto content = engine::ReadFileText(path, &error);
        if (!content) {
            err << path << ": cannot read the script: " << error << "\n";
            return false;
        }
        text = std::move(*content);
    }
    ScriptParseResult parsed = ParseScript(text, script->source);
    for (const auto& e : parsed.errors)
        err << e << "\n";
    script->commands = std::move(parsed.commands);
    return parsed.Ok();
}

// The exact comparison is enough for parsed commands, because ParseScript lower-cases the verb:
// "Screenshot" counts too.
bool LoadedScript::TakesPictures() const {
    return std::any_of(commands.begin(), commands.end(),
                       [](const ScriptCommand& c) { return c.verb == "screenshot"; });
}

// The result points into root and is valid only while root lives unchanged. A null pointer means
// the path leads nowhere; a JSON null that exists comes back as a pointer to it. Empty parts, as
// in "a..b" or an empty path, find nothing.
const nlohmann::json* JsonAtPath(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* node = &root;
    std::size_t start = 0;
    while (node != nullptr && start <= path.size()) {
        std::size_t end = path.find('.', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string key(path.substr(start, end - start));
        if (key.empty()) return nullptr;
        if (node->is_object()) {
            auto it = node->find(key);
            node = it == node->end() ? nullptr : &*it;
        } else if (node->is_array()) {
            std::size_t index = 0;
            // The whole part must be an unsigned index within the array, so "-1" and "1x" find
            // nothing.
            auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (ec != std::errc() || ptr != key.data() + key.size() || index >= node->size()) return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
        if (end == path.size()) return node;
        start = end + 1;
    }
    return nullptr;
}

// Sets either min and max together or value alone; MeetsExpectation and DescribeExpectation
// dereference them on that promise. Text with ".." whose sides are not both numbers, such as
// "a..b", goes on to be read as a plain value.
Expectation ParseExpectation(std::string_view text) {
    Expectation e;
    e.text = std::string(text);
    const std::size_t dots = text.find("..");
    if (dots != std::string_view::npos) {
        auto lo = ParseScriptNumber(text.substr(0, dots));
        auto hi = ParseScriptNumber(text.substr(dots + 2));
        if (lo && hi) {
            e.min = lo;
            e.max = hi;
            return e;
        }
    }
    std::int64_t whole = 0;
    if (auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
        !text.empty() && ec == std::errc() && ptr == text.data() + text.size()) {
        e.value = whole;  // written as a whole number, shown as one
    } else if (auto n = ParseScriptNumber(text)) {
        // Reached by "3.5", "1e3" and "+3", which the integer reading does not take whole, and by
        // whole numbers too large for 64 bits.
        e.value = *n;
    } else if (text == "true" || text == "false") {
        e.value = text == "true";
    } else if (text == "null") {
        // Stores a JSON null inside the optional; the optional itself is not empty.
        e.value = nullptr;
    } else {
        e.value = std::string(text);
    }
    return e;
}

bool MeetsExpectation(const nlohmann::json& actual, const Expectation& expected) {
    if (expected.min || expected.max) {
        if (!actual.is_number()) return false;
        const double v = actual.get<double>();
        // The slack is a fixed 1e-6 at both ends, and text never meets a range, even if it reads
        // "5".
        return v >= *expected.min - 1e-6 && v <= *expected.max + 1e-6;
    }
    const nlohmann::json& want = *expected.value;
    // Has to come before the number comparison: a snapshot text "2" meets an expected 2 although
    // that was parsed as a number.
    if (actual.is_string()) return actual.get<std::string>() == expected.text;
    if (want.is_number() && actual.is_number()) {
        const double a = actual.get<double>(), b = want.get<double>();
        // The tolerance grows with the expected value: 0.0001 up to 1, but 1.0 for 10000, so 10001
        // meets 10000. A range such as 10000..10000 is stricter.
        return std::abs(a - b) <= 1e-4 * std::max(1.0, std::abs(b));
    }
    // Lets an array be asserted by its compact JSON form, which has no blanks: [1,2] matches but
    // "[1, 2]" does not.
    if (want.is_string() && !actual.is_string()) return actual.dump() == want.get<std::string>();
    return actual == want;
}

// Text values come out in quotes and numbers bare, so a message shows how the expectation was
// read.
std::string DescribeExpectation(const Expectation& expected) {
    if (expected.min || expected.max)
        return engine::FormatGeneral(*expected.min) + ".." + engine::FormatGeneral(*expected.max);
    // A script's text need not be UTF-8: bytes that are not are shown replaced, never thrown on.
    return expected.value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app
