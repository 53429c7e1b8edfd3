#pragma once
#include <string>
#include <vector>

namespace engine {

class Scene;

struct VisibleText {
    std::string name;  // the text object's name
    std::string text;
};

// UI as a player would see it, for snapshots and scripted runs. Visible means the object and all its
// parents are active and the component is enabled. Objects come in creation order, scene by scene.
std::vector<VisibleText> VisibleTexts(const std::vector<Scene*>& scenes);
std::vector<VisibleText> VisibleTexts();  // the running engine's loaded scenes
// Names of the visible buttons that are interactable.
std::vector<std::string> VisibleButtons(const std::vector<Scene*>& scenes);
std::vector<std::string> VisibleButtons();

// Clicks the named button as a finger would: a press and a release at its centre, through the event
// system. Fails (false, nothing pressed) unless a button of that name is active in the hierarchy and
// interactable, and it is what a press at its centre reaches (nothing covers it).
bool ClickButton(Scene& scene, const std::string& objectName);

}  // namespace engine
