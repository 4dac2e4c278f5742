#pragma once
#include <cstdint>
#include <optional>

namespace VessaCore {

// Keeps the console at its own rate, 60.0988 frames per second (so 44100 sample pairs per
// second), and the sound ring between a low and a high mark. The frame timer ticks against a
// drift-free deadline; after each frame the pacer chooses the period up to the next deadline
// from the ring's fill: the console's period while the fill is at its target, trimmed by at
// most MAX_TRIM (shorter when the ring runs low, longer when it fills up) in proportion to
// the distance from the target, reaching the full trim at a mark, plus a slowly gathered part
// that takes up a lasting difference between the device's clock and the host's, so that the
// fill comes back to its target instead of resting near a mark. Beyond a mark the trim alone
// is too slow, so a few sample pairs of the next frame are also repeated (ring low) or dropped
// (ring high). Without sound (no fill given) the console's period alone paces.
// The fill is smoothed over a few frames: each frame adds 734 pairs at once and each device
// buffer takes its whole length at once, so single readings swing by more than a buffer.
class FramePacer {
 public:
  static constexpr double CONSOLE_FPS = 60.0988;
  // 1e7 / 60.0988, rounded: the console's frame period in 100-ns ticks.
  static constexpr int64_t PERIOD_TICKS = 166393;
  static constexpr double MAX_TRIM = 0.003;
  // Pairs repeated or dropped in a frame while the smoothed fill is beyond a mark (about 1 %
  // of the frame's 734 pairs, spread over the frame).
  static constexpr int ADJUST_PAIRS = 8;
  // The smoothing: each reading moves the estimate by 1/SMOOTHING of the difference.
  static constexpr int SMOOTHING = 16;
  // The gathered part grows by the distance from the target (as a fraction of the way to a
  // mark) over this many frames: about ten seconds to take up a whole lasting difference.
  static constexpr int GATHER_FRAMES = 600;

  // Ring fills in sample pairs.
  struct Marks {
    int low = 0;
    int target = 0;
    int high = 0;
  };
  // Marks for a device that takes aBufferPairs pairs at a time: the fill must stay above one
  // buffer when the device asks, whatever the phase of frames and buffers, with room for a
  // late frame or two; and low enough that fill plus buffer stay well under 100 ms.
  static Marks MarksFor(int aBufferPairs);

  struct Decision {
    int64_t periodTicks = PERIOD_TICKS;
    int pairs = 0;  // > 0: repeat that many pairs of the next frame, < 0: drop that many
    bool operator==(const Decision&) const = default;
  };

  explicit FramePacer(Marks aMarks);

  // After each frame: the ring's fill in pairs while the sound plays, nothing while it does
  // not (sound off, or the output still filling its ring after a pause).
  Decision Next(std::optional<int> aRingPairs);
  // Forgets the smoothed fill (the ring was emptied).
  void Restart() { _smoothed.reset(); }
  // The gathered part of the trim, -1 to 1 (of MAX_TRIM).
  double Gathered() const { return _gathered; }

  const Marks& GetMarks() const { return _marks; }
  // The smoothed fill, nothing before the first reading.
  std::optional<double> SmoothedFill() const { return _smoothed; }

 private:
  Marks _marks;
  std::optional<double> _smoothed;
  double _gathered = 0;
};

}  // namespace VessaCore
