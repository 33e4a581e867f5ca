/*
 * Walks a list of parsed commands, turns their text arguments into numbers and makes the matching
 * calls on an AutomationTarget. The commands must have been checked beforehand, because required
 * arguments are read without testing how many there are. The first failure ends the run with exit
 * code 1, while a refused character action only leaves a note. Notes on the output stream begin
 * with "# ", which sets them apart from dumped JSON.
 */
#include "app/automation/ScriptRunner.h"

#include "engine/platform/FileSystem.h"

#include <cmath>
#include <string>

namespace app {
namespace {

/// A number of a checked command: the checker has read it with the same parser.
double Number(const std::string& text) {
    // Text that does not parse gives 0.0 rather than an error, which is why the check has to come
    // first.
    return ParseScriptNumber(text).value_or(0.0);
}

}  // namespace

ScriptRunResult RunScript(const std::vector<ScriptCommand>& commands, AutomationTarget& target,
                          std::string_view source, std::ostream& out, std::ostream& err) {
    ScriptRunResult result;
    // Returns nothing itself, so callers write it before a comma: the report is made and the exit
    // code set first, then result is returned.
    auto fail = [&](const ScriptCommand& c, const std::string& message) {
        err << source << ":" << c.line << ": " << message << "\n";
        result.exitCode = 1;
    };
    for (const ScriptCommand& c : commands) {
        // Counted before the command is carried out, so the total includes the one that fails.
        ++result.executed;
        std::string error;
        if (c.verb == "wait") {
            // The target's own frame length is passed in, since the script does not know it.
            target.RunFrames(WaitFrames(c, target.FrameSeconds()));
        } else if (c.verb == "joystick") {
            // Either the single word release or two numbers. The hold stays in force over the
            // commands that follow until a release.
            if (c.args[0] == "release")
                target.ReleaseJoystick();
            else
                target.HoldJoystick(
                    {static_cast<float>(Number(c.args[0])), static_cast<float>(Number(c.args[1]))});
        } else if (c.verb == "action") {
            // Kept apart from error because a refusal is a normal outcome: the script goes on and
            // the exit code does not change.
            std::string reason;
            if (!target.DoAction(c.args[0], &reason))
                out << "# " << source << ":" << c.line << ": " << c.args[0] << " refused"
                    << (reason.empty() ? "" : ": " + reason) << "\n";
        } else if (c.verb == "swipe") {
            target.Swipe({static_cast<float>(Number(c.args[0])), static_cast<float>(Number(c.args[1]))});
        } else if (c.verb == "pinch") {
            target.Pinch(static_cast<float>(Number(c.args[0])));
        } else if (c.verb == "background") {
            target.Background();
        } else if (c.verb == "state") {
            if (!target.SetState(c.args[0], &error)) return fail(c, error), result;
        } else if (c.verb == "set") {
            if (!target.SetValue(c.args[0], Number(c.args[1]), &error)) return fail(c, error), result;
        } else if (c.verb == "dump") {
            // "dump creatures" lists the creatures, "dump ui" the interface; any other word is
            // the snapshot's file.
            const bool creatures = !c.args.empty() && c.args[0] == "creatures";
            const bool ui = !c.args.empty() && c.args[0] == "ui";
            // Only the chosen one of the three calls is made, and dump() without an indent writes
            // it as a single line.
            const std::string text = (creatures ? target.Creatures()
                                      : ui      ? target.Ui()
                                                : target.Snapshot())
                                         .dump();
            // The file name comes after the word creatures or ui, otherwise it is the first
            // argument. "dump ui a.json" has two arguments and writes to the one at index 1; "dump
            // ui" has one, which is not more than 1, so it prints; a bare "dump" prints as well.
            const std::size_t fileArg = creatures || ui ? 1 : 0;
            if (c.args.size() <= fileArg) {
                out << text << "\n";
            } else if (!engine::WriteFileAtomic(c.args[fileArg], text + "\n", &error)) {
                return fail(c, "cannot write the snapshot: " + error), result;
            }
        } else if (c.verb == "spawn") {
            // The facing is optional and defaults to 0. The numbers start at index 1, after a
            // leading word that is not looked at here.
            const float yaw = c.args.size() > 4 ? static_cast<float>(Number(c.args[4])) : 0.0f;
            const int id = target.SpawnCreature(static_cast<int>(Number(c.args[1])),
                                                static_cast<float>(Number(c.args[2])),
                                                static_cast<float>(Number(c.args[3])), yaw, &error);
            // Zero is a valid id, the first creature of the population, so only negative values
            // mean failure.
            if (id < 0) return fail(c, error), result;
            out << "# " << source << ":" << c.line << ": creature " << id << " spawned\n";
        } else if (c.verb == "put") {
            if (!target.PutPlayer(static_cast<float>(Number(c.args[1])),
                                  static_cast<float>(Number(c.args[2])),
                                  static_cast<float>(Number(c.args[3])), &error))
                return fail(c, error), result;
        } else if (c.verb == "tap" || c.verb == "press" || c.verb == "release" || c.verb == "hold" ||
                   c.verb == "drag") {
            // Tap, press and release send both as zero. Hold sets only the seconds, and drag sets
            // the delta and may add seconds as a fourth argument.
            glm::vec2 delta(0.0f);
            float seconds = 0.0f;
            if (c.verb == "hold") seconds = static_cast<float>(Number(c.args[1]));
            if (c.verb == "drag") {
                delta = {static_cast<float>(Number(c.args[1])), static_cast<float>(Number(c.args[2]))};
                if (c.args.size() > 3) seconds = static_cast<float>(Number(c.args[3]));
            }
            // Only the verb is put in front, because the target's message for an object that
            // cannot be pressed already begins with the path.
            if (!target.UiPointer(c.verb, c.args[0], delta, seconds, &error))
                return fail(c, c.verb + " " + error), result;
        } else if (c.verb == "key") {
            if (!target.PressKey(c.args[0], &error))
                return fail(c, "key " + c.args[0] + ": " + error), result;
        } else if (c.verb == "panel") {
            // A missing second argument becomes an empty string, which is enough for hide. The ad
            // command does the same for its modes, which take no argument.
            if (!target.Panel(c.args[0], c.args.size() > 1 ? c.args[1] : "", &error))
                return fail(c, "panel " + c.args[0] + ": " + error), result;
        } else if (c.verb == "ad") {
            if (!target.Advert(c.args[0], c.args.size() > 1 ? c.args[1] : "", &error))
                return fail(c, "ad " + c.args[0] + ": " + error), result;
        } else if (c.verb == "language") {
            if (!target.Language(c.args[0], &error))
                return fail(c, "language " + c.args[0] + ": " + error), result;
        } else if (c.verb == "screenshot") {
            if (!target.Screenshot(c.args[0], &error)) return fail(c, error), result;
        } else if (c.verb == "assert") {
            // Taken anew for every assert, so it shows the effect of the commands before it. It is
            // held in a local because actual points into it.
            const nlohmann::json snapshot = target.Snapshot();
            const nlohmann::json* actual = JsonAtPath(snapshot, c.args[0]);
            const Expectation expected = ParseExpectation(c.args[1]);
            if (actual == nullptr)
                return fail(c, "assert " + c.args[0] + ": the snapshot has no such value"), result;
            if (!MeetsExpectation(*actual, expected))
                return fail(c, "assert " + c.args[0] + ": expected " + DescribeExpectation(expected) +
                                   ", got " + actual->dump()),
                       result;
            // Reached only when the expectation is met, since both failures return earlier.
            ++result.asserts;
        } else {
            // A verb that the script checker accepts also needs a branch in this chain, or the run
            // ends here.
            return fail(c, "unknown command \"" + c.verb + "\""), result;
        }
    }
    return result;
}

}  // namespace app
