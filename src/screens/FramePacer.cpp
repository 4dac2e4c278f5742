#include "screens/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace VessaCore {

FramePacer::Marks FramePacer::MarksFor(int aBufferPairs) {
  const int buffer = std::max(aBufferPairs, 256);
  // Between buffers the fill swings by a buffer plus a frame (734 pairs) around its mean; the
  // mean must keep the lowest point before a buffer above one buffer with ~25 ms to spare.
  const int target = buffer + 976;
  return Marks{target - 600, target, target + 600};
}

FramePacer::FramePacer(Marks aMarks) : _marks(aMarks) {}

FramePacer::Decision FramePacer::Next(std::optional<int> aRingPairs) {
  if (!aRingPairs) {
    _smoothed.reset();
    return Decision{};
  }
  const double fill = *aRingPairs;
  _smoothed = _smoothed ? *_smoothed + (fill - *_smoothed) / SMOOTHING : fill;
  const double s = *_smoothed;

  // -1 at the low mark, 0 at the target, +1 at the high mark.
  double error = s >= _marks.target ? (s - _marks.target) / std::max(1, _marks.high - _marks.target)
                                    : (s - _marks.target) / std::max(1, _marks.target - _marks.low);
  error = std::clamp(error, -1.0, 1.0);
  Decision d;
  // A full ring wants slower frames (a longer period), an emptying one faster frames.
  const double trim = std::clamp(error + _gathered, -1.0, 1.0);
  d.periodTicks = static_cast<int64_t>(std::llround(PERIOD_TICKS * (1.0 + trim * MAX_TRIM)));
  _gathered = std::clamp(_gathered + error / GATHER_FRAMES, -1.0, 1.0);
  if (s > _marks.high) d.pairs = -ADJUST_PAIRS;
  else if (s < _marks.low) d.pairs = ADJUST_PAIRS;
  return d;
}

}  // namespace VessaCore
