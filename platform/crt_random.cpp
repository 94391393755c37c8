// The C runtime's pseudo-random generator as the Windows runtime has it, in
// place of the host C library's: the same seed gives the same numbers on
// every build, so effects drawn from rand() (noise, raster jitter, a random
// wipe) look alike on Linux and on Windows. Values are 0..32767. The
// declarations are the C library's own; its header is left out, since its
// exception specifications differ between C libraries.
namespace {
unsigned RandomState = 1;
}

extern "C" {

void srand(unsigned seed) { RandomState = seed; }

int rand() {
  RandomState = RandomState * 214013u + 2531011u;
  return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

}
