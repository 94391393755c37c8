// Surfaces: pixel memory in the display's format, blits, fills, colour keys,
// locks, device contexts, loss and restore, and the primary surface that
// stands for the window's picture.
#include "platform/ddraw/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/device.h"
#include "platform/ddraw/display.h"
#include "platform/faults.h"
#include "platform/gdi/objects.h"
#include "platform/host/host.h"
#include "platform/user/window.h"

namespace plat {

namespace {

// Rows are padded to a multiple of this many bytes. A 24-bit row of 101 pixels takes 303 bytes and
// gets a pitch of (303 + 15) / 16 * 16 = 304.
constexpr int kPitchAlign = 16;
constexpr std::uint8_t kRestoredGarbage = 0xA5;  // what video memory holds after a restore

// Cuts a colour given as 32 bits down to what one pixel stores, such as 0xFFFF at two bytes. Four
// bytes are a case of their own because shifting a 32-bit value by 32 is undefined.
std::uint32_t BitMask(PixelLayout layout) {
  int bits = BytesPerPixel(layout) * 8;
  return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
}

// Clips a copy of source rectangle (l, t, r, b) to (dx, dy) so that both the
// source and the destination part lie inside their buffers. 64-bit so that no
// argument can overflow.
bool ClipCopy(long long& dx, long long& dy, long long& l, long long& t, long long& r, long long& b,
              int srcW, int srcH, int dstW, int dstH) {
  // Cutting the source's left or top edge moves the destination by the same amount, so the
  // remaining pixels land where they would have: l = -3 with dx = 10 becomes l = 0 with dx = 13.
  if (l < 0) { dx -= l; l = 0; }
  if (t < 0) { dy -= t; t = 0; }
  if (r > srcW) r = srcW;
  if (b > srcH) b = srcH;
  // The reverse case: a destination starting at dx = -5 skips the first five source columns, so l
  // grows by 5 and dx becomes 0.
  if (dx < 0) { l -= dx; dx = 0; }
  if (dy < 0) { t -= dy; dy = 0; }
  // The far edges come last because they depend on the final dx and l. With dstW = 100, dx = 90
  // and a source from 0 to 20, r becomes 10. A destination wholly past the edge gives r below l,
  // which the return value reports as nothing to copy.
  if (dx + (r - l) > dstW) r = l + (dstW - dx);
  if (dy + (b - t) > dstH) b = t + (dstH - dy);
  return r > l && b > t;
}

// Right and bottom are exclusive, so they may equal the size. An empty rectangle passes and
// callers must cope with it; an inverted one does not.
bool Inside(const RECT& r, int w, int h) {
  return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.left <= r.right &&
         r.top <= r.bottom;
}

// Rectangles that only share an edge do not overlap, since the right and bottom edges are
// exclusive.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Living surfaces, held without ownership: the constructor adds itself and the destructor removes
// itself. LoseSurfaces and the device's Release walk this list, so neither may destroy a surface
// on the way.
std::vector<Surface*>& AllSurfaces() {
  static std::vector<Surface*> surfaces;
  return surfaces;
}

// The cast is unchecked: the interface pointer must come from this layer's own Surface class. Null
// stays null, and the blits test for it afterwards.
Surface* AsSurface(IDirectDrawSurface* surface) { return static_cast<Surface*>(surface); }

Surface::Surface(DirectDrawDevice* device, int width, int height, PixelLayout layout, DWORD caps)
    : device_(device), caps_(caps) {
  buffer_.width = width;
  buffer_.height = height;
  buffer_.layout = layout;
  // A primary gets no memory here; PresentFrom draws into the device's picture instead.
  if (!IsPrimary()) {
    int row = width * BytesPerPixel(layout);
    buffer_.pitch = (row + kPitchAlign - 1) / kPitchAlign * kPitchAlign;
    std::size_t bytes = static_cast<std::size_t>(buffer_.pitch) * static_cast<std::size_t>(height);
    // The 64 spare bytes leave room to move the start up to a 64-byte boundary. Where the address
    // leaves 16 over, the data starts 48 bytes in; where it leaves 0, it starts at once. The
    // memory begins as zeros, and CreateSurface reports a failed allocation.
    memory_.reset(static_cast<std::uint8_t*>(std::calloc(bytes + 64, 1)));
    if (memory_) {
      auto address = reinterpret_cast<std::uintptr_t>(memory_.get());
      buffer_.data = memory_.get() + ((64 - (address & 63)) & 63);
    }
  }
  AllSurfaces().push_back(this);
}

Surface::~Surface() {
  auto& all = AllSurfaces();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (dc_) FreeDeviceContext(dc_);
  if (clipper_) clipper_->Release();
  // Lets the device create another primary surface after this one.
  if (device_) device_->ForgetPrimary(this);
}

ULONG Surface::AddRef() { return ++refs_; }

ULONG Surface::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

const OpaqueRuns* Surface::RunsFor(std::uint32_t key) {
  // The runs hold a copy of the pixels, which a write through a lock that
  // is still held would not reach.
  if (locks_ > 0) return nullptr;
  // A source keyed once per change (drawn to every frame) is cheaper to
  // compare pixel by pixel than to scan for runs; a picture keyed again and
  // again pays for its runs once.
  if (runs_.ValidFor(generation_, key)) return &runs_;
  // The count belongs to one state of the pixels, so a change starts it again. With unchanged
  // pixels the first keyed copy gets null, the second builds the runs and later ones with the same
  // key reuse them.
  if (keyedUsesGeneration_ != generation_) {
    keyedUsesGeneration_ = generation_;
    keyedUses_ = 0;
  }
  if (++keyedUses_ < 2) return nullptr;
  // Build reads buffer_ directly, so a pending fill must have been written already; BltFast
  // settles the source before it calls here.
  runs_.Build(buffer_, key, generation_);
  return &runs_;
}

// Writes out the whole-surface fill that Blt only noted down.
void Surface::WritePendingFill() {
  fillPending_ = false;
  FillPixels(buffer_, RECT{0, 0, Width(), Height()}, fillValue_);
}

// Draws into the device's 32-bit picture of the window's client area and hands that picture to the
// host. The destination is in screen coordinates, and parts outside the client area are cut off.
HRESULT Surface::PresentFrom(const RECT& dest, Surface& src, const RECT& s, bool keyed) {
  // The clipper's window comes first, then the one given to SetCooperativeLevel, then the
  // process's main window.
  HWND hwnd = clipper_ && clipper_->Window() ? clipper_->Window()
              : device_ && device_->Window() ? device_->Window()
                                             : MainWindowOfProcess();
  RECT client;
  if (!device_ || !ClientAreaOnScreen(hwnd, client)) return DD_OK;  // nothing shows it
  int pw = client.right - client.left, ph = client.bottom - client.top;
  if (pw <= 0 || ph <= 0) return DD_OK;
  std::vector<std::uint32_t>& picture = device_->Picture();
  if (picture.size() != static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph))
    picture.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0);
  PixelBuffer view{reinterpret_cast<std::uint8_t*>(picture.data()), pw * 4, pw, ph,
                   PixelLayout::Xrgb8888};
  // Moves the destination from the screen to the client area: with the client area at x = 100, a
  // left edge of 150 becomes 50.
  RECT d{dest.left - client.left, dest.top - client.top, dest.right - client.left,
         dest.bottom - client.top};
  bool sameSize = d.right - d.left == s.right - s.left && d.bottom - d.top == s.bottom - s.top;
  // An unscaled copy without a key needs only a format conversion, so it is clipped and converted
  // directly; the rest goes through StretchPixels.
  if (sameSize && !keyed) {
    long long dx = d.left, dy = d.top, l = s.left, t = s.top, r = s.right, b = s.bottom;
    if (ClipCopy(dx, dy, l, t, r, b, src.Width(), src.Height(), pw, ph)) {
      RECT part{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r),
                static_cast<LONG>(b)};
      ConvertToXrgb8888(picture.data() + dy * pw + dx, pw * 4, src.Buffer(), part);
    }
  } else {
    // Only dclip is cut. StretchPixels also gets the uncut d, from which the scale follows, so a
    // picture partly outside the window is not squeezed into the visible part.
    RECT dclip = d;
    if (ClipToBounds(dclip, pw, ph) && d.right > d.left && d.bottom > d.top)
      StretchPixels(view, d, dclip, src.Buffer(), s, keyed, src.key_);
  }
  host::Current().ShowPicture(picture.data(), pw * 4, pw, ph);
  return DD_OK;
}

