#include "game/screens/TipsPanel.h"

#include "game/core/GameFlow.h"
#include "game/data/SingletonBase.h"
#include "game/ui/UIManager.h"

namespace game {

TipsPanel* TipsPanel::Instance() {
    return SceneInstance<TipsPanel>::Get();
}

TipsPanel::~TipsPanel() {
    SceneInstance<TipsPanel>::Release(this);
}

void TipsPanel::Init() {
    if (Instance() == nullptr) SceneInstance<TipsPanel>::Set(this);
}

void TipsPanel::Show() {
    BasePanel::Show();
    if (GameFlow* flow = GameFlow::Instance()) flow->GamePause();
}

void TipsPanel::Hide() {
    BasePanel::Hide();
    if (GameFlow* flow = GameFlow::Instance()) flow->GameResume();
}

void TipsPanel::SetData(const std::string& newTitle, const std::string& newTips, std::function<void()> sure,
                        std::function<void()> cancel) {
    title = newTitle;
    tips = newTips;
    sureCallback = std::move(sure);
    cancleCallback = std::move(cancel);
}

void TipsPanel::SureClick() {
    UIManager::Instance().HidePanel();
    std::function<void()> callback = std::move(sureCallback);
    sureCallback = {};
    if (callback) callback();
}

void TipsPanel::CancleClick() {
    UIManager::Instance().HidePanel();
    std::function<void()> callback = std::move(cancleCallback);
    cancleCallback = {};
    if (callback) callback();
}

}  // namespace game
