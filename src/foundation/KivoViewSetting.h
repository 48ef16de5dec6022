#pragma once
// Per-printer-group camera and build-plate tray values of the two 3D views. Distances and margins
// are in scene units.

namespace KivoViewSetting {

// Initial camera distance per printer group.
constexpr int VIEW_INIT_MORVO_SERIES = 1000;
constexpr int VIEW_INIT_MORVODJ_SERIES = 780;
constexpr int VIEW_INIT_KRUVA_13_FF = 1200;
constexpr int VIEW_INIT_KRUVA_15 = 1300;
constexpr int VIEW_INIT_KRUVA_23 = 1600;

// Largest camera distance at which the banner still shows, per printer group.
constexpr int BANNER_THRESHOLD_MORVO_SERIES = 1200;
constexpr int BANNER_THRESHOLD_MORVO_DJ_SERIES = 900;
constexpr int BANNER_THRESHOLD_KRUVA_13_FF = 1400;
constexpr int BANNER_THRESHOLD_KRUVA_15 = 1500;
constexpr int BANNER_THRESHOLD_KRUVA_23 = 1800;

// Build-plate tray margins per printer group.
constexpr float PAN_MARGINX_MORVO_SERIES = 6.0f;
constexpr float PAN_MARGINY_MORVO_SERIES = 10.0f;
constexpr float PAN_MARGINX_MORVO_DJ_SERIES = 4.02f;
constexpr float PAN_MARGINY_MORVO_DJ_SERIES = 10.48f;
constexpr float PAN_MARGINX_KRUVA_13_FF = 6.88f;
constexpr float PAN_MARGINY_KRUVA_13_FF = 2.62f;
constexpr float PAN_MARGINX_KRUVA_15 = 2.8f;
constexpr float PAN_MARGINY_KRUVA_15 = 7.2f;
constexpr float PAN_MARGINX_KRUVA_23 = 3.52f;
constexpr float PAN_MARGINY_KRUVA_23 = 8.23f;

// The same for every model.
constexpr float PAN_INTERVAL = 10.0f; // grid interval of the tray
constexpr int VIEW_MAX = 3500;        // largest camera distance
constexpr int VIEW_MIN = 18;          // smallest camera distance
// Exponent of the camera-distance filter d -> VIEW_MAX * (d / VIEW_MAX) ^ GAMMA_FACTOR.
constexpr float GAMMA_FACTOR = 2.0f;

} // namespace KivoViewSetting
