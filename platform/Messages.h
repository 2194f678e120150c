#pragma once

#include <cstdint>

// Private window messages shared by the windows (message numbers as the outside programs know them).
namespace Msg {

inline constexpr uint32_t WM_USER = 0x400;

inline constexpr uint32_t Ping = WM_USER + 0x000;           // answered with PingAnswer
inline constexpr uint32_t PingAnswer = 0x534B0000;
inline constexpr uint32_t TrayNotify = WM_USER + 0x125;
inline constexpr uint32_t UpdateStatus = WM_USER + 0x12E;   // wParam 0 checking, -1 up to date, else updated
inline constexpr uint32_t ReloadState = WM_USER + 0x130;
inline constexpr uint32_t SkinColours = WM_USER + 0x134;    // wParam background colour, lParam dark flag
inline constexpr uint32_t Connectivity = WM_USER + 0x136;   // wParam 123 from the probe, 0 from the opener
inline constexpr uint32_t HttpJobDone = WM_USER + 0x137;
inline constexpr uint32_t LocalGamesChanged = WM_USER + 0x13C;
inline constexpr uint32_t PanelAddFile = WM_USER + 0x143;
inline constexpr uint32_t PanelOpen = WM_USER + 0x144;
inline constexpr uint32_t PanelDelete = WM_USER + 0x145;
inline constexpr uint32_t PanelReorder = WM_USER + 0x146;
inline constexpr uint32_t PanelRefill = WM_USER + 0x147;
inline constexpr uint32_t ToolbarLayout = WM_USER + 0x148;
inline constexpr uint32_t ToggleRightColumn = WM_USER + 0x149;
inline constexpr uint32_t ToolbarFloating = WM_USER + 0x14A;
inline constexpr uint32_t ShowGameInfo = WM_USER + 0x14B;
inline constexpr uint32_t KeyPressed = WM_USER + 0x14C;
inline constexpr uint32_t PanelScrolled = WM_USER + 0x14E;
inline constexpr uint32_t CaptionButton = WM_USER + 0x325;
inline constexpr uint32_t HitTest = WM_USER + 0x504;

inline constexpr uint32_t ProbeAnswer = 123;

} // namespace Msg
