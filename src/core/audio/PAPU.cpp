#include "core/audio/PAPU.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/console/CPU.h"
#include "core/console/NES.h"

namespace NesCore {

namespace {
constexpr int SQUARE_TABLE_SIZE = 32 * 16;
constexpr int TND_TABLE_SIZE = 204 * 16;

}  // namespace

PAPU::PAPU(NES* aOtherNes)
    : nes(aOtherNes),
      square1(this, true),
      square2(this, false),
      triangle(this),
      noise(this),
      dmc(this),
      frameIrqCounterMax(4),
      initCounter(2048),
      sampleRate(44100),
      masterVolume(256),
      panning{80, 170, 100, 150, 128} {
  setPanning(panning);
  lengthLookup = {0x0A, 0xFE, 0x14, 0x02, 0x28, 0x04, 0x50, 0x06, 0xA0, 0x08, 0x3C,
                  0x0A, 0x0E, 0x0C, 0x1A, 0x0E, 0x0C, 0x10, 0x18, 0x12, 0x30, 0x14,
                  0x60, 0x16, 0xC0, 0x18, 0x48, 0x1A, 0x10, 0x1C, 0x20, 0x1E};
  dmcFreqLookup = {0xD60, 0xBE0, 0xAA0, 0xA00, 0x8F0, 0x7F0, 0x710, 0x6B0,
                   0x5F0, 0x500, 0x470, 0x400, 0x350, 0x2A0, 0x240, 0x1B0};
  noiseWavelengthLookup = {0x004, 0x008, 0x010, 0x020, 0x040, 0x060, 0x080, 0x0A0,
                           0x0CA, 0x0FE, 0x17C, 0x1FC, 0x2FA, 0x3F8, 0x7F2, 0xFE4};
  initDACtables();
  for (int i = 0x4000; i < 0x4010; i++) writeReg(i, 0);
  writeReg(0x4010, 0x10);
  writeReg(0x4011, 0);
  writeReg(0x4012, 0);
  writeReg(0x4013, 0);
  reset();
}

void PAPU::reset() {
  closeQueue();
  sampleRate = 44100;
  sampleTimer = 0;
  frameTime = 14915;
  sampleTimerMax = 41558;
  updateChannelEnable(0);
  masterFrameCounter = 0;
  countSequence = 0;
  sampleCount = 0;
  initCounter = 2048;
  frameIrqEnabled = false;
  initingHardware = false;
  derivedFrameCounter = 4;
  square1.reset();
  square2.reset();
  triangle.reset();
  noise.reset();
  dmc.reset();
  smpSquare1 = 0;
  smpSquare2 = 0;
  smpTriangle = 0;
  smpDmc = 0;
  accCount = 0;
  frameIrqCounterMax = 4;
  channelEnableValue = 0xFF;
  startedPlaying = false;
  prevSampleL = 0;
  prevSampleR = 0;
  smpAccumL = 0;
  smpAccumR = 0;
  maxSample = -500000;
  minSample = 500000;
}

void PAPU::writeReg(int address, int value) {
  closeQueue();
  if (address >= 0x4000 && address < 0x4004) {
    square1.writeReg(address, value);
  } else if (address >= 0x4004 && address < 0x4008) {
    square2.writeReg(address, value);
  } else if (address >= 0x4008 && address < 0x400C) {
    triangle.writeReg(address, value);
  } else if (address >= 0x400C && address <= 0x400F) {
    noise.writeReg(address, value);
  } else if (address >= 0x4010 && address <= 0x4013) {
    dmc.writeReg(address, value);
  } else if (address == 0x4015) {
    updateChannelEnable(value);
    dmc.writeReg(address, value);
  } else if (address == 0x4017) {
    countSequence = (value >> 7) & 1;
    masterFrameCounter = 0;
    frameIrqEnabled = ((value >> 6) & 0x1) == 0;
    // Only the interrupt-inhibit bit clears the flag; enabling with the flag set raises it.
    if (!frameIrqEnabled) frameIrqActive = false;
    if (frameIrqEnabled && frameIrqActive) nes->cpu->requestIrq(CPU::IRQ_NORMAL);
    if (countSequence == 0) {
      frameIrqCounterMax = 4;
      derivedFrameCounter = 4;
    } else {
      // The 5-step sequence starts with a step at once.
      frameIrqCounterMax = 5;
      derivedFrameCounter = 0;
      frameCounterTick();
    }
  }
}

int PAPU::readReg(int) {
  closeQueue();
  int tmp = 0;
  tmp |= square1.getLengthStatus();
  tmp |= square2.getLengthStatus() << 1;
  tmp |= triangle.getLengthStatus() << 2;
  tmp |= noise.getLengthStatus() << 3;
  tmp |= dmc.getLengthStatus() << 4;
  tmp |= ((frameIrqActive && frameIrqEnabled) ? 1 : 0) << 6;
  tmp |= (dmc.getIrqStatus() ? 1 : 0) << 7;
  // Reading the status acknowledges the frame interrupt; the sample channel's stays until
  // a $4010 write with bit 7 clear or a $4015 write.
  frameIrqActive = false;
  return tmp & 0xFFFF;
}

void PAPU::updateChannelEnable(int value) {
  channelEnableValue = value & 0xFFFF;
  square1.setEnabled((value & 1) != 0);
  square2.setEnabled((value & 2) != 0);
  triangle.setEnabled((value & 4) != 0);
  noise.setEnabled((value & 8) != 0);
  dmc.setEnabled((value & 16) != 0);
}

void PAPU::setTriangleDivisor(int d) {
  if (d <= 0) throw std::runtime_error("PAPU: triangle period out of range");
  triDivisor = d;
  triReciprocal = d <= Recip::MAX_D ? Recip::of(d) : 0;
}

void PAPU::accSample(int cycles) { accumulate(cycles); }

void PAPU::clockFrameCounter(int nCycles) {
  closeQueue();
  step(nCycles);
}

void PAPU::step(int nCycles) {
  // The unit starts at once; only a snapshot made while an earlier version held it frozen
  // at start-up has initingHardware set, and then finishes that freeze.
  if (initingHardware && initCounter > 0) {
    initCounter -= nCycles;
    if (initCounter <= 0) initingHardware = false;
    return;
  }

  // Never run past the next output pair: the cycles beyond it wait for the next call.
  nCycles += extraCycles;
  const int maxCycles = sampleTimerMax - sampleTimer;
  if ((nCycles << 10) > maxCycles) {
    extraCycles = ((nCycles << 10) - maxCycles) >> 10;
    nCycles -= extraCycles;
  } else {
    extraCycles = 0;
  }

  dmc.stepTimer(nCycles);
  triangle.stepTimer(nCycles);
  square1.stepTimer(nCycles);
  square2.stepTimer(nCycles);
  noise.stepTimer(nCycles);


  // Frame counter, in half cycles: a step every 7457.5 cycles.
  masterFrameCounter += nCycles << 1;
  if (masterFrameCounter >= frameTime) {
    masterFrameCounter -= frameTime;
    frameCounterTick();
  }

  accumulate(nCycles);

  sampleTimer += nCycles << 10;
  if (sampleTimer >= sampleTimerMax) {
    sample();
    sampleTimer -= sampleTimerMax;
  }
}

int PAPU::clockRun(const int* aPattern, int aLength, int aFirst, int aCount) {
  const CPU& c = *nes->cpu;
  // A pattern of equal entries is one entry taken over and over.
  bool uniform = true;
  for (int j = 1; j < aLength; j++) uniform = uniform && aPattern[j] == aPattern[0];
  if (uniform && aLength > 1) {
    aLength = 1;
    aFirst = 0;
  }
  int pass = 0;
  for (int j = 0; j < aLength; j++) pass += aPattern[j];
  int done = aLength == 1 && pass > 0 ? uniformRun(pass, aCount) : 0, k = aFirst;
  while (done < aCount) {
    const int room = quietLimit - queuedCycles;
    // The cycles held back at the last output pair go with the next call, which then is
    // the run's first call of its own, when it only counts too.
    const int head = extraCycles > 0 ? aPattern[k] + extraCycles : -1;
    if (quietLimit >= 0 && pass > 0 && room >= 0 && head <= room) {
      // The calls that only count, as clockQueued would queue them: their cycles fit within
      // the quiet limit. Taken to the end of the pattern, in whole passes, then one by one.
      const int heads = head >= 0 ? 1 : 0;
      const int most = aCount - done - heads;
      const int start = heads > 0 ? (k + 1 == aLength ? 0 : k + 1) : k;
      const int free = room - (heads > 0 ? head : 0);
      int m = 0, used = 0, j = start;
      if (aLength == 1) {
        m = std::min(most, Recip::divide(free, pass));
        used = m * pass;
      } else {
        const auto one = [&] {
          if (m == most || used + aPattern[j] > free) return false;
          used += aPattern[j];
          m++;
          if (++j == aLength) j = 0;
          return true;
        };
        while (j != 0 && one()) {
        }
        if (j == 0) {
          const int passes = std::min(Recip::divide(free - used, pass), Recip::divide(most - m, aLength));
          m += passes * aLength;
          used += passes * pass;
          while (one()) {
          }
        }
      }
      if (heads > 0) used += head;
      // The call after them goes with them when it makes the next output pair within the
      // other limit, keeping back the cycles beyond the pair, as clockAfterQueue takes it.
      bool pair = false;
      int kept = 0, held = 0;
      if (m < most) {
        const int cycles = aPattern[j];
        const int maxCycles = sampleTimerMax - (sampleTimer + ((queuedCycles + used) << 10));
        if ((cycles << 10) >= maxCycles) {
          held = (cycles << 10) > maxCycles ? ((cycles << 10) - maxCycles) >> 10 : 0;
          kept = cycles - held;
          pair = queuedCycles + used + kept <= otherLimit;
        }
      }
      if (heads + m > 0 || pair) {
        done += heads + m;
        k = j;
        extraCycles = 0;
        // The calls go on from the held-back run when nothing was queued after it.
        bool joins = heads == 0 && queued == 0 && pendingCount > 0 && pendingLength == aLength &&
                     (pendingFirst + pendingCount) % aLength == start;
        for (int e = 0; joins && e < aLength; e++) joins = pendingPattern[static_cast<size_t>(e)] == aPattern[e];
        if (pair) {
          if (joins) {
            const int count = pendingCount, first = pendingHead;
            pendingCount = 0;
            pendingHead = -1;
            applyRun(ClockRun(pendingPattern.data(), aLength, pendingFirst, count + m, kept).withHead(first));
          } else {
            if (queued > 0 || pendingCount > 0 || pendingHead >= 0) applyQueuedCalls();
            applyRun(ClockRun(aPattern, aLength, start, m, kept).withHead(head));
          }
          extraCycles = held;
          sample();
          sampleTimer -= sampleTimerMax;
          openQueue();
          done++;
          if (++k == aLength) k = 0;
        } else if (joins) {
          pendingCount += m;
          queuedCycles += used;
        } else {
          // Whatever was held back goes first; the limits then count from after it.
          if (queued > 0 || pendingCount > 0 || pendingHead >= 0) {
            applyQueuedCalls();
            quietLimit -= queuedCycles;
            otherLimit -= queuedCycles;
            queuedCycles = 0;
          }
          if (aLength <= MAX_PENDING) {
            std::copy_n(aPattern, aLength, pendingPattern.begin());
            pendingLength = aLength;
            pendingFirst = start;
            pendingCount = m;
            pendingHead = head;
            queuedCycles = used;
          } else {
            applyRun(ClockRun(aPattern, aLength, start, m).withHead(head));
            quietLimit -= used;
            otherLimit -= used;
          }
        }
        continue;
      }
    }
    clockQueued(aPattern[k]);
    if (++k == aLength) k = 0;
    done++;
    if (c.irqRequested || c.cyclesToHalt != 0) break;
  }
  return done;
}

int PAPU::uniformRun(int aCycles, int aCount) {
  const int n = aCycles;
  int done = 0;
  const PhaseLevels* phases = nullptr;
  while (done < aCount && quietLimit >= 0) {
    // A run of the same calls held back before (the last line's, short of its pair) goes
    // on with these; whatever else was held back goes first, and the limits then count
    // from after it.
    const bool joins = queued == 0 && (pendingCount > 0 || pendingHead >= 0) && pendingLength == 1 &&
                       pendingPattern[0] == n && extraCycles == 0;
    if (!joins && (queued > 0 || pendingCount > 0 || pendingHead >= 0)) {
      applyQueuedCalls();
      quietLimit -= queuedCycles;
      otherLimit -= queuedCycles;
      queuedCycles = 0;
    }
    // The pair comes with the call that brings the cycles to need (the held-back run's
    // count too): the cycles beyond it are held back for the next call. The first call
    // brings those held back at the last pair.
    const int need = (sampleTimerMax - sampleTimer + 1023) >> 10;
    const int rest = need - (joins ? queuedCycles : 0);
    const int head = extraCycles > 0 ? n + extraCycles : -1;
    const int first = head >= 0 ? head : n;
    const int calls = first >= rest ? 1 : 1 + Recip::divide(rest - first + n - 1, n);
    const int left = aCount - done;
    if (calls > left) {
      // The run ends short of the pair: its calls only count, and wait for the next run.
      const int cycles = first + (left - 1) * n;
      if (need - rest + cycles > quietLimit) break;
      if (joins) {
        pendingCount += left;
        queuedCycles += cycles;
      } else {
        pendingPattern[0] = n;
        pendingLength = 1;
        pendingFirst = 0;
        pendingCount = head >= 0 ? left - 1 : left;
        pendingHead = head;
        queuedCycles = cycles;
      }
      extraCycles = 0;
      return aCount;
    }
    if (need > otherLimit) break;
    const int before = calls == 1 ? 0 : first + (calls - 2) * n;
    const int body = (calls == 1 ? 0 : head >= 0 ? calls - 2 : calls - 1) + (joins ? pendingCount : 0);
    const ClockRun run = ClockRun(&n, 1, 0, body, rest - before).withHead(joins ? pendingHead : calls == 1 ? -1 : head);
    extraCycles = (calls == 1 ? first : n) - (rest - before);
    if (joins) {
      pendingCount = 0;
      pendingHead = -1;
      queuedCycles = 0;
    }
    if (dmc.isEnabled) dmc.shiftCounter -= need * 8;
    // A playing triangle stays one by phase from pair to pair: nothing but its timer and
    // step changes between them.
    if (phases == nullptr && triangle.sampleCondition && triangle.progTimerMax > 0) {
      const int d = triangle.progTimerMax + 1;
      if (d != triDivisor) setTriangleDivisor(d);
      if (triangle.linearCounter > 0 && triangle.lengthCounter > 0 && triangle.progTimerCount > 0 &&
          triangle.progTimerCount <= d && triangle.sampleValue == CHANNELTRIANGLE::stepLevel(triangle.triangleCounter))
        phases = phaseLevels(n, true);
    }
    if (phases != nullptr) {
      smpTriangle += trianglePhaseRun(*phases, run, triValue);
    } else {
      applyTriangle(run, need);
    }
    applyOthers(run, need);
    sample();
    sampleTimer -= sampleTimerMax;
    // Only counting happened: the limits move on by the pair's cycles, as openQueue would
    // measure them anew.
    otherLimit -= need;
    quietLimit = std::min(otherLimit, (sampleTimerMax - sampleTimer - 1) >> 10);
    done += calls;
  }
  return done;
}

void PAPU::clockAfterQueue(int nCycles) {
  const int cycles = nCycles + extraCycles;
  if (nCycles >= 0 && queued < QUEUE_SIZE && otherLimit >= 0) {
    // The limit of output pairs, as the step measures it after the queued calls.
    const int maxCycles = sampleTimerMax - (sampleTimer + (queuedCycles << 10));
    if ((cycles << 10) >= maxCycles) {
      // This call makes the next output pair; the cycles beyond it wait for the next call.
      const int held = (cycles << 10) > maxCycles ? ((cycles << 10) - maxCycles) >> 10 : 0;
      if (queuedCycles + cycles - held <= otherLimit) {
        queue[queued++] = cycles - held;
        queuedCycles += cycles - held;
        extraCycles = held;
        applyQueuedCalls();
        sample();
        sampleTimer -= sampleTimerMax;
        openQueue();
        return;
      }
    }
  }
  if (queued > 0 || pendingCount > 0 || pendingHead >= 0) applyQueuedCalls();
  step(nCycles);
  openQueue();
}

void PAPU::openQueue() {
  quietLimit = otherLimit = -1;
  queuedCycles = 0;
  if (initingHardware && initCounter > 0) return;
  // Values that would make a step throw are left to the call-by-call step.
  if (triangle.progTimerMax < 0 || square1.dutyMode < 0 || square1.dutyMode > 3 || square2.dutyMode < 0 ||
      square2.dutyMode > 3)
    return;
  // No frame-counter step: masterFrameCounter + 2 T < frameTime.
  const int toStep = frameTime - masterFrameCounter;
  if (toStep <= 0) return;
  int t = (toStep - 1) >> 1;
  // No sample-channel clock: shiftCounter - 8 T > 0.
  if (dmc.isEnabled) {
    if (dmc.shiftCounter <= 0) return;
    t = std::min(t, (dmc.shiftCounter - 1) >> 3);
  }
  // No output pair: (T << 10) < sampleTimerMax - sampleTimer.
  const int toSample = sampleTimerMax - sampleTimer;
  if (toSample <= 0) return;
  otherLimit = t;
  quietLimit = std::min(t, (toSample - 1) >> 10);
}

void PAPU::applyQueuedCalls() {
  int rest = queuedCycles;
  if (pendingCount > 0 || pendingHead >= 0) {
    const int count = pendingCount;
    pendingCount = 0;
    const int head = pendingHead;
    pendingHead = -1;
    const ClockRun run = ClockRun(pendingPattern.data(), pendingLength, pendingFirst, count).withHead(head);
    const int total = run.total();
    rest -= total;
    applyRun(run, total);
  }
  const int count = queued;
  queued = 0;
  if (count > 0) {
    // The queued cycles less the held-back run's are the queue's.
    const ClockRun run(queue.data(), count, 0, count);
    assert(rest == run.total());
    applyRun(run, rest);
  }
}

// Each channel takes the calls in turn; the channels do not depend on each other between
// events, and the sums are added in a different order with the same result. The sample
// channel's timer and the frame and output counters only count down here.
void PAPU::applyRun(const ClockRun& aRun) { applyRun(aRun, aRun.total()); }

void PAPU::applyRun(const ClockRun& aRun, int total) {
  if (dmc.isEnabled) dmc.shiftCounter -= total * 8;
  applyTriangle(aRun, total);
  applyOthers(aRun, total);
}

void PAPU::applyTriangleSteps(const ClockRun& aRun, int total) {
  if (triangle.sampleCondition) {
    // The period holds within the run, and with it the divisor.
    const int d = triangle.progTimerMax + 1;
    if (d != triDivisor) setTriangleDivisor(d);
    int sum = 0, level = triValue;
    const auto averaged = [&](int cycles, int timer, int step, int value) {
      level = rampLevel(timer, step, value);
      sum += cycles * level;
    };
    const PhaseLevels* phases = nullptr;
    if (aRun.length > 1 && triangle.progTimerCount > 0 && triangle.progTimerCount <= d &&
        triangle.sampleValue == CHANNELTRIANGLE::stepLevel(triangle.triangleCounter))
      for (const PhaseLevels& p : phaseTables)
        if (p.divisor == d) phases = &p;
    if (aRun.length == 1 && aRun.pattern[0] > 0 && triangle.progTimerMax > 0) {
      sum = triangleRun(aRun, level);
    } else if (phases != nullptr) {
      // Calls of any length by phase, with the levels made for a run of equal calls.
      const int turn = 32 * d;
      int phase = triangle.triangleCounter * d + d - triangle.progTimerCount;
      aRun.forEach([&](int cycles) {
        phase += cycles;
        if (phase >= turn) phase %= turn;
        level = phases->level[static_cast<size_t>(phase)];
        sum += cycles * level;
      });
      const int step = Recip::divide(phase, d);
      triangle.triangleCounter = step;
      triangle.progTimerCount = d - (phase - step * d);
      triangle.sampleValue = CHANNELTRIANGLE::stepLevel(step);
    } else if (triangle.progTimerMax > 0 && triangle.progTimerCount - total > 0) {
      // No step within the run.
      int timer = triangle.progTimerCount;
      const int step = triangle.triangleCounter, value = triangle.sampleValue;
      aRun.forEach([&](int cycles) {
        timer -= cycles;
        level = rampLevel(timer, step, value);
        sum += cycles * level;
      });
      triangle.progTimerCount = timer;
    } else {
      triangle.stepTimers(aRun, averaged);
    }
    triValue = level;
    smpTriangle += sum;
  } else {
    if (triangle.progTimerMax > 0) {
      CHANNELTRIANGLE& t = triangle;
      const int rest = t.progTimerCount - total;
      if (rest > 0) {
        t.progTimerCount = rest;
      } else if (total >= 0) {
        // The level counts for nothing here: only the timer, the steps it makes and the
        // level of the last step matter. Call by call the timer gains the period + 1 each
        // time it is 0 or below, so it ends as the first such sum above 0.
        const int period = t.progTimerMax + 1;
        const int wraps = Recip::divide(-rest, period) + 1;
        t.progTimerCount = rest + wraps * period;
        if (t.linearCounter > 0 && t.lengthCounter > 0) {
          t.triangleCounter = (t.triangleCounter + wraps) & 0x1F;
          if (t.isEnabled) t.sampleValue = CHANNELTRIANGLE::stepLevel(t.triangleCounter);
        }
      } else {
        t.stepTimers(aRun, [](int, int, int, int) {});
      }
    }
    smpTriangle += total * triValue;
  }
}

// The ramp value 16 t / d (at most 16) falls in steps as the timer t counts down: after
// call i it is t_i = aTimer - i aCycles, so the value is at least k for the calls with
// t_i >= ceil(k d / 16), the first (aTimer - ceil(k d / 16)) / aCycles of them. The sum of
// the values is the sum over k of those counts: all calls up to the last call's value, a
// count for each step between it and the first call's.
int PAPU::rampRun(int aTimer, int aStep, int aLevel, int aCycles, int aCount, int& aLast) const {
  const int first = rampValue(aTimer - aCycles);
  const int last = rampValue(aTimer - aCycles * aCount);
  int values = 0;
  if (first == last) {
    values = aCount * last;
  } else if (aCount <= 4 * (first - last) && static_cast<unsigned>(aTimer) < Recip::MAX_X / 16 && triReciprocal != 0) {
    // Short periods, many steps for the calls: call by call, as rampValue divides, the
    // product 16 t x reciprocal falling by 16 aCycles x reciprocal from call to call.
    uint64_t product = static_cast<uint64_t>(16 * (aTimer - aCycles)) * triReciprocal;
    const uint64_t fall = static_cast<uint64_t>(16 * aCycles) * triReciprocal;
    for (int i = 0; i < aCount; i++, product -= fall) {
      const int v = static_cast<int>(product >> Recip::SHIFT);
      values += v > 16 ? 16 : v;
    }
  } else {
    values = aCount * last;
    for (int k = last + 1; k <= first; k++) {
      const int reach = aTimer - ((k * triDivisor + 15) >> 4);
      if (reach > 0) values += std::min(aCount, Recip::divide(reach, aCycles));
    }
  }
  aLast = (aStep >= 16 ? 16 - last : last) + aLevel;
  // Each call adds its value, or 16 less it on the falling half, and the level.
  return aStep >= 16 ? aCount * (16 + aLevel) - values : values + aCount * aLevel;
}

// As the triangle's stepTimers with the averaging after each call, for a run of equal calls
// (with its first and last calls of their own; the period is positive): timer, step and
// level in locals, a stretch without a step at once (rampRun).
int PAPU::triangleRun(const ClockRun& aRun, int& aLevel) {
  CHANNELTRIANGLE& t = triangle;
  const int d = t.progTimerMax + 1;
  const bool running = t.linearCounter > 0 && t.lengthCounter > 0;
  const bool audible = running && t.isEnabled;
  int timer = t.progTimerCount, step = t.triangleCounter, value = t.sampleValue, level = aLevel, sum = 0;
  if (audible && timer > 0 && timer <= d && value == CHANNELTRIANGLE::stepLevel(step))
    if (const PhaseLevels* p = phaseLevels(aRun.pattern[0], aRun.count >= 4)) return trianglePhaseRun(*p, aRun, aLevel);
  const auto stepped = [&] {
    do {
      timer += d;
      if (running) step = (step + 1) & 0x1F;
    } while (timer <= 0);
    if (audible) value = CHANNELTRIANGLE::stepLevel(step);
  };
  const auto call = [&](int n) {
    timer -= n;
    if (timer <= 0) stepped();
    level = rampLevel(timer, step, value);
    sum += n * level;
  };
  if (aRun.hasHead) call(aRun.head);
  const int n = aRun.pattern[0], count = aRun.count;
  const int* sums = count >= 4 ? rampSums(n) : nullptr;
  if (sums != nullptr) {
    // The calls between two steps at once from the sums (while the timer is within the
    // table), each call that steps alone.
    int levels = 0;
    for (int left = count; left > 0;) {
      const int quiet = ClockRun::callsAbove(timer, n, left);
      if (quiet > 0 && timer - n <= d) {
        const int top = timer - n;
        timer -= quiet * n;
        const int values = sums[top] - (timer > n ? sums[timer - n] : 0);
        levels += step >= 16 ? quiet * (16 + value) - values : values + quiet * value;
        left -= quiet;
      } else {
        timer -= n;
        if (timer <= 0) stepped();
        levels += rampLevel(timer, step, value);
        left--;
      }
    }
    level = rampLevel(timer, step, value);
    sum += n * levels;
  } else if (timer - n * count > 0) {
    if (count > 0) {
      sum += n * rampRun(timer, step, value, n, count, level);
      timer -= n * count;
    }
  } else if (triReciprocal != 0 && timer < (1 << 19) && d < (1 << 19)) {
    // Call by call; the ramp value as rampValue finds it, from the product 16 timer x
    // reciprocal, which falls by 16 n x reciprocal from call to call and is found anew
    // after each step of the triangle (16 timer stays below 2^24).
    // The calls between two steps go as a stretch without branches: their values' sum,
    // then their levels' (the step, and with it the direction of the ramp, holds).
    const uint64_t fall = static_cast<uint64_t>(16 * n) * triReciprocal;
    uint64_t product = static_cast<uint64_t>(16 * (timer > 0 ? timer : 0)) * triReciprocal;
    int levels = 0;
    for (int left = count; left > 0;) {
      const int quiet = ClockRun::callsAbove(timer, n, left);
      if (quiet > 0) {
        int values = 0, v = 0;
        for (int i = 0; i < quiet; i++) {
          product -= fall;
          v = static_cast<int>(product >> Recip::SHIFT);
          v = v > 16 ? 16 : v;
          values += v;
        }
        timer -= quiet * n;
        levels += step >= 16 ? quiet * (16 + value) - values : values + quiet * value;
        level = (step >= 16 ? 16 - v : v) + value;
        left -= quiet;
        continue;
      }
      // A call that reaches a step.
      timer -= n;
      if (timer <= 0) stepped();
      product = static_cast<uint64_t>(16 * timer) * triReciprocal;
      int v = static_cast<int>(product >> Recip::SHIFT);
      if (v > 16) v = 16;
      level = (step >= 16 ? 16 - v : v) + value;
      levels += level;
      left--;
    }
    sum += n * levels;
  } else {
    int levels = 0;
    for (int i = 0; i < count; i++) {
      timer -= n;
      if (timer <= 0) stepped();
      level = rampLevel(timer, step, value);
      levels += level;
    }
    sum += n * levels;
  }
  if (aRun.hasLast) call(aRun.last);
  t.progTimerCount = timer;
  t.triangleCounter = step;
  t.sampleValue = value;
  aLevel = level;
  return sum;
}

const int* PAPU::rampSums(int aCycles) {
  if (triDivisor > MAX_RAMP_DIVISOR || triDivisor <= 0 || aCycles <= 0) return nullptr;
  for (const RampSums& r : rampTables)
    if (r.divisor == triDivisor && r.cycles == aCycles) return r.sum.data();
  RampSums& r = rampTables[static_cast<size_t>(rampTableNext)];
  rampTableNext ^= 1;
  r.divisor = triDivisor;
  r.cycles = aCycles;
  r.sum[0] = 0;
  for (int t = 1; t <= triDivisor; t++) r.sum[static_cast<size_t>(t)] = rampValue(t) + (t > aCycles ? r.sum[static_cast<size_t>(t - aCycles)] : 0);
  return r.sum.data();
}

const PAPU::PhaseLevels* PAPU::phaseLevels(int aCycles, bool aMake) {
  const int d = triDivisor;
  for (const PhaseLevels& p : phaseTables)
    if (p.divisor == d && p.cycles == aCycles) return &p;
  if (!aMake || d > MAX_PHASE_DIVISOR || d <= 0 || aCycles <= 0 || aCycles >= 32 * d) return nullptr;
  PhaseLevels& p = phaseTables[static_cast<size_t>(phaseTableNext)];
  phaseTableNext ^= 1;
  p.divisor = d;
  p.cycles = aCycles;
  for (int phase = 0, step = 0; step < 32; step++)
    for (int timer = d; timer > 0; timer--, phase++) {
      const size_t i = static_cast<size_t>(phase);
      p.level[i] = rampLevel(timer, step, CHANNELTRIANGLE::stepLevel(step));
      p.chain[i] = p.level[i] + (phase >= aCycles ? p.chain[i - static_cast<size_t>(aCycles)] : 0);
    }
  return &p;
}

int PAPU::trianglePhaseRun(const PhaseLevels& aLevels, const ClockRun& aRun, int& aLevel) {
  CHANNELTRIANGLE& t = triangle;
  const int d = aLevels.divisor, turn = 32 * d, n = aLevels.cycles;
  const int* level = aLevels.level.data();
  const int* chain = aLevels.chain.data();
  int phase = t.triangleCounter * d + d - t.progTimerCount;
  int sum = 0;
  // A call of its own: its cycles times the level where it ends.
  const auto call = [&](int c) {
    phase += c;
    if (phase >= turn) phase %= turn;
    sum += c * level[phase];
  };
  if (aRun.hasHead) call(aRun.head);
  // The pattern's calls, up to the end of the turn at a time.
  int levels = 0;
  for (int left = aRun.count; left > 0;) {
    const int k = std::min(left, Recip::divide(turn - 1 - phase, n));
    if (k > 0) {
      levels += chain[phase + k * n] - chain[phase];
      phase += k * n;
      left -= k;
    }
    if (left > 0) {
      phase += n - turn;
      levels += level[phase];
      left--;
    }
  }
  sum += n * levels;
  if (aRun.hasLast) call(aRun.last);
  const int step = Recip::divide(phase, d);
  t.triangleCounter = step;
  t.progTimerCount = d - (phase - step * d);
  t.sampleValue = CHANNELTRIANGLE::stepLevel(step);
  aLevel = level[phase];
  return sum;
}

void PAPU::frameCounterTick() {
  derivedFrameCounter++;
  if (derivedFrameCounter >= frameIrqCounterMax) derivedFrameCounter = 0;

  if (derivedFrameCounter == 1 || derivedFrameCounter == 3) {
    triangle.clockLengthCounter();
    square1.clockLengthCounter();
    square2.clockLengthCounter();
    noise.clockLengthCounter();
    square1.clockSweep();
    square2.clockSweep();
  }

  if (derivedFrameCounter >= 0 && derivedFrameCounter < 4) {
    square1.clockEnvDecay();
    square2.clockEnvDecay();
    noise.clockEnvDecay();
    triangle.clockLinearCounter();
  }

  if (derivedFrameCounter == 3 && countSequence == 0) {
    // The flag holds the processor's interrupt line while enabled, until a $4015 read or a
    // $4017 write with bit 6 clears it; the processor looks at the line itself.
    frameIrqActive = true;
    if (frameIrqEnabled) nes->cpu->requestIrq(CPU::IRQ_NORMAL);
  }
}

void PAPU::sample() {
  if (accCount > 0) {
    const int sq1 = smpSquare1 << 4, sq2 = smpSquare2 << 4, tri = smpTriangle, dmcSum = smpDmc << 4;
    if (accCount < 256 && static_cast<unsigned>(sq1 | sq2 | tri | dmcSum) < Recip::MAX_X) {
      // All four within the reciprocal's range: one reciprocal for them, as divide takes it.
      const uint64_t r = Recip::SMALL.m[accCount];
      smpSquare1 = static_cast<int>((static_cast<uint64_t>(sq1) * r) >> Recip::SHIFT);
      smpSquare2 = static_cast<int>((static_cast<uint64_t>(sq2) * r) >> Recip::SHIFT);
      smpTriangle = static_cast<int>((static_cast<uint64_t>(tri) * r) >> Recip::SHIFT);
      smpDmc = static_cast<int>((static_cast<uint64_t>(dmcSum) * r) >> Recip::SHIFT);
    } else {
      smpSquare1 = Recip::divide(sq1, accCount);
      smpSquare2 = Recip::divide(sq2, accCount);
      smpTriangle = Recip::divide(tri, accCount);
      smpDmc = Recip::divide(dmcSum, accCount);
    }
    accCount = 0;
  } else {
    smpSquare1 = square1.sampleValue << 4;
    smpSquare2 = square2.sampleValue << 4;
    smpTriangle = triangle.sampleValue;
    smpDmc = dmc.sample << 4;
  }

  if (noise.accCount <= 0) throw std::runtime_error("PAPU: noise sample count out of range");
  const int smpNoise = Recip::divide(noise.accValue << 4, noise.accCount);
  noise.accValue = smpNoise >> 4;
  noise.accCount = 1;

  int sqL = (smpSquare1 * stereoPosLSquare1 + smpSquare2 * stereoPosLSquare2) >> 8;
  int sqR = (smpSquare1 * stereoPosRSquare1 + smpSquare2 * stereoPosRSquare2) >> 8;
  int tndL = (3 * smpTriangle * stereoPosLTriangle + (smpNoise << 1) * stereoPosLNoise + smpDmc * stereoPosLDMC) >> 8;
  int tndR = (3 * smpTriangle * stereoPosRTriangle + (smpNoise << 1) * stereoPosRNoise + smpDmc * stereoPosRDMC) >> 8;
  if (sqL >= SQUARE_TABLE_SIZE) sqL = SQUARE_TABLE_SIZE - 1;
  if (sqR >= SQUARE_TABLE_SIZE) sqR = SQUARE_TABLE_SIZE - 1;
  if (tndL >= TND_TABLE_SIZE) tndL = TND_TABLE_SIZE - 1;
  if (tndR >= TND_TABLE_SIZE) tndR = TND_TABLE_SIZE - 1;
  // One of them below 0 sets the sign bit of them all ORed.
  if ((sqL | sqR | tndL | tndR) < 0 || square_table.size() < SQUARE_TABLE_SIZE || tnd_table.size() < TND_TABLE_SIZE)
    throw std::runtime_error("PAPU: mix index out of range");

  const int sampleValueL = square_table[sqL] + tnd_table[tndL] - dcValue;
  const int sampleValueR = square_table[sqR] + tnd_table[tndR] - dcValue;

  // DC removal: follow the change of the mix, leaking 1/1024 of the level per pair.
  const int smpDiffL = sampleValueL - prevSampleL;
  prevSampleL += smpDiffL;
  smpAccumL += smpDiffL - (smpAccumL >> 10);
  const int smpDiffR = sampleValueR - prevSampleR;
  prevSampleR += smpDiffR;
  smpAccumR += smpDiffR - (smpAccumR >> 10);

  if (smpAccumL > maxSample) maxSample = smpAccumL;
  if (smpAccumL < minSample) minSample = smpAccumL;

  if (nes->opts.onAudioSample) nes->opts.onAudioSample(smpAccumL * 0.000030517578125, smpAccumR * 0.000030517578125);

  smpSquare1 = 0;
  smpSquare2 = 0;
  smpTriangle = 0;
  smpDmc = 0;
}

void PAPU::resetCounter() { derivedFrameCounter = countSequence == 0 ? 4 : 0; }

void PAPU::initDACtables() {
  square_table.assign(SQUARE_TABLE_SIZE, 0);
  tnd_table.assign(TND_TABLE_SIZE, 0);
  int maxSqr = 0;
  int maxTnd = 0;
  for (int i = 0; i < SQUARE_TABLE_SIZE; i++) {
    double value = 95.52 / (8128.0 / (i * 0.0625) + 100.0);
    value *= 0.98411;
    value *= 50000.0;
    const int ival = static_cast<int>(std::floor(value));
    square_table[i] = ival;
    if (ival > maxSqr) maxSqr = ival;
  }
  for (int i = 0; i < TND_TABLE_SIZE; i++) {
    double value = 163.67 / (24329.0 / (i * 0.0625) + 100.0);
    value *= 0.98411;
    value *= 50000.0;
    const int ival = static_cast<int>(std::floor(value));
    tnd_table[i] = ival;
    if (ival > maxTnd) maxTnd = ival;
  }
  dacRange = maxSqr + maxTnd;
  dcValue = dacRange / 2;
}

void PAPU::updateStereoPos() {
  stereoPosLSquare1 = (panning[0] * masterVolume) >> 8;
  stereoPosLSquare2 = (panning[1] * masterVolume) >> 8;
  stereoPosLTriangle = (panning[2] * masterVolume) >> 8;
  stereoPosLNoise = (panning[3] * masterVolume) >> 8;
  stereoPosLDMC = (panning[4] * masterVolume) >> 8;
  stereoPosRSquare1 = masterVolume - stereoPosLSquare1;
  stereoPosRSquare2 = masterVolume - stereoPosLSquare2;
  stereoPosRTriangle = masterVolume - stereoPosLTriangle;
  stereoPosRNoise = masterVolume - stereoPosLNoise;
  stereoPosRDMC = masterVolume - stereoPosLDMC;
}

void PAPU::setPanning(const std::vector<int>& pos) {
  if (pos.size() < 5) throw std::runtime_error("PAPU: panning needs 5 values, got " + std::to_string(pos.size()));
  if (panning.size() != 5) panning.assign(5, 0);
  for (int i = 0; i < 5; i++) panning[i] = pos[i];
  updateStereoPos();
}

void PAPU::setMasterVolume(int value) {
  if (value < 0) value = 0;
  if (value > 256) value = 256;
  masterVolume = value;
  updateStereoPos();
}

int PAPU::getLengthMax(int value) const {
  const int i = value >> 3;
  if (i < 0 || i >= static_cast<int>(lengthLookup.size()))
    throw std::runtime_error("PAPU: length index out of range: " + std::to_string(value));
  return lengthLookup[i];
}

int PAPU::getDmcFrequency(int value) const {
  if (value >= 0 && value < 0x10) return dmcFreqLookup[value];
  return 0;
}

int PAPU::getNoiseWaveLength(int value) const {
  if (value >= 0 && value < 0x10) return noiseWavelengthLookup[value];
  return 0;
}

}  // namespace NesCore
