#pragma once
// Interface pieces: coin, gift chest and bar, buttons, panels, slider, badges and the icon set.

#include <string>
#include <string_view>

namespace vx::art {

// The solid glass styles are the glass ones made opaque: a bar over the board, that rockets fly behind.
enum class ButtonStyle {
    Amber,
    Green,
    Red,
    Glass,
    CircleAmber,
    CircleGreen,
    CircleGlass,
    SolidGlass,
    CircleSolidGlass
};

// A rounded button face, w x h pixels (the circle styles use the smaller side). Sizes are clamped to
// 8..4096.
std::string ButtonSvg(ButtonStyle style, int w, int h);
// Opaque dark glass with a lighter 4 px rim, w x h pixels, clamped like buttons: nothing behind a panel
// shows through the words on it.
std::string PanelSvg(int w, int h);
// What lies over a picture filling a glass tile of w x h: the tile's rounded corners in the panel's glass
// (so that the picture's square ones are hidden) and the tile's rim.
std::string TileFrameSvg(int w, int h);

// A switch's track as a pill of exactly w x h pixels, so that it is drawn crisp at any density: on is
// amber, off a dark recess. Clamped like buttons.
std::string SwitchSvg(bool on, int w, int h);
// The keyboard's focus around a control of w x h.
std::string FocusRingSvg(int w, int h);

std::string CoinSvg();
std::string ChestSvg(bool open);
// The won level's ribbon, 860 x 150: an amber band with folded swallowtails, for a dark title over it.
std::string RibbonSvg();
std::string GiftBarBackSvg();
std::string GiftBarFillSvg();
std::string SliderBackSvg();
std::string SliderFillSvg();
// A level slider's track and its amber fill at exactly w x h pixels, crisp at any length. Clamped like
// buttons.
std::string SliderTrackSvg(bool fill, int w, int h);
std::string SliderKnobSvg();
std::string LockSvg();
std::string TickSvg();
std::string StarSvg();
std::string AdBadgeSvg();

// White glyphs on transparent, 128 x 128, so that the host can tint them.
enum class Icon {
    Pause,
    Play,
    Restart,
    Undo,
    ExtraTube,
    ExtraTime,
    Settings,
    Shop,
    Home,
    Close,
    Back,
    SoundOn,
    SoundOff,
    MusicOn,
    MusicOff,
    VibrationOn,
    VibrationOff,
    NotificationOn,
    NotificationOff,
    ArrowLeft,
    ArrowRight,
    Mail,
    Document,
    StarFilled,
    StarEmpty,
    Gold,
    Hint,
    Relaxed,
    ReducedMotion,
};
constexpr int kIconCount = 29;

// The catalogue name of an icon ("pause", "extra_tube", ...).
std::string_view IconName(Icon icon);
std::string IconSvg(Icon icon);

} // namespace vx::art
