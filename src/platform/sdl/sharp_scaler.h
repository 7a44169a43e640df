#pragma once

#include <SDL.h>

#include "platform/letterbox.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_options.h"

namespace kiihdytys::platform {

// Draws the 640x200 screen texture into the window's 4:3 rectangle. Nearest: every window pixel
// takes the nearest screen pixel, so at most sizes the columns are one or two pixels wide by
// turns. Sharp: the screen is first enlarged by whole numbers with nearest pixels into a texture
// of its own, which is then filtered linearly down to the rectangle, so every column and row
// has the same width to within the one blended pixel at its edges.
class SharpScaler {
 public:
  explicit SharpScaler(SdlOptions::Scale scale) : scale_(scale) {}
  ~SharpScaler() { forget(); }
  SharpScaler(const SharpScaler&) = delete;
  SharpScaler& operator=(const SharpScaler&) = delete;

  // Brings the enlarged picture up to date; call before the window is cleared. `screenChanged`
  // says the screen texture holds a new picture.
  void update(SDL_Renderer* renderer, SDL_Window* window, SDL_Texture* screen, const Rect& box,
              bool screenChanged);
  // Copies the picture into `box` of the window.
  void copy(SDL_Renderer* renderer, SDL_Texture* screen, const Rect& box);
  // The enlarged picture's texture is lost (a reset of the renderer's targets or device).
  void forget();
  void targets_lost() { stale_ = true; }

 private:
  SdlOptions::Scale scale_;
  SDL_Texture* target_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool stale_ = true;
};

}  // namespace kiihdytys::platform
