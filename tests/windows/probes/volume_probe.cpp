// IDirectSoundBuffer::SetVolume and SetPan on a buffer made with
// DSBCAPS_CTRLVOLUME and DSBCAPS_CTRLPAN: plays a 441 Hz tone for 0.3 s at
// each volume and pan of the table, with 0.2 s of silence between, and
// prints what GetVolume and GetPan then report.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cmath>
#include <cstdio>

int main() {
  IDirectSound* ds = nullptr;
  if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK) {
    std::puts("no DirectSound");
    return 1;
  }
  ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY);
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  const DWORD count = 22050 * 3 / 10;
  struct { LONG volume, pan; } steps[] = {{0, 0}, {-600, 0}, {-2000, 0}, {0, -1000}, {0, 1000}};
  for (auto s : steps) {
    DSBUFFERDESC d{sizeof d, DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, count * 2, 0, &f, {}};
    IDirectSoundBuffer* b = nullptr;
    if (ds->CreateSoundBuffer(&d, &b, nullptr) != DS_OK) return 1;
    void* p1;
    DWORD n1;
    b->Lock(0, count * 2, &p1, &n1, nullptr, nullptr, 0);
    for (DWORD i = 0; i < n1 / 2; ++i) static_cast<short*>(p1)[i] = static_cast<short>(16384 * std::sin(2 * 3.14159265 * 441 * i / 22050));
    b->Unlock(p1, n1, nullptr, 0);
    HRESULT rv = b->SetVolume(s.volume), rp = b->SetPan(s.pan);
    LONG v = 1, p = 1;
    b->GetVolume(&v);
    b->GetPan(&p);
    std::printf("SetVolume(%ld) %08lx SetPan(%ld) %08lx: GetVolume %ld GetPan %ld\n", s.volume, (unsigned long)rv, s.pan, (unsigned long)rp, v, p);
    b->Play(0, 0, 0);
    Sleep(500);
    b->Release();
  }
  ds->Release();
  return 0;
}