HRESULT Surface::Blt(RECT* destRect, IDirectDrawSurface* srcIface, RECT* srcRect, DWORD flags,
                     DDBLTFX* fx) {
  // A planted failure looks like the loss that makes a blit fail in practice.
  if (lost_ || ShouldFail(FaultCall::Blt)) return DDERR_SURFACELOST;
  RECT whole{0, 0, Width(), Height()};
  RECT d = destRect ? *destRect : whole;
  if (d.right < d.left || d.bottom < d.top) return DDERR_INVALIDRECT;
  // Only a clipper cuts a destination; without one, one that reaches outside
  // the surface is refused and nothing is drawn.
  if (!IsPrimary() && !clipper_ && !Inside(d, Width(), Height())) return DDERR_INVALIDRECT;

  // Fills need no source, so they are finished before srcIface is looked at.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (IsPrimary()) return DD_OK;  // a fill of the window's picture is not offered
    if (ClipToBounds(d, Width(), Height())) {
      const std::uint32_t value = fx->dwFillColor & BitMask(Layout());
      // A fill of the whole surface is only recorded, and a later one simply replaces it. The
      // pixels are written when something needs them, or not at all if BltFast copies over the
      // whole surface first.
      if (d.left == 0 && d.top == 0 && d.right == Width() && d.bottom == Height()) {
        fillPending_ = true;
        fillValue_ = value;
      } else {
        // An earlier whole-surface fill must reach memory first, or it would later wipe out this
        // partial one.
        Settle();
        FillPixels(buffer_, d, value);
      }
      MarkChanged();
    }
    return DD_OK;
  }

  Surface* src = AsSurface(srcIface);
  // A primary has no pixels of its own to read.
  if (!src || src->IsPrimary()) return DDERR_INVALIDPARAMS;
  if (src->lost_) return DDERR_SURFACELOST;
  RECT s = srcRect ? *srcRect : RECT{0, 0, src->Width(), src->Height()};
  if (!Inside(s, src->Width(), src->Height())) return DDERR_INVALIDRECT;
  // Asking for a keyed blit from a source without a key gives a plain copy.
  bool keyed = (flags & DDBLT_KEYSRC) && src->hasKey_;
  bool sameSize = d.right - d.left == s.right - s.left && d.bottom - d.top == s.bottom - s.top;

  if (IsPrimary()) return PresentFrom(d, *src, s, keyed);
  if (sameSize) {
    if (keyed) return BltFast(static_cast<DWORD>(d.left), static_cast<DWORD>(d.top), src, &s,
                              DDBLTFAST_SRCCOLORKEY);
    return BltFast(static_cast<DWORD>(d.left), static_cast<DWORD>(d.top), src, &s,
                   DDBLTFAST_NOCOLORKEY);
  }
  // As in PresentFrom, d stays whole to keep the scale and dclip limits what is written.
  RECT dclip = d;
  if (!ClipToBounds(dclip, Width(), Height()) || s.right == s.left || s.bottom == s.top)
    return DD_OK;
  // From here buffer_ is used directly on both sides, so fills still pending must be in memory.
  src->Settle();
  Settle();
  if (src == this && Overlap(s, d)) {
    // Scaling within one surface reads what it writes: go through a copy.
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(buffer_.pitch) * Height());
    std::memcpy(copy.data(), buffer_.data, copy.size());
    PixelBuffer view = buffer_;
    view.data = copy.data();
    StretchPixels(buffer_, d, dclip, view, s, keyed, src->key_);
  } else {
    StretchPixels(buffer_, d, dclip, src->buffer_, s, keyed, src->key_);
  }
  MarkChanged();
  return DD_OK;
}

