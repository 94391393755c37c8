// The volumes and pans (decibels) the gains program plays its tone at, in
// order; the first is the reference the others are measured against.
#pragma once

struct GainStep {
  int volume;
  int pan;
};
inline constexpr GainStep kGainSteps[] = {{0, 0},   {-6, 0},    {-20, 0},  {0, -10},
                                          {0, 10},  {0, -30},   {-10, 20}, {-3, -3}};
inline constexpr int kGainStepCount = sizeof kGainSteps / sizeof kGainSteps[0];
