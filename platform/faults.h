// Faults a test can plant in the display and sound devices: a call that
// fails, or surfaces that are lost. Nothing sets them in a real run.
#pragma once

namespace plat {

enum class FaultCall { CreateSurface, Lock, GetDC, CreateClipper, SetClipperWindow, SetClipper,
                       SetCooperativeLevel, DirectDrawCreate, GetPixelFormat, Blt,
                       DirectSoundCreate, CreateSoundBuffer, kCount };

// The nth call from now (1 = the next one) of that kind fails; 0 clears.
void FailCall(FaultCall call, int nth);
// Every call of that kind fails from now on, until cleared with FailCall(call, 0).
void FailAlways(FaultCall call);
// Consumes one call of that kind; true when it is to fail.
bool ShouldFail(FaultCall call);

}  // namespace plat
