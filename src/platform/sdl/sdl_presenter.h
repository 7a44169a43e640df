#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame_convert.h"
#include "platform/letterbox.h"
#include "platform/machine.h"
#include "platform/notice.h"
#include "platform/rgb_image.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_options.h"
#include "platform/sdl/sharp_scaler.h"
#include "platform/sharp_scale.h"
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
// own marks drawn over it, scaled to the window's 4:3 rectangle and presented. Only a changed
// picture is shown, and only its changed rows are converted and scaled. It decides nothing
// about when: the backend says when a picture is due.
//
// The sharp scaling is done where it is cheapest. A renderer with render targets on a
// graphics card enlarges the screen's texture by whole numbers into a target and filters that
// to the window (SharpScaler). SDL's software renderer, or any renderer without render
// targets, has the processor do it in one pass (SharpScale) into a texture of the picture's
// size, which is then only copied.
class SdlPresenter {
 public:
  explicit SdlPresenter(SdlOptions::Scale scale) : scale_(scale), scaler_(scale) {}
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

  enum class Shown {
    Picture,  // a picture went to the window
    Same,     // it would have looked as the one in the window: nothing was done
    Failed,   // the texture could not be written
  };
  // Shows the picture in the window, unless it looks as the last one did and the window's own
  // picture is intact.
  Shown present(const Picture& picture);
  // The window wants a picture whatever the game shows: uncovered, resized, a new texture.
  bool dirty() const { return dirty_; }
  void set_dirty() { dirty_ = true; }
  // Whether `key` differs from the picture last converted (or none was).
  bool differs(const Picture::Key& key) const { return !converted_ || *converted_ != key; }
  // The screen's version of the picture last converted.
  std::uint64_t shown_version() const { return converted_ ? converted_->version : 0; }
  // Whether the processor scales the picture (SDL's software renderer, or no render targets).
  bool scales_on_processor() const { return onProcessor_; }

  // The textures are lost (the renderer's device was reset), or only the render targets.
  void device_reset() { create_textures(); }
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

  void create_textures();
  void show_icon();
  // Brings the 32-bit picture up to date with `picture`; the screen rows that changed.
  RowSpan update_picture(const Picture& picture);
  // The textures, for the rows that changed; false when one could not be written.
  bool update_on_card(RowSpan rows, const Rect& box);
  bool update_on_processor(RowSpan rows, const Rect& box);

  SdlOptions::Scale scale_;
  SharpScaler scaler_;
  SharpScale sharpScale_;
  bool onProcessor_ = false;
  PixelLut lut_ = make_pixel_lut(kArgb8888);
  RgbaImage icon_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // On the card: the screen's 640x200 texture. On the processor: the scaled picture's.
  SDL_Texture* texture_ = nullptr;
  // The picture last converted: its key, its screen, and its 32-bit pixels with the port's
  // marks over them.
  std::optional<Picture::Key> converted_;
  Framebuffer frame_{};
  std::vector<std::uint32_t> picture_;
  // The texture holds the picture last converted (at the rectangle `textureBox_`).
  bool textureFresh_ = false;
  Rect textureBox_{0, 0, 0, 0};
  bool dirty_ = true;
  Nanos frameInterval_ = kNanosPerSecond / kFallbackRefreshHz;
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  Size usable_{1024, 768};  // the display's usable area when the window opened
};

}  // namespace kiihdytys::platform
