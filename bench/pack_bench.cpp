// Loading a picture from a graphics pack against loading it from its BMP
// file, on the test host's 16-bit display, for pictures up to the screen's
// size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "draw/graphics_pack_format.h"
#include "bench_display.h"
#include "draw/zuDraw.h"
#include "platform/settings.h"
#include "support/display.h"
#include "system/zuSystem.h"

namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{100, 75}, {200, 150}, {400, 300}, {800, 600}};

std::uint32_t Colour(int x, int y) {
  return static_cast<std::uint32_t>(((x * 255 / 800) << 16) | ((y * 255 / 600) << 8) | ((x + y) & 0xFF));
}

std::string Name(const Size& s) {
  return "p" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".bmp";
}

// A folder of the pictures as BMP files and as one pack, made once.
const std::string& Folder() {
  static const std::string folder = [] {
    static char root[] = "/tmp/zu-pack-bench-XXXXXX";
    if (!mkdtemp(root)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
    std::FILE* pack = std::fopen((std::string(root) + "/pics.pak").c_str(), "wb");
    for (const Size& s : kSizes) {
      std::string bmp = Bmp24(s.width, s.height, Colour);
      std::FILE* f = std::fopen((std::string(root) + "/" + Name(s)).c_str(), "wb");
      std::fwrite(bmp.data(), 1, bmp.size(), f);
      std::fclose(f);
      std::string member = Name(s);
      for (char& c : member) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      graphics_pack::WriteHeader(pack, static_cast<std::uint16_t>(s.width), static_cast<std::uint16_t>(s.height),
                                 member);
      for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
          std::uint32_t c = Colour(x, y);
          std::uint16_t word = graphics_pack::WordOf(((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16));
          std::fputc(word & 0xFF, pack);
          std::fputc(word >> 8, pack);
        }
      }
    }
    std::fclose(pack);
    return std::string(root);
  }();
  return folder;
}

// The 16-bit display with the executable's folder at the pictures.
bool Open16(benchmark::State& state) {
  bench::Host();
  plat::CurrentSettings().moduleFile = Folder() + "/bench";
  if (!bench::OpenAt(16)) {
    state.SkipWithError("the display did not open");
    return false;
  }
  zuDraw::SetPackFile("pics.pak");
  return true;
}

template <typename Load>
void Loading(benchmark::State& state, Load load) {
  std::string saved = plat::CurrentSettings().moduleFile;
  if (!Open16(state)) return;
  const Size& s = kSizes[state.range(0)];
  std::string name = Name(s);
  for (auto _ : state) {
    int index = load(name.c_str());
    if (index == 0) {
      state.SkipWithError("the picture did not load");
      break;
    }
    zuDraw::ReleaseObject(index);
  }
  state.SetItemsProcessed(state.iterations() * s.width * s.height);
  state.SetLabel(std::to_string(s.width) + "x" + std::to_string(s.height));
  plat::CurrentSettings().moduleFile = saved;
}

void PackLoadPack(benchmark::State& state) {
  Loading(state, [](const char* name) { return zuDraw::LoadPack(name, 2); });
}
void PackLoadObjectBmp(benchmark::State& state) {
  Loading(state, [](const char* name) { return zuDraw::LoadObject(name, 2); });
}

BENCHMARK(PackLoadPack)->Name("pack.load_pack")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(PackLoadObjectBmp)->Name("pack.load_object_bmp")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
