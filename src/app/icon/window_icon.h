#pragma once

#include <optional>
#include <string_view>

#include "platform/rgb_image.h"

namespace kiihdytys::icon {

// The window's icon, drawn when the game starts: a headless machine plays the icon's record
// (data/icon_car.txt: keys, fields set, and `shot` where the picture is taken) and the car is
// cut out of that screen as for the installed icons. Nothing when the script does not reach its
// shot or the crop holds only background.
std::optional<platform::RgbaImage> window_icon(int size);

// The same from any script of that form and crop, for tests.
std::optional<platform::RgbImage> icon_screen(std::string_view script);

}  // namespace kiihdytys::icon