// Copies without scaling. Blt also sends its same-size copies here, with the key choice already
// made.
HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface* srcIface, RECT* srcRect,
                         DWORD flags) {
  if (lost_) return DDERR_SURFACELOST;
  Surface* src = AsSurface(srcIface);
  if (!src || src->IsPrimary()) return DDERR_INVALIDPARAMS;
  if (src->lost_) return DDERR_SURFACELOST;
  RECT s = srcRect ? *srcRect : RECT{0, 0, src->Width(), src->Height()};
  if (!Inside(s, src->Width(), src->Height())) return DDERR_INVALIDRECT;
  bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) && src->hasKey_;
  // The position arrives as unsigned, but what it holds is the caller's int.
  long long dx = static_cast<int>(x), dy = static_cast<int>(y);
  long long w = s.right - s.left, h = s.bottom - s.top;
  if (IsPrimary()) {
    RECT d{static_cast<LONG>(dx), static_cast<LONG>(dy), static_cast<LONG>(dx + w),
           static_cast<LONG>(dy + h)};
    return PresentFrom(d, *src, s, keyed);
  }
  // BltFast never clips: a destination reaching outside is refused.
  if (dx < 0 || dy < 0 || dx + w > Width() || dy + h > Height()) return DDERR_INVALIDRECT;
  if (w == 0 || h == 0) return DD_OK;
  int ix = static_cast<int>(dx), iy = static_cast<int>(dy);
  // The source settles before the pending fill below is dropped. When a surface is copied onto
  // itself, that fill is the very content being read.
  src->Settle();
  // Dropping the fill saves writing pixels that are about to be replaced. A keyed copy leaves some
  // destination pixels alone, so it still needs the fill.
  if (!keyed && ix == 0 && iy == 0 && w == Width() && h == Height())
    fillPending_ = false;  // every pixel is copied over
  Settle();
  if (!keyed) {
    CopyPixels(buffer_, ix, iy, src->buffer_, s);
  } else if (src == this &&
             Overlap(s, RECT{ix, iy, ix + (s.right - s.left), iy + (s.bottom - s.top)})) {
    // A keyed copy within one surface must read the source before it changes.
    int w = s.right - s.left, h = s.bottom - s.top;
    int bpp = BytesPerPixel(Layout());
    // The copy holds just the source rectangle, packed without padding, so its pitch is w * bpp
    // and its own rectangle starts at 0, 0.
    std::vector<std::uint8_t> copy(static_cast<std::size_t>(w) * bpp * h);
    PixelBuffer view{copy.data(), w * bpp, w, h, Layout()};
    CopyPixels(view, 0, 0, buffer_, s);
    // No runs are passed, since RunsFor describes the whole surface and not this cut-out copy.
    CopyPixelsKeyed(buffer_, ix, iy, view, RECT{0, 0, w, h}, key_, nullptr);
  } else {
    CopyPixelsKeyed(buffer_, ix, iy, src->buffer_, s, src->key_, src->RunsFor(src->key_));
  }
  MarkChanged();
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!hasKey_) return DDERR_NOCOLORKEY;
  key->dwColorSpaceLowValue = key_;
  // The surface keeps one colour and not a range, so both ends are the same.
  key->dwColorSpaceHighValue = key_;
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (lost_) return DDERR_SURFACELOST;
  // One device context at a time: dc_ holds it until ReleaseDC.
  if (dc_) return DDERR_DCALREADYCREATED;
  if (IsPrimary() || locks_ > 0) return DDERR_SURFACEBUSY;
  if (ShouldFail(FaultCall::GetDC)) return DDERR_GENERIC;
  // GDI draws straight into the pixels, so a fill still pending would later cover the drawing.
  Settle();
  dc_ = NewDeviceContext();
  dc_->surface = this;
  dc_->target = buffer_;
  MarkChanged();
  *dc = dc_;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  // The null test matters: without it a null dc would match the null dc_ of a surface that has no
  // context out.
  if (!dc || dc != dc_) return DDERR_NODC;
  FreeDeviceContext(dc_);
  dc_ = nullptr;
  // Drawing since GetDC may have changed the pixels, so what was worked out from them is out of
  // date.
  MarkChanged();
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(DDPIXELFORMAT* format) {
  if (!format) return DDERR_INVALIDPARAMS;
  if (ShouldFail(FaultCall::GetPixelFormat)) return DDERR_GENERIC;
  DescribeFormat(*format);
  return DD_OK;
}

