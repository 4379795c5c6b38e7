// The peer of the app's window benchmarks: a bare SDL program that clears, draws one
// full-screen picture and presents, flat out (no vsync), on the same renderer the app picks.
// Prints the same JSON summary as the app's --frame-stats, so a run can set the two side by side.
//   bare_fill --size WxH --frames N --picture FILE.png [--layers K] --out FILE.json
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/frame_stats.h"

int main(int argc, char** argv) {
  int w = 1039, h = 2250, frames = 600, layers = 1;
  std::string picture, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--size") std::sscanf(v.c_str(), "%dx%d", &w, &h);
    else if (a == "--frames") frames = std::atoi(v.c_str());
    else if (a == "--layers") layers = std::atoi(v.c_str());
    else if (a == "--picture") picture = v;
    else if (a == "--out") out = v;
  }
  if (picture.empty() || out.empty() || frames <= 0) {
    std::fprintf(stderr, "usage: bare_fill --size WxH --frames N --picture FILE.png [--layers K] --out FILE.json\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_fill: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_Surface* s = IMG_Load(picture.c_str());
  if (!r || !s) {
    std::fprintf(stderr, "bare_fill: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  SDL_RendererInfo info;
  SDL_GetRendererInfo(r, &info);
  engine::FrameStats stats;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  for (int f = 0; f <= frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    Uint64 t0 = SDL_GetPerformanceCounter();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int k = 0; k < layers; ++k) SDL_RenderCopy(r, t, nullptr, nullptr);
    Uint64 t1 = SDL_GetPerformanceCounter();
    SDL_RenderPresent(r);
    Uint64 t2 = SDL_GetPerformanceCounter();
    stats.Add({(t2 - t0) / freq, 0, (t1 - t0) / freq, (t2 - t1) / freq});
  }
  bool ok = stats.Write(out);
  std::fprintf(stderr, "bare_fill: %d frames on %s\n", frames, info.name);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return ok ? 0 : 1;
}
