// The automation script language: one command per line, '#' starts a comment. Scripts are
// checked whole before anything runs, so a typo on line 40 fails at once with its line number.
// The language is described in docs/AUTOMATION.md.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScriptCommand {
    int line = 0;
    std::string verb;               ///< first word, lower case
    std::vector<std::string> args;  ///< the remaining words (a quoted word keeps its blanks)
    std::string text;               ///< the line as written, for messages
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;  ///< "source:line: message"
    bool Ok() const { return errors.empty(); }
};

ScriptParseResult ParseScript(std::string_view text, std::string_view sourceName);

/// The one reading of a number in a script, for the checker and the runner alike: decimal
/// (optional sign, fraction, exponent), finite, not subnormal, and within the range of a float;
/// nothing for any other text.
std::optional<double> ParseScriptNumber(std::string_view text);

/// Largest waits a script may ask for: seconds and frames.
inline constexpr double kMaxWaitSeconds = 1.0e6;
inline constexpr double kMaxWaitFrames = 1.0e9;

/// Frames a checked wait command runs at a frame time; never more than the largest int.
int WaitFrames(const ScriptCommand& command, float frameSeconds);

/// A checked script and the name its messages give it.
struct LoadedScript {
    std::vector<ScriptCommand> commands;
    std::string source;  ///< the file, or "stdin"
    bool Empty() const { return commands.empty(); }
    /// Whether a command writes a picture of the window.
    bool TakesPictures() const;
};

/// Reads and checks a script file ("-" reads standard input); false after writing every problem
/// to err ("source:line: problem", or why the file cannot be read).
bool LoadScript(const std::string& path, LoadedScript* script, std::ostream& err);

/// Splits a line into words; double quotes group words and are removed.
std::vector<std::string> SplitScriptWords(std::string_view line, std::string* error);

/// The value under a dotted path ("player.vitals.thirst", "save.friendInfo.friends.0"), or null.
const nlohmann::json* JsonAtPath(const nlohmann::json& root, std::string_view path);

/// What an assert compares against: a value, or an inclusive numeric range "min..max".
struct Expectation {
    std::optional<nlohmann::json> value;
    std::optional<double> min;
    std::optional<double> max;
    /// The expectation as written: a text value ("2" on screen, "+3") is compared with it.
    std::string text;
};

/// Parses an assert's expected text: numbers, true/false, null, a range, or a text. A value that
/// is a text in the snapshot is compared with the expected text as written.
Expectation ParseExpectation(std::string_view text);

/// Whether actual meets the expectation; numbers compare with a small tolerance.
bool MeetsExpectation(const nlohmann::json& actual, const Expectation& expected);

std::string DescribeExpectation(const Expectation& expected);

}  // namespace app