void Surface::DescribeFormat(DDPIXELFORMAT& out) const {
  DDPIXELFORMAT* format = &out;
  *format = DDPIXELFORMAT{};
  format->dwSize = sizeof(DDPIXELFORMAT);
  format->dwRGBBitCount = static_cast<DWORD>(BytesPerPixel(Layout()) * 8);
  ChannelMasks m = MasksOf(Layout());
  format->dwFlags = Layout() == PixelLayout::Indexed8 ? DDPF_PALETTEINDEXED8 : DDPF_RGB;
  format->dwRBitMask = m.red;
  format->dwGBitMask = m.green;
  format->dwBBitMask = m.blue;
}

HRESULT Surface::GetSurfaceDesc(DDSURFACEDESC* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  // The caller's size field is kept across the clearing of the structure and handed back
  // unchanged.
  DWORD size = desc->dwSize;
  *desc = DDSURFACEDESC{};
  desc->dwSize = size;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
  desc->dwWidth = static_cast<DWORD>(Width());
  desc->dwHeight = static_cast<DWORD>(Height());
  desc->lPitch = buffer_.pitch;
  desc->ddsCaps.dwCaps = caps_;
  DescribeFormat(desc->ddpfPixelFormat);
  return DD_OK;
}

HRESULT Surface::IsLost() { return lost_ ? DDERR_SURFACELOST : DD_OK; }

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  if (IsPrimary()) return DDERR_SURFACEBUSY;
  if (ShouldFail(FaultCall::Lock)) return DDERR_SURFACEBUSY;
  RECT r = rect ? *rect : RECT{0, 0, Width(), Height()};
  if (!Inside(r, Width(), Height())) return DDERR_INVALIDRECT;
  Settle();
  // GetSurfaceDesc overwrites the whole structure, so the surface pointer and its flag have to be
  // added afterwards.
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  // Points at the rectangle's top left pixel, while lPitch remains that of the whole surface:
  // adding it moves down one row.
  desc->lpSurface = buffer_.At(r.left, r.top);
  // Locks are counted, not tied to their rectangles, so several may be held together. While the
  // count is above 0, GetDC refuses and RunsFor gives no runs.
  ++locks_;
  MarkChanged();
  return DD_OK;
}

