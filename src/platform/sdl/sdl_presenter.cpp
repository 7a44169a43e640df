#include "platform/sdl/sdl_presenter.h"

#include <algorithm>

#include "platform/caret.h"

namespace kiihdytys::platform {
namespace {}  // namespace

void SdlPresenter::close() {
  scaler_.forget();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  uploaded_.reset();
}

bool SdlPresenter::open(const SdlOptions& options, std::string& failure) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
  Size size = default_window_size(usable.w, usable.h);
  if (options.windowWidth > 0 && options.windowHeight > 0) {
    size = {std::max(options.windowWidth, kSmallestWindowWidth),
            std::max(options.windowHeight, kSmallestWindowHeight)};
  }
  windowedWidth_ = size.width;
  windowedHeight_ = size.height;
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window_) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!window_ || !renderer_) {
    failure = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kSmallestWindowWidth, kSmallestWindowHeight);
  show_icon();
  create_texture();
  if (!texture_) {
    failure = SDL_GetError();
    return false;
  }
  update_refresh_rate();
  return true;
}

void SdlPresenter::clear() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

void SdlPresenter::create_texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  scaler_.forget();
  uploaded_.reset();
  dirty_ = true;
}

void SdlPresenter::update_refresh_rate() {
  int hz = kFallbackRefreshHz;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = std::clamp(mode.refresh_rate, 24, 500);
  }
  frameInterval_ = kNanosPerSecond / hz;
}

void SdlPresenter::toggle_fullscreen() {
  if (!fullscreen()) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    if (windowedWidth_ > 0 && windowedHeight_ > 0) {
      SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }
  }
  dirty_ = true;
}

void SdlPresenter::set_icon(const RgbaImage& icon) {
  icon_ = icon;
  show_icon();
}

void SdlPresenter::show_icon() {
  if (!window_ || icon_.width <= 0 || icon_.height <= 0) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon_.pixels.data(), icon_.width, icon_.height, 32, icon_.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

bool SdlPresenter::hidden_or_minimized() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

bool SdlPresenter::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

Size SdlPresenter::windowed_size() const {
  Size size{0, 0};
  if (!window_) return size;
  if (fullscreen()) return {windowedWidth_, windowedHeight_};
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

bool SdlPresenter::present(const Picture& picture) {
  if (!texture_) return false;
  const bool screenChanged = differs(picture.key);
  if (screenChanged) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    convert_frame(picture.screen, lut_, pixels, pitch);
    // The port's own marks go over the game's picture here, in the texture's 640x200 pixels,
    // after the game's screen and before scaling: the name line's cursor, and any other mark
    // drawn the same way. A mark's state belongs in Picture::Key, so that the picture is
    // converted again when the mark changes.
    if (picture.key.caret) draw_caret(*picture.key.caret, lut_, pixels, pitch);
    if (picture.key.notices.shown()) draw_notices(picture.key.notices, lut_, pixels, pitch);
    SDL_UnlockTexture(texture_);
    uploaded_ = picture.key;
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Rect box = letterbox(width, height);
  scaler_.update(renderer_, window_, texture_, box, screenChanged);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  scaler_.copy(renderer_, texture_, box);
  SDL_RenderPresent(renderer_);
  dirty_ = false;
  return true;
}

}  // namespace kiihdytys::platform
