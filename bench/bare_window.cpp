// The least a window of the game's size can cost: the yardstick scripts/pacing.sh sets the game
// beside. It opens a window as the game does (the same size, flags and renderer hints), shows
// one picture, a 640x200 texture scaled to the window's 4:3 rectangle, and then does nothing
// but wait for events 16 ms at a time until it is closed.
//
//   kiihdytys-bare-window WIDTHxHEIGHT
#include <SDL.h>

#include <cstdio>

#include "platform/letterbox.h"
#include "platform/screen.h"

int main(int argc, char** argv) {
  int width = 0;
  int height = 0;
  if (argc != 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 160 ||
      height < 120) {
    std::fprintf(stderr, "usage: kiihdytys-bare-window WIDTHxHEIGHT\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kiihdytys-bare-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("kiihdytys-bare-window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer
          ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kiihdytys::platform::kScreenWidth, kiihdytys::platform::kScreenHeight)
          : nullptr;
  if (!texture) {
    std::fprintf(stderr, "kiihdytys-bare-window: %s\n", SDL_GetError());
    return 1;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    SDL_memset(pixels, 0x40, static_cast<size_t>(pitch) * kiihdytys::platform::kScreenHeight);
    SDL_UnlockTexture(texture);
  }
  int outWidth = 0;
  int outHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight);
  const kiihdytys::platform::Rect box = kiihdytys::platform::letterbox(outWidth, outHeight);
  const SDL_Rect dest{box.x, box.y, box.width, box.height};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &dest);
  SDL_RenderPresent(renderer);
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 16) && event.type == SDL_QUIT) break;
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
