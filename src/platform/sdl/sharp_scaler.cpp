#include "platform/sdl/sharp_scaler.h"

namespace kiihdytys::platform {
namespace {

// The format of the window's own pixels where it has one of 32 bits: SDL's software renderer
// filters linearly only between surfaces of the same format, and falls back to nearest pixels
// otherwise.
Uint32 target_format(SDL_Window* window) {
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  if (format != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(format) == 4 &&
      !SDL_ISPIXELFORMAT_INDEXED(format)) {
    return format;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void SharpScaler::forget() {
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr;
  width_ = height_ = 0;
  stale_ = true;
}

void SharpScaler::update(SDL_Renderer* renderer, SDL_Window* window, SDL_Texture* screen,
                         const Rect& box, bool screenChanged) {
  if (scale_ != SdlOptions::Scale::Sharp || box.width <= 0 || box.height <= 0) return;
  const Size factors = sharp_factors(box.width, box.height);
  const int width = kScreenWidth * factors.width;
  const int height = kScreenHeight * factors.height;
  if (!target_ || width != width_ || height != height_) {
    forget();
    target_ =
        SDL_CreateTexture(renderer, target_format(window), SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target_) return;  // the picture is then drawn with nearest pixels
    // Blending would also keep the software renderer from filtering.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    width_ = width;
    height_ = height;
  }
  if (!stale_ && !screenChanged) return;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, target_) != 0) {
    forget();
    return;
  }
  SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);  // opaque anyway; a plain copy is faster
  SDL_RenderCopy(renderer, screen, nullptr, nullptr);
  SDL_SetRenderTarget(renderer, previous);
  stale_ = false;
}

void SharpScaler::copy(SDL_Renderer* renderer, SDL_Texture* screen, const Rect& box) {
  const SDL_Rect dest{box.x, box.y, box.width, box.height};
  if (scale_ == SdlOptions::Scale::Sharp && target_ && !stale_) {
    SDL_RenderCopy(renderer, target_, nullptr, &dest);
  } else {
    SDL_RenderCopy(renderer, screen, nullptr, &dest);
  }
}

}  // namespace kiihdytys::platform
