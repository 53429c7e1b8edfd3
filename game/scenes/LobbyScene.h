#pragma once

namespace engine {
class Scene;
class PrefabRegistry;
}  // namespace engine

namespace vexmoor {

inline constexpr const char* kLobbySceneName = "GameLobby";

// The co-op lobby "GameLobby": status and region lines, the two avatar slots, play, refresh and back,
// the speed-factor controls and the disconnection popup.
void BuildLobbyScene(engine::Scene& scene);
// The avatar template the lobby shows each player with.
void RegisterLobbyPrefabs(engine::PrefabRegistry& prefabs);

}  // namespace vexmoor
