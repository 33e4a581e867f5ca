/*
 * Chooses the file for a screenshot and shows a short on-screen note about the result. The note is
 * a small canvas built in the active scene on first use, then hidden and shown again rather than
 * rebuilt. ShowNote sets a deadline on the frame loop's clock, and Update must keep being called
 * for the note to disappear once that time is reached.
 */
#include "app/ScreenshotKey.h"

#include "engine/platform/DataDirectory.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/world/World.h"
#include "game/data/LocalizationManager.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace app {

// An empty pictures path means there is none to use, so the data directory takes its place.
std::filesystem::path ScreenshotKey::Folder(const std::filesystem::path& dataDir) {
    const std::filesystem::path pictures = engine::PicturesDirectory();
    return pictures.empty() ? dataDir : pictures;
}

// Only picks a name and creates nothing: two calls within one second return the same path unless
// the first file has been written in between.
std::filesystem::path ScreenshotKey::NextFile(const std::filesystem::path& folder) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    std::filesystem::path file = folder / fmt::format("dinoisle-{}.png", stamp);
    // A taken name gets a suffix counting from 2: dinoisle-20260101-090000.png, then
    // dinoisle-20260101-090000-2.png. With ec passed, a failed check returns false instead of
    // throwing, which ends the loop.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / fmt::format("dinoisle-{}-{}.png", stamp, n);
    return file;
}

std::string ScreenshotKey::NoteText(bool written, const std::filesystem::path& file) {
    std::string note =
        game::LocalizationManager::HasInstance()
            ? game::LocalizationManager::Instance().GetText(written ? "ScreenshotSaved" : "ScreenshotFailed")
            : std::string();
    // Covers both a missing localization manager and an empty translation.
    if (note.empty()) note = written ? "Screenshot saved: {0}" : "Screenshot not saved: {0}";
    const std::size_t at = note.find("{0}");
    // Replaces the first {0} only; a translation without it is shown without the path.
    if (at != std::string::npos) note.replace(at, 3, file.string());
    return note;
}

void ScreenshotKey::ShowNote(engine::World& world, const std::string& note) {
    // Builds again whenever the handle no longer yields an object.
    if (root.Get() == nullptr) {
        engine::Scene& scene = world.Scenes().ActiveScene();
        engine::GameObject* r = scene.CreateGameObject("ScreenshotNote");
        root.Reset(r);
        auto* canvas = r->AddComponent<engine::UiCanvas>();
        canvas->space = engine::UiSpace::Screen;
        canvas->referenceHeight = 1080.0f;
        canvas->sortOrder = 300;
        engine::GameObject* panel = scene.CreateGameObject("Panel", r);
        panel->GetTransform().SetLocalPosition({0.0f, 80.0f, 0.0f});
        auto* bg = panel->AddComponent<engine::UiImage>();
        bg->anchor = {0.5f, 0.0f};
        bg->size = {1500.0f, 64.0f};
        bg->color = {0.05f, 0.07f, 0.12f, 0.8f};
        engine::GameObject* line = scene.CreateGameObject("Text", r);
        line->GetTransform().SetLocalPosition({0.0f, 80.0f, 0.0f});
        text = line->AddComponent<engine::UiText>();
        text->anchor = {0.5f, 0.0f};
        text->size = {1460.0f, 64.0f};
        text->style.size = 28.0f;
        text->style.align = engine::TextAlign::Center;
        text->style.verticalAlign = engine::TextVerticalAlign::Middle;
        // The note contains a file path, which must not be read as markup.
        text->style.richText = false;
        text->style.color = {1.0f, 0.97f, 0.9f, 1.0f};
    }
    text->text = note;
    root.Get()->SetActive(true);
    // A new note during an old one replaces its text and restarts the full time.
    shownUntil = world.Loop().Time() + kNoteSeconds;
}

void ScreenshotKey::Update(engine::World& world) {
    if (root.Get() != nullptr && root.Get()->ActiveSelf() && world.Loop().Time() >= shownUntil) HideNote();
}

std::string ScreenshotKey::Note() const {
    // The root is checked first because the text component sits beneath it.
    return root.Get() != nullptr && root.Get()->ActiveSelf() && text != nullptr ? text->text : std::string();
}

void ScreenshotKey::HideNote() {
    if (engine::GameObject* r = root.Get()) r->SetActive(false);
}

}  // namespace app
