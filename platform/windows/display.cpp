// The display device as the framework gets it on Windows: the real one, with
// a vertical-blank wait that keeps the frame rate where the wait does not
// block (Wine under a virtual X server returns at once), and that does not
// wait at all under the fixed clock.
#define ZU_WIDE_DEFINITIONS
#include "platform/windows/win32.h"

#include "platform/fixed_clock.h"

namespace zuwin {

namespace {

class PacedDirectDraw final : public IDirectDraw {
 public:
  explicit PacedDirectDraw(IDirectDraw* real) : real_(real) {}

  STDMETHOD_(HRESULT, QueryInterface)(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDirectDraw) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return real_->QueryInterface(riid, object);
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++count_; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = --count_;
    if (left == 0) {
      real_->Release();
      delete this;
    }
    return left;
  }
  STDMETHOD(Compact)() override { return real_->Compact(); }
  STDMETHOD(CreateClipper)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override {
    return real_->CreateClipper(flags, clipper, outer);
  }
  STDMETHOD(CreatePalette)(DWORD flags, LPPALETTEENTRY colors, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) override {
    return real_->CreatePalette(flags, colors, palette, outer);
  }
  STDMETHOD(CreateSurface)(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override {
    return real_->CreateSurface(desc, surface, outer);
  }
  STDMETHOD(DuplicateSurface)(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWSURFACE* copy) override {
    return real_->DuplicateSurface(surface, copy);
  }
  STDMETHOD(EnumDisplayModes)(DWORD flags, LPDDSURFACEDESC desc, LPVOID context, LPDDENUMMODESCALLBACK callback) override {
    return real_->EnumDisplayModes(flags, desc, context, callback);
  }
  STDMETHOD(EnumSurfaces)(DWORD flags, LPDDSURFACEDESC desc, LPVOID context, LPDDENUMSURFACESCALLBACK callback) override {
    return real_->EnumSurfaces(flags, desc, context, callback);
  }
  STDMETHOD(FlipToGDISurface)() override { return real_->FlipToGDISurface(); }
  STDMETHOD(GetCaps)(LPDDCAPS driver, LPDDCAPS emulation) override { return real_->GetCaps(driver, emulation); }
  STDMETHOD(GetDisplayMode)(LPDDSURFACEDESC desc) override { return real_->GetDisplayMode(desc); }
  STDMETHOD(GetFourCCCodes)(LPDWORD count, LPDWORD codes) override { return real_->GetFourCCCodes(count, codes); }
  STDMETHOD(GetGDISurface)(LPDIRECTDRAWSURFACE* surface) override { return real_->GetGDISurface(surface); }
  STDMETHOD(GetMonitorFrequency)(LPDWORD hertz) override { return real_->GetMonitorFrequency(hertz); }
  STDMETHOD(GetScanLine)(LPDWORD line) override { return real_->GetScanLine(line); }
  STDMETHOD(GetVerticalBlankStatus)(WINBOOL* inBlank) override { return real_->GetVerticalBlankStatus(inBlank); }
  STDMETHOD(Initialize)(GUID* guid) override { return real_->Initialize(guid); }
  STDMETHOD(RestoreDisplayMode)() override { return real_->RestoreDisplayMode(); }
  STDMETHOD(SetCooperativeLevel)(HWND hwnd, DWORD flags) override { return real_->SetCooperativeLevel(hwnd, flags); }
  STDMETHOD(SetDisplayMode)(DWORD width, DWORD height, DWORD bits) override {
    period_ = 0;  // the new mode may refresh at another rate
    return real_->SetDisplayMode(width, height, bits);
  }
  STDMETHOD(WaitForVerticalBlank)(DWORD flags, HANDLE event) override {
    if (plat::FixedClockOn()) return DD_OK;
    LONGLONG before = Now();
    HRESULT result = real_->WaitForVerticalBlank(flags, event);
    Pace(before);
    return result;
  }

 private:
  static LONGLONG Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
  }

  // Ticks of the performance counter between two refreshes of the display.
  LONGLONG Period() {
    if (period_ == 0) {
      LARGE_INTEGER frequency;
      QueryPerformanceFrequency(&frequency);
      ticksPerSecond_ = frequency.QuadPart;
      DWORD hertz = 0;
      if (real_->GetMonitorFrequency(&hertz) != DD_OK || hertz < 24 || hertz > 500) {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        hertz = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) ? mode.dmDisplayFrequency : 0;
      }
      if (hertz < 24 || hertz > 500) hertz = 60;
      period_ = ticksPerSecond_ / hertz;
      timeBeginPeriod(1);
    }
    return period_;
  }

  // A wait that returned at once (within half a millisecond) sooner than a
  // refresh after the last blank reached no blank: the rest of the refresh
  // is waited out here. A wait that blocked is the display's and stays so.
  void Pace(LONGLONG before) {
    LONGLONG period = Period();
    LONGLONG now = Now();
    if (last_ != 0 && (now - before) * 2000 < ticksPerSecond_ && now - last_ < period) {
      LONGLONG target = last_ + period;
      LONGLONG ms = (target - now) * 1000 / ticksPerSecond_;
      if (ms > 1) Sleep(static_cast<DWORD>(ms - 1));
      while (Now() < target) {
      }
      now = target;
    }
    last_ = now;
  }

  IDirectDraw* real_;
  ULONG count_ = 1;
  LONGLONG period_ = 0;
  LONGLONG ticksPerSecond_ = 1;
  LONGLONG last_ = 0;
};

}  // namespace

HRESULT DirectDrawCreate(GUID* guid, LPDIRECTDRAW* device, IUnknown* outer) {
  IDirectDraw* real = nullptr;
  HRESULT result = ::DirectDrawCreate(guid, &real, outer);
  if (result != DD_OK) return result;
  *device = new PacedDirectDraw(real);
  return DD_OK;
}

DWORD TimeGetTime() { return plat::FixedClockOn() ? plat::FixedClockMilliseconds() : ::timeGetTime(); }

}  // namespace zuwin
