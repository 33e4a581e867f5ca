// ScreenshotKey: F12 in the window writes the frame as a PNG into the user's pictures folder (the
// data folder when there is none), drawn without the status overlay, and then tells the player
// for a second where the picture went.
#pragma once

#include "engine/scene/GameObject.h"

#include <filesystem>
#include <string>

namespace engine {
class UiText;
class World;
}  // namespace engine

namespace app {

class ScreenshotKey {
  public:
    /// Seconds the note stays on screen.
    static constexpr float kNoteSeconds = 1.0f;

    /// The folder pictures go to: the pictures folder, else dataDir.
    static std::filesystem::path Folder(const std::filesystem::path& dataDir);
    /// A new file name in folder: "dinoisle-YYYYMMDD-HHMMSS.png", with "-2", "-3", ... if taken.
    static std::filesystem::path NextFile(const std::filesystem::path& folder);

    /// "Screenshot saved: FILE" (or not saved) in the current language.
    static std::string NoteText(bool written, const std::filesystem::path& file);
    /// After a picture (or a failure to write it): the note shown from now for kNoteSeconds.
    void ShowNote(engine::World& world, const std::string& text);
    /// Once per frame before drawing: hides the note when its time is up.
    void Update(engine::World& world);
    /// The note's text while it shows, else empty.
    std::string Note() const;
    /// Hides the note at once (the picture must not show it).
    void HideNote();

  private:
    engine::WeakRef<engine::GameObject> root;
    engine::UiText* text = nullptr;
    double shownUntil = -1.0;
};

}  // namespace app
