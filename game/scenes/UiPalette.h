#pragma once
#include "engine/core/Math.h"

// The colours every screen is drawn in; a scene names its uses of them (background, label, shade).
namespace vexmoor::palette {

inline constexpr engine::Color kNight = engine::Color::FromRGBA(0x1b1f2aff);  // menu, lobby, editor ground
inline constexpr engine::Color kBattleNight = engine::Color::FromRGBA(0x101318ff);  // behind the battlefield
inline constexpr engine::Color kSlate = engine::Color::FromRGBA(0x2b3242ff);        // menu panels
inline constexpr engine::Color kDeepSlate = engine::Color::FromRGBA(0x1d2330f0);    // end-screen panels
inline constexpr engine::Color kNameSlate = engine::Color::FromRGBA(0x2e3440ff);    // lobby name plates
inline constexpr engine::Color kWhite = engine::Color::FromRGBA(0xf2f2f2ff);        // labels and the HUD
inline constexpr engine::Color kSnow = engine::Color::FromRGBA(0xe5e9f0ff);         // co-op texts
inline constexpr engine::Color kGold = engine::Color::FromRGBA(0xf2c14eff);         // titles and highlights
inline constexpr engine::Color kWarningRed = engine::Color::FromRGBA(0xb02a2aff);
inline constexpr engine::Color kShade = engine::Color::FromRGBA(0x000000c0);  // behind popups and end screens
inline constexpr engine::Color kLightShade = engine::Color::FromRGBA(0x000000b0);  // toasts
inline constexpr engine::Color kHeavyShade = engine::Color::FromRGBA(0x000000cc);  // the lobby's popups
inline constexpr engine::Color kSmoke = engine::Color::FromRGBA(0x202020b0);  // the tutorial's control covers
inline constexpr engine::Color kClear = engine::Color::FromRGBA(0xffffff00);

}  // namespace vexmoor::palette
