// Takes the pictures of the docs: starts a program on the framework in a
// virtual X server of its own (Xvfb), reads its window back after each page
// key and writes one PNG per page.
//   zushow_pictures <executable> <caption> <folder> <name> [pages]
// With pages "all" (every page of the showcase) or more than 1 the pictures
// are <folder>/<name>-NN-<page name>.png and PageDown moves from page to
// page; with 1 (the default) it is <folder>/<name>.png.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "showcase/show.h"
#include "support/process.h"

// Last: Xlib's macros clash with the framework's names.
#include "support/x11_server.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

void Put32(std::string& out, unsigned v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  Put32(png, static_cast<unsigned>(data.size()));
  png += body;
  Put32(png, static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                         static_cast<uInt>(body.size()))));
}

int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGB PNG, every row with the Paeth filter.
bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels) {
  std::string raw;
  const int stride = kWidth * 3;
  std::vector<unsigned char> row(stride), above(stride, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t p = pixels[static_cast<std::size_t>(y) * kWidth + x];
      row[x * 3] = p >> 16 & 0xFF;
      row[x * 3 + 1] = p >> 8 & 0xFF;
      row[x * 3 + 2] = p & 0xFF;
    }
    raw += '\x04';
    for (int i = 0; i < stride; ++i) {
      int left = i >= 3 ? row[i - 3] : 0, upLeft = i >= 3 ? above[i - 3] : 0;
      raw += static_cast<char>((row[i] - Paeth(left, above[i], upLeft)) & 0xFF);
    }
    above = row;
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                9) != Z_OK)
    return false;
  packed.resize(size);
  std::string header, png = "\x89PNG\r\n\x1a\n";
  Put32(header, kWidth);
  Put32(header, kHeight);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fputs("usage: zushow_pictures <executable> <caption> <folder> <name> [pages]\n", stderr);
    return 2;
  }
  const std::string exe = argv[1], caption = argv[2], folder = argv[3], name = argv[4];
  const std::string count = argc > 5 ? argv[5] : "1";
  const int pages = count == "all" ? static_cast<int>(kPageCount) : std::atoi(count.c_str());
  XServer x;
  if (!x.display) {
    std::fputs("zushow_pictures: no Xvfb\n", stderr);
    return 1;
  }
  const std::string root = "/tmp/zushow-pictures-" + std::to_string(getpid());
  std::vector<std::string> env = {"DISPLAY=" + x.name, "SDL_VIDEODRIVER=x11",
                                  "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + root,
                                  "HOME=" + root};
  std::system(("mkdir -p " + root).c_str());
  pid_t pid = Spawn({exe}, env, true);
  Window w = pid ? x.Find(caption) : 0;
  if (!w) {
    std::fprintf(stderr, "zushow_pictures: no window captioned %s\n", caption.c_str());
    return 1;
  }
  int failures = 0;
  // Past the first frame-rate measurement, which comes after two seconds.
  SleepMs(2500);
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) {
      x.HoldKey(w, XK_Next, 120);
      SleepMs(1500);
    }
    std::string path = folder + "/" + name;
    if (pages > 1) {
      char number[16];
      std::snprintf(number, sizeof number, "-%02d-", page);
      path += number + std::string(page <= kPageCount ? kPageNames[page - 1] : "page");
    }
    path += ".png";
    std::vector<std::uint32_t> picture = x.Picture(w, kWidth, kHeight);
    if (picture.size() != static_cast<std::size_t>(kWidth * kHeight) || !WritePng(path, picture)) {
      std::fprintf(stderr, "zushow_pictures: %s not written\n", path.c_str());
      ++failures;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  x.Key(w, XK_Escape);
  int result = WaitFor(pid, 20000);
  std::system(("rm -rf " + root).c_str());
  return failures == 0 && result == 0 ? 0 : 1;
}
