/*
 * Shows the game's screen in an SDL window, doing work only for the rows that changed. Each
 * picture is first converted to 32-bit colour with the port's marks drawn on it. It then goes
 * either to a screen-sized texture that the renderer enlarges, or through a scaler on the
 * processor into a texture of the size shown. open() picks between the two paths, and present()
 * runs the chosen one from conversion to display. What is already converted, uploaded and shown is
 * remembered between calls, so anything that invalidates a texture or the window's contents has to
 * mark it stale here.
 */
#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstddef>

#include "platform/caret.h"

namespace kiihdytys::platform {
namespace {}  // namespace

// The order matters: SDL frees a renderer's textures along with it, so the texture has to go
// first, and the window last. The null pointers make a second call harmless, and the reset of
// converted_ makes the next picture convert in full.
void SdlPresenter::close() {
  scaler_.forget();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  converted_.reset();
}

// On failure `failure` holds SDL's message, and whatever was already created stays in the members
// until close() frees it.
bool SdlPresenter::open(const SdlOptions& options, std::string& failure) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1024, 768};
  usable_ = {usable.w, usable.h};
  const Size size = fitted_window_size({options.windowWidth, options.windowHeight}, usable.w,
                                       usable.h, {kSmallestWindowWidth, kSmallestWindowHeight});
  // Kept even when starting in full screen, so that toggle_fullscreen() has a size to go back to.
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
  SDL_RendererInfo info{};
  // A renderer that cannot be queried, that is software, or that lacks render targets counts as
  // drawing on the processor. Only Sharp scaling then takes the processor path; Nearest uses the
  // screen-sized texture with any renderer.
  const bool renderedHere = SDL_GetRendererInfo(renderer_, &info) != 0 ||
                            (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                            (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0;
  onProcessor_ = scale_ == SdlOptions::Scale::Sharp && renderedHere;
  picture_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  // The icon may have been set before there was a window to carry it.
  show_icon();
  create_textures();
  if (!texture_ && !onProcessor_) {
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

// Only the texture is made anew: picture_ still holds the converted pixels, so clearing
// textureFresh_ is enough to have all of them uploaded again.
void SdlPresenter::create_textures() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  scaler_.forget();
  textureFresh_ = false;
  textureBox_ = {0, 0, 0, 0};
  dirty_ = true;
  // On the processor the texture is made at the picture's size when it is first shown.
  if (onProcessor_) return;
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

void SdlPresenter::update_refresh_rate() {
  int hz = kFallbackRefreshHz;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL reports a rate of 0 when it does not know it, and the fallback stays. At 60 Hz the
  // interval comes to about 16.7 ms; a reported 1000 Hz is held to 500, which gives 2 ms.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = std::clamp(mode.refresh_rate, 24, 500);
  }
  frameInterval_ = kNanosPerSecond / hz;
}

void SdlPresenter::toggle_fullscreen() {
  if (!fullscreen()) {
    // Read before the switch, since afterwards SDL would give the full-screen size.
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
  // The surface borrows icon_'s pixels without copying them, so they must outlive it. SDL keeps
  // its own copy for the window, which is why the surface can be freed at once.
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
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for the desktop mode used
  // here.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

Size SdlPresenter::windowed_size() const {
  Size size{0, 0};
  if (!window_) return size;
  if (fullscreen()) {
    size = {windowedWidth_, windowedHeight_};
  } else {
    SDL_GetWindowSize(window_, &size.width, &size.height);
  }
  // Remembered no larger than the display can show, whatever the window system allowed.
  if (size.width <= 0 || size.height <= 0) return size;
  return fitted_window_size(size, usable_.width, usable_.height,
                            {kSmallestWindowWidth, kSmallestWindowHeight});
}

// Brings picture_ up to date and returns the span of rows touched, empty if none. frame_ is the
// screen as last converted, against which a new version is compared.
RowSpan SdlPresenter::update_picture(const Picture& picture) {
  RowSpan rows;
  if (!converted_) {
    rows = kAllRows;
  } else if (converted_->version != picture.key.version) {
    rows = changed_rows(frame_, picture.screen);
  }
  // The rows the port's marks cover, where they were and where they are: converted afresh from
  // the screen, then drawn over. A new mark adds its rows here, and its state to Picture::Key.
  const auto caret_rows = [](const std::optional<LineInput>& caret) {
    if (!caret) return RowSpan{};
    return RowSpan{(caret->row - 1) * kCellSize, caret->row * kCellSize};
  };
  // Both the old and the new place are needed: the first to wipe the cursor away, the second to
  // draw it.
  if (converted_ && converted_->caret != picture.key.caret) {
    rows =
        span_union(rows, span_union(caret_rows(converted_->caret), caret_rows(picture.key.caret)));
  }
  // The notices come and go seldom: the whole picture then.
  if (converted_ && converted_->notices != picture.key.notices) rows = kAllRows;
  // Stored before the early return, so a new version with identical rows is not compared again
  // next time.
  converted_ = picture.key;
  if (rows.empty()) return rows;
  const auto from = static_cast<std::ptrdiff_t>(rows.first) * kScreenWidth;
  const auto count = static_cast<std::ptrdiff_t>(rows.end - rows.first) * kScreenWidth;
  std::copy_n(picture.screen.begin() + from, count, frame_.begin() + from);
  constexpr int kPitch = kScreenWidth * 4;
  convert_rows(frame_, rows, lut_, picture_.data(), kPitch);
  // The port's own marks go over the game's picture here, in the 640x200 32-bit picture, after
  // the game's screen and before scaling: the name line's cursor, and any other mark drawn the
  // same way.
  if (picture.key.caret) draw_caret(*picture.key.caret, lut_, picture_.data(), kPitch);
  if (picture.key.notices.shown()) draw_notices(picture.key.notices, lut_, picture_.data(), kPitch);
  return rows;
}

bool SdlPresenter::update_on_card(RowSpan rows, const Rect& box) {
  if (!texture_) return false;
  // A new texture holds nothing yet, so a partial upload would leave the rest undefined.
  if (!textureFresh_) rows = kAllRows;
  if (!rows.empty()) {
    const SDL_Rect area{0, rows.first, kScreenWidth, rows.end - rows.first};
    const auto at = static_cast<std::ptrdiff_t>(rows.first) * kScreenWidth;
    if (SDL_UpdateTexture(texture_, &area, picture_.data() + at, kScreenWidth * 4) != 0) {
      return false;
    }
    textureFresh_ = true;
  }
  // Called even without new rows, because the box may have changed; the last argument tells
  // whether the pixels did.
  scaler_.update(renderer_, window_, texture_, box, !rows.empty());
  return true;
}

bool SdlPresenter::update_on_processor(RowSpan rows, const Rect& box) {
  // An empty box needs no texture, and SDL cannot create one of zero size, so this counts as
  // success.
  if (box.width <= 0 || box.height <= 0) return true;
  // Only a change of size needs a new texture. A box that merely moved keeps its pixels and is
  // copied to the new place.
  if (!texture_ || box.width != textureBox_.width || box.height != textureBox_.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // The window's own format where it has the texture's layout, so the copy is a plain one.
    Uint32 format = SDL_GetWindowPixelFormat(window_);
    if (format != SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_ARGB8888;
    texture_ =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, box.width, box.height);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    sharpScale_.resize(box.width, box.height);
    textureFresh_ = false;
  }
  textureBox_ = box;
  const RowSpan windowRows = textureFresh_ ? sharpScale_.window_rows(rows) : RowSpan{0, box.height};
  if (windowRows.empty()) return true;
  const SDL_Rect area{0, windowRows.first, box.width, windowRows.end - windowRows.first};
  void* pixels = nullptr;
  int pitch = 0;
  // A locked area is for writing only and need not hold the old pixels, so all of it has to be
  // filled. `pixels` points at the area's first row, and `pitch` may be wider than the row.
  if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) return false;
  sharpScale_.scale_rows(picture_.data(), windowRows, pixels, pitch);
  SDL_UnlockTexture(texture_);
  textureFresh_ = true;
  return true;
}

// Returns Same without touching the window when nothing changed, Picture once a new one has been
// presented, and Failed when there is no renderer or the texture could not be updated.
SdlPresenter::Shown SdlPresenter::present(const Picture& picture) {
  if (!renderer_) return Shown::Failed;
  const RowSpan rows = update_picture(picture);
  int width = 0;
  int height = 0;
  // The size in pixels, which on a high-density display is larger than the window's size in SDL's
  // own units.
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Rect box = letterbox(width, height);
  const bool moved = box != textureBox_;
  if (rows.empty() && !dirty_ && !moved && textureFresh_) return Shown::Same;
  if (onProcessor_) {
    if (!update_on_processor(rows, box)) return Shown::Failed;
  } else {
    if (!update_on_card(rows, box)) return Shown::Failed;
    textureBox_ = box;
  }
  // The back buffer's contents are undefined after a present, so all of it is cleared each time,
  // which also blackens the bars around the box.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (onProcessor_) {
    const SDL_Rect dest{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  } else {
    scaler_.copy(renderer_, texture_, box);
  }
  SDL_RenderPresent(renderer_);
  dirty_ = false;
  return Shown::Picture;
}

}  // namespace kiihdytys::platform
