// Runs a checked automation script against a running game, one command at a time.
#pragma once

#include "app/automation/AutomationScript.h"

#include <glm/vec2.hpp>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// What a script can do to the game; the headless game session implements it, tests fake it.
class AutomationTarget {
  public:
    virtual ~AutomationTarget() = default;
    virtual void RunFrames(int frames) = 0;
    /// Seconds one frame advances (1/30 on the virtual clock).
    virtual float FrameSeconds() const = 0;
    virtual void HoldJoystick(glm::vec2 axis) = 0;
    virtual void ReleaseJoystick() = 0;
    /// Calls a character action; false with a reason when the game refused it (not an error).
    virtual bool DoAction(std::string_view action, std::string* reason) = 0;
    virtual void Swipe(glm::vec2 delta) = 0;
    virtual void Pinch(float distance) = 0;
    /// start, end, pause, resume, restart or reborn through the game manager.
    virtual bool SetState(std::string_view operation, std::string* error) = 0;
    /// A developer-console change of a player value.
    virtual bool SetValue(std::string_view name, double value, std::string* error) = 0;
    virtual nlohmann::json Snapshot() = 0;
    /// The app goes to the background and comes back at once: its save point runs.
    virtual void Background() {}

    // Creatures. A target without creatures refuses them (the defaults).
    /// A creature of a kind (creature table id) on the ground at (x, z) facing yaw degrees;
    /// answers its id in the population, or -1 with the reason.
    virtual int SpawnCreature(int kind, float x, float z, float yaw, std::string* error) {
        (void)kind, (void)x, (void)z, (void)yaw;
        *error = "this game has no creatures";
        return -1;
    }
    /// The player on the ground at (x, z), facing yaw degrees.
    virtual bool PutPlayer(float x, float z, float yaw, std::string* error) {
        (void)x, (void)z, (void)yaw;
        *error = "this game has no player to put";
        return false;
    }
    /// Every creature of the population, one JSON object each.
    virtual nlohmann::json Creatures() { return nlohmann::json::array(); }

    // The interface. A target without one refuses (the defaults).
    /// tap, press, release, hold (seconds) or drag (delta, screen pixels) on the UI object at path;
    /// false with why (no such object, or "<path> is not pressable: <why>").
    virtual bool UiPointer(std::string_view op, const std::string& path, glm::vec2 delta, float seconds,
                           std::string* error) {
        (void)op, (void)path, (void)delta, (void)seconds;
        *error = "this game has no interface";
        return false;
    }
    /// A key pressed and released (escape, enter, up, down, left, right, tab, space, ...), as the
    /// desktop keyboard would: its action too (Q drinks, R yells, F12 takes a picture).
    virtual bool PressKey(std::string_view name, std::string* error) {
        (void)name;
        *error = "this game has no keys";
        return false;
    }
    /// The panel manager's show (a panel type) or hide, as the game's own code would call them.
    virtual bool Panel(std::string_view op, std::string_view type, std::string* error) {
        (void)op, (void)type;
        *error = "this game has no panels";
        return false;
    }
    /// How the scripted host answers adverts: a mode (watched, not-watched, pending, unavailable)
    /// with an empty arg, "answer" with watched or not-watched (the held requests), or "enabled"
    /// with true or false. A target without a scripted host refuses (the default).
    virtual bool Advert(std::string_view op, std::string_view arg, std::string* error) {
        (void)op, (void)arg;
        *error = "this game has no scripted host";
        return false;
    }
    /// Switches the game's language (CN or EN) as the settings page does: open screens re-caption.
    virtual bool Language(std::string_view name, std::string* error) {
        (void)name;
        *error = "this game has no languages";
        return false;
    }
    /// What `dump ui` prints and the snapshot holds under "ui".
    virtual nlohmann::json Ui() { return nlohmann::json::object(); }

    /// Writes the current frame as PNG. A run without a window refuses (the default).
    virtual bool Screenshot(const std::string& file, std::string* error) {
        (void)file;
        *error = kNoWindowForScreenshot;
        return false;
    }
    static constexpr const char* kNoWindowForScreenshot =
        "screenshot needs the window: this run is headless (leave out --headless)";
};

struct ScriptRunResult {
    int exitCode = 0;  ///< 0 when every command ran and every assert held
    int executed = 0;  ///< commands run
    int asserts = 0;   ///< asserts that held
};

/// Runs the commands in order; stops at the first failed assert or error and reports it on err as
/// "source:line: message". Snapshots of `dump` without a file go to out, one JSON per line.
ScriptRunResult RunScript(const std::vector<ScriptCommand>& commands, AutomationTarget& target,
                          std::string_view source, std::ostream& out, std::ostream& err);

}  // namespace app
