#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/frame_convert.h"
#include "platform/letterbox.h"
#include "platform/machine.h"
#include "platform/notice.h"
#include "platform/rgb_image.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_options.h"
#include "platform/sdl/sharp_scaler.h"
#include "platform/types.h"

namespace kiihdytys::platform {

// One picture for the window: the game's screen and what the port draws over it. Two pictures
// with equal keys look the same, so the second need not be converted again.
struct Picture {
  struct Key {
    std::uint64_t version = 0;       // the screen's (Machine::picture_version)
    std::optional<LineInput> caret;  // the name line's cursor, when it is on
    Notices notices;                 // the port's notices and the pause mark
    friend bool operator==(const Key&, const Key&) = default;
  };
  const Framebuffer& screen;
  Key key;
};

// The window and what it shows: the 640x200 screen converted to 32-bit pixels, with the port's
// own marks drawn over it, scaled to the window's 4:3 rectangle and presented. It decides
// nothing about when: the backend says when a picture is due.
class SdlPresenter {
 public:
  explicit SdlPresenter(SdlOptions::Scale scale) : scaler_(scale) {}
  ~SdlPresenter() { close(); }
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Opens the window at the size the options give (or the default for the display) with its
  // renderer and texture; false with the reason in `failure`. SDL's video is up already.
  bool open(const SdlOptions& options, std::string& failure);
  // Closes the window.
  void close();
  // A black window until the game's first picture.
  void clear();
  // Converts the picture (unless the last one looked the same) and shows it in the window;
  // false when it could not.
  bool present(const Picture& picture);
  // The screen's version of the picture in the window's texture.
  std::uint64_t shown_version() const { return uploaded_ ? uploaded_->version : 0; }
  // The window wants a picture whatever the game shows: uncovered, resized, a new texture.
  bool dirty() const { return dirty_; }
  void set_dirty() { dirty_ = true; }
  // Whether `key` differs from the picture in the window's texture.
  bool differs(const Picture::Key& key) const { return !uploaded_ || *uploaded_ != key; }

  // The textures are lost (the renderer's device was reset), or only the render targets.
  void device_reset() { create_texture(); }
  void targets_lost() {
    scaler_.targets_lost();
    dirty_ = true;
  }
  void toggle_fullscreen();
  void update_refresh_rate();
  void set_icon(const RgbaImage& icon);

  SDL_Window* window() const { return window_; }
  bool hidden_or_minimized() const;
  bool fullscreen() const;
  // The window's size in windowed mode (also while full screen), or 0x0 before it opens.
  Size windowed_size() const;
  // One display refresh, the least time between two pictures.
  Nanos frame_interval() const { return frameInterval_; }

 private:
  static constexpr int kFallbackRefreshHz = 60;

  void create_texture();
  void show_icon();

  SharpScaler scaler_;
  PixelLut lut_ = make_pixel_lut(kArgb8888);
  RgbaImage icon_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The picture in the texture, if it holds one.
  std::optional<Picture::Key> uploaded_;
  bool dirty_ = true;
  Nanos frameInterval_ = kNanosPerSecond / kFallbackRefreshHz;
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
};

}  // namespace kiihdytys::platform
