/*
 * Keeps one failure plan per call kind in a shared table, set by the Fail functions and counted
 * down by ShouldFail.
 */
#include "platform/faults.h"

namespace plat {

namespace {

struct Plan {
  int countdown = 0;  // fails when it reaches 0 from 1
  bool always = false;
};

Plan plans[static_cast<int>(FaultCall::kCount)];

}  // namespace

void FailCall(FaultCall call, int nth) {
  Plan& p = plans[static_cast<int>(call)];
  p.countdown = nth > 0 ? nth : 0;
  p.always = false;
}

void FailAlways(FaultCall call) {
  Plan& p = plans[static_cast<int>(call)];
  p.countdown = 0;
  p.always = true;
}

bool ShouldFail(FaultCall call) {
  Plan& p = plans[static_cast<int>(call)];
  if (p.always) return true;
  if (p.countdown == 0) return false;
  // With nth 2, the first call leaves 1 and passes; the second reaches 0 and fails.
  return --p.countdown == 0;
}

}  // namespace plat
