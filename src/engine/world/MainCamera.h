// MainCamera: the camera the screen is drawn from, found the way the renderer finds it, and the
// view the event system hits the world canvases through.
#pragma once

namespace engine {

class Camera;
class Environment;
class SceneManager;
struct UiWorldView;

/// The enabled camera of lowest depth without a target texture among the active objects of the
/// loaded scenes (the first of equals, by scene and hierarchy), and the first enabled
/// Environment (into environment, may be null); null when there is no such camera.
const Camera* FindMainCamera(const SceneManager& scenes, const Environment** environment = nullptr);

/// The main camera's view and projection for a screen of that many pixels (its far clip from
/// the Environment when it uses that), as the renderer draws; false without a main camera.
bool MainCameraView(const SceneManager& scenes, int width, int height, UiWorldView& out);

}  // namespace engine