HRESULT Surface::Unlock(LPVOID) {
  // The pointer argument is ignored; the test keeps the count from going below 0.
  if (locks_ == 0) return DDERR_NOTLOCKED;
  --locks_;
  MarkChanged();
  return DD_OK;
}

HRESULT Surface::Restore() {
  if (!lost_) return DD_OK;
  lost_ = false;
  fillPending_ = false;  // memory comes back, not what was drawn
  // The old picture does not return, so the owner has to draw it again. A surface without pixel
  // memory skips this step.
  if (buffer_.data)
    std::memset(buffer_.data, kRestoredGarbage,
                static_cast<std::size_t>(buffer_.pitch) * static_cast<std::size_t>(Height()));
  MarkChanged();
  return DD_OK;
}

HRESULT Surface::SetClipper(IDirectDrawClipper* clipper) {
  if (ShouldFail(FaultCall::SetClipper)) return DDERR_INVALIDOBJECT;
  // The new reference is taken before the old one is released: setting the same clipper again
  // could otherwise destroy it in between. Null just removes the clipper.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = static_cast<Clipper*>(clipper);
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!key) {
    hasKey_ = false;
    return DD_OK;
  }
  hasKey_ = true;
  // Only the low value is used, cut to the pixel's size so that it can equal a stored pixel:
  // 0xFFFFF81F becomes 0xF81F at 16 bits. Runs built for another key are not reused, because
  // RunsFor checks the key too.
  key_ = key->dwColorSpaceLowValue & BitMask(Layout());
  return DD_OK;
}

}  // namespace plat
