// The automation script parser and runner: any bytes as a script are checked with every problem
// named by line, and a checked script runs to its end or stops at a refused line, never crashes.
#include "app/automation/AutomationScript.h"
#include "app/automation/ScriptRunner.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

/// A game that does nothing but count: each command of a checked script is handed to it.
class NullGame : public app::AutomationTarget {
  public:
    void RunFrames(int frames) override {
        if (frames < 0) {
            std::fprintf(stderr, "dino-fuzz: a wait asked for %d frames\n", frames);
            std::abort();
        }
        framesRun += frames;
    }
    float FrameSeconds() const override { return 1.0f / 30.0f; }
    void HoldJoystick(glm::vec2) override {}
    void ReleaseJoystick() override {}
    bool DoAction(std::string_view, std::string*) override { return true; }
    void Swipe(glm::vec2) override {}
    void Pinch(float) override {}
    bool SetState(std::string_view, std::string*) override { return true; }
    bool SetValue(std::string_view, double, std::string*) override { return true; }
    nlohmann::json Snapshot() override {
        return {{"frame", framesRun},
                {"player", {{"position", {1.0, 2.0, 3.0}}, {"dead", false}}},
                {"name", "x"}};
    }
    long long framesRun = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    app::ScriptParseResult parsed = app::ParseScript(text, "fuzz");
    if (!parsed.Ok()) return 0;
    // Files the script would write go nowhere: dumps to a file are left out of the run.
    std::vector<app::ScriptCommand> commands;
    for (app::ScriptCommand& c : parsed.commands) {
        if ((c.verb == "dump" && !c.args.empty() && !(c.args.size() == 1 && c.args[0] == "creatures")) ||
            c.verb == "screenshot")
            continue;
        commands.push_back(std::move(c));
    }
    NullGame game;
    std::ostringstream out, err;
    (void)app::RunScript(commands, game, "fuzz", out, err);
    return 0;
}
