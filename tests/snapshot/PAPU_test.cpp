/*
 * Checks the byte layout of the sound unit's record and of the channel records nested in it. The
 * tests fill the unit with recognisable values, serialize it and walk through the bytes in the
 * expected order. Another test restores the record into a second console, then feeds damaged
 * copies to a third. The format carries no field names, so order and width are all that tie a
 * value to its field; moving an item in the writer means moving it in the reader and in these
 * walks.
 */
#include "core/audio/PAPU.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/console/NES.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/StreamUtils.h"

using KIROCore::BinaryReader;
using KIROCore::Bytes;
using KIROCore::StreamUtils;
using NesCore::PAPU;

namespace {

// Reads a record item by item: ints, bools and nested records in a given order.
class Walk {
 public:
  // The reader keeps its position between calls, so the calls on one walk must follow the record's
  // order exactly.
  explicit Walk(const Bytes& aRec) : r(aRec) {}
  // A mismatch is reported but reading goes on. Each int takes four bytes whatever its value, so
  // later items still line up.
  void ints(std::initializer_list<int> aValues) {
    for (const int v : aValues) EXPECT_EQ(r.ReadInt(), v);
  }
  void flags(std::initializer_list<bool> aValues) {
    for (const bool v : aValues) EXPECT_EQ(r.ReadBool(), v);
  }
  // Strips the length prefix and returns only the payload, which can be compared directly with a
  // channel's own ToBytes.
  Bytes record() { return StreamUtils::ReadByteArray(r); }
  // Arrays start with their length in bytes, so five ints have the prefix 20. The assertions end
  // this helper at the first mismatch, which avoids a report for each later element, but they do
  // not end the calling test.
  template <class C>
  void array(const C& aValues) {
    ASSERT_EQ(r.ReadInt(), static_cast<int>(aValues.size() * 4));
    for (const int v : aValues) ASSERT_EQ(r.ReadInt(), v);
  }
  size_t left() const { return r.Remaining(); }

 private:
  BinaryReader r;
};

// Gives every int field of the unit and its channels a distinct value.
void fill(PAPU& p) {
  // The counter runs on through all groups while the base changes. The unit gets 1001 to 1037,
  // square2 2038 to 2052, triangle 3053 to 3060, noise 4061 to 4074 and dmc 5075 to 5088, so a
  // wrong number in a failure points to its owner. square1 keeps the values it was built with.
  int v = 1;
  for (int* f : {&p.sampleRate, &p.sampleTimerMax, &p.frameTime, &p.sampleTimer, &p.masterFrameCounter,
                 &p.derivedFrameCounter, &p.countSequence, &p.sampleCount, &p.triValue, &p.initCounter, &p.accCount,
                 &p.smpSquare1, &p.smpSquare2, &p.smpTriangle, &p.smpDmc, &p.frameIrqCounterMax,
                 &p.channelEnableValue, &p.prevSampleL, &p.prevSampleR, &p.smpAccumL, &p.smpAccumR, &p.dacRange,
                 &p.dcValue, &p.maxSample, &p.minSample, &p.masterVolume, &p.stereoPosLSquare1, &p.stereoPosLSquare2,
                 &p.stereoPosLTriangle, &p.stereoPosLNoise, &p.stereoPosLDMC, &p.stereoPosRSquare1,
                 &p.stereoPosRSquare2, &p.stereoPosRTriangle, &p.stereoPosRNoise, &p.stereoPosRDMC, &p.extraCycles})
    *f = 1000 + v++;
  p.frameIrqEnabled = true;
  p.frameIrqActive = false;
  p.initingHardware = true;
  p.startedPlaying = true;
  p.panning = {1, 2, 3, 4, 5};
  auto& s = p.square2;
  for (int* f : {&s.progTimerCount, &s.progTimerMax, &s.lengthCounter, &s.squareCounter, &s.sweepCounter,
                 &s.sweepCounterMax, &s.sweepMode, &s.sweepShiftAmount, &s.envDecayRate, &s.envDecayCounter,
                 &s.envVolume, &s.masterVolume, &s.dutyMode, &s.sampleValue, &s.vol})
    *f = 2000 + v++;
  // These two flags get opposite values, so writing one in place of the other shows up.
  s.sweepCarry = true;
  s.updateSweepPeriod = false;
  s.envReset = true;
  auto& t = p.triangle;
  for (int* f : {&t.progTimerCount, &t.progTimerMax, &t.triangleCounter, &t.lengthCounter, &t.linearCounter,
                 &t.lcLoadValue, &t.tmp, &t.sampleValue})
    *f = 3000 + v++;
  auto& n = p.noise;
  for (int* f : {&n.progTimerCount, &n.progTimerMax, &n.lengthCounter, &n.envDecayRate, &n.envDecayCounter,
                 &n.envVolume, &n.masterVolume, &n.shiftReg, &n.randomBit, &n.randomMode, &n.sampleValue, &n.accValue,
                 &n.accCount, &n.tmp})
    *f = 4000 + v++;
  n.shiftNow = true;
  auto& d = p.dmc;
  for (int* f : {&d.playMode, &d.dmaFrequency, &d.dmaCounter, &d.deltaCounter, &d.playStartAddress, &d.playAddress,
                 &d.playLength, &d.playLengthCounter, &d.sample, &d.dacLsb, &d.shiftCounter, &d.reg4012, &d.reg4013,
                 &d.data})
    *f = 5000 + v++;
  d.hasSample = true;
}

TEST(PAPURecord, ItemsInOrder) {
  NesCore::NES nes{GameCore::OPTS{}};
  PAPU& p = *nes.papu;
  fill(p);
  const Bytes rec = p.ToBytes();
  Walk w(rec);
  w.ints({p.sampleRate, p.sampleTimerMax, p.frameTime, p.sampleTimer, p.masterFrameCounter, p.derivedFrameCounter,
          p.countSequence, p.sampleCount, p.triValue, p.initCounter});
  w.flags({p.frameIrqEnabled, p.frameIrqActive, p.initingHardware});
  // The channels are nested as length-prefixed records in this fixed order. Their inner layout is
  // checked by the next test, so here it is enough that the bytes match.
  EXPECT_EQ(w.record(), p.square1.ToBytes());
  EXPECT_EQ(w.record(), p.square2.ToBytes());
  EXPECT_EQ(w.record(), p.triangle.ToBytes());
  EXPECT_EQ(w.record(), p.noise.ToBytes());
  EXPECT_EQ(w.record(), p.dmc.ToBytes());
  w.ints({p.accCount, p.smpSquare1, p.smpSquare2, p.smpTriangle, p.smpDmc, p.frameIrqCounterMax,
          p.channelEnableValue});
  w.flags({p.startedPlaying});
  w.ints({p.prevSampleL, p.prevSampleR, p.smpAccumL, p.smpAccumR, p.dacRange, p.dcValue, p.maxSample, p.minSample});
  // The two lookup tables are stored in the record itself, each with its own byte count.
  w.array(p.square_table);
  w.array(p.tnd_table);
  w.ints({p.masterVolume, p.stereoPosLSquare1, p.stereoPosLSquare2, p.stereoPosLTriangle, p.stereoPosLNoise,
          p.stereoPosLDMC, p.stereoPosRSquare1, p.stereoPosRSquare2, p.stereoPosRTriangle, p.stereoPosRNoise,
          p.stereoPosRDMC, p.extraCycles});
  w.array(p.panning);
  // Nothing may remain, which catches an item appended to the record but not listed here.
  EXPECT_EQ(w.left(), 0u);
}

TEST(PAPURecord, ChannelItemsInOrder) {
  NesCore::NES nes{GameCore::OPTS{}};
  PAPU& p = *nes.papu;
  fill(p);
  {
    const auto& s = p.square2;
    const Bytes rec = p.square2.ToBytes();
    // One leading bool, 15 ints and 8 closing bools give 69 bytes.
    ASSERT_EQ(rec.size(), 1u + 15 * 4 + 8);
    Walk w(rec);
    w.flags({s.sqr1});
    w.ints({s.progTimerCount, s.progTimerMax, s.lengthCounter, s.squareCounter, s.sweepCounter, s.sweepCounterMax,
            s.sweepMode, s.sweepShiftAmount, s.envDecayRate, s.envDecayCounter, s.envVolume, s.masterVolume,
            s.dutyMode, s.sampleValue, s.vol});
    // items 17-24; sweepCarry (20) and updateSweepPeriod (21) each from its own place
    w.flags({s.isEnabled, s.lengthCounterEnable, s.sweepActive, true, false, s.envDecayDisable,
             s.envDecayLoopEnable, s.envReset});
  }
  {
    auto& t = p.triangle;
    const Bytes rec = t.ToBytes();
    // Eight ints and five bools give 37 bytes. The bools sit between the ints, so one out of place
    // shifts the ints after it by a byte.
    ASSERT_EQ(rec.size(), 8u * 4 + 5);
    Walk w(rec);
    w.ints({t.progTimerCount, t.progTimerMax, t.triangleCounter});
    w.flags({t.isEnabled, t.sampleCondition});
    w.ints({t.lengthCounter});
    w.flags({t.lengthCounterEnable});
    w.ints({t.linearCounter, t.lcLoadValue});
    w.flags({t.lcHalt, t.lcControl});
    w.ints({t.tmp, t.sampleValue});
  }
  {
    auto& n = p.noise;
    const Bytes rec = n.ToBytes();
    // 14 ints and 6 bools give 62 bytes, with the bools in two groups.
    ASSERT_EQ(rec.size(), 14u * 4 + 6);
    Walk w(rec);
    w.ints({n.progTimerCount, n.progTimerMax});
    w.flags({n.isEnabled});
    w.ints({n.lengthCounter});
    w.flags({n.lengthCounterEnable, n.envReset, n.envDecayDisable, n.envDecayLoopEnable, n.shiftNow});
    w.ints({n.envDecayRate, n.envDecayCounter, n.envVolume, n.masterVolume, n.shiftReg, n.randomBit, n.randomMode,
            n.sampleValue, n.accValue, n.accCount, n.tmp});
  }
  {
    auto& d = p.dmc;
    const Bytes rec = d.ToBytes();
    // Three bools come first here, then 14 ints, 59 bytes in total.
    ASSERT_EQ(rec.size(), 3u + 14 * 4);
    Walk w(rec);
    w.flags({d.isEnabled, d.hasSample, d.irqGenerated});
    w.ints({d.playMode, d.dmaFrequency, d.dmaCounter, d.deltaCounter, d.playStartAddress, d.playAddress, d.playLength,
            d.playLengthCounter, d.sample, d.dacLsb, d.shiftCounter, d.reg4012, d.reg4013, d.data});
  }
}

TEST(PAPURecord, RestoresEverythingAndRefusesDamage) {
  NesCore::NES a{GameCore::OPTS{}}, b{GameCore::OPTS{}};
  fill(*a.papu);
  const Bytes rec = a.papu->ToBytes();
  ASSERT_TRUE(b.papu->FromBytes(rec));
  // Serializing the restored unit again compares the whole record at once, including items not
  // checked one by one.
  EXPECT_EQ(b.papu->ToBytes(), rec);
  EXPECT_TRUE(b.papu->square2.sweepCarry);
  EXPECT_FALSE(b.papu->square2.updateSweepPeriod);

  // A channel record of count 0 inside the unit's record fails the whole record.
  Bytes noSquare1;
  {
    BinaryReader r(rec);
    // Ten ints and three bools come before square 1, so its length prefix starts at offset 43.
    for (int i = 0; i < 10; i++) r.ReadInt();
    for (int i = 0; i < 3; i++) r.ReadBool();
    const size_t at = r.Position();
    StreamUtils::ReadByteArray(r);  // square 1
    noSquare1.assign(rec.begin(), rec.begin() + at);
    // Four zero bytes are a length prefix of 0. The bytes after the old record follow unchanged,
    // so the rest of the container stays well formed.
    noSquare1.insert(noSquare1.end(), {0, 0, 0, 0});
    noSquare1.insert(noSquare1.end(), rec.begin() + r.Position(), rec.end());
  }
  NesCore::NES c{GameCore::OPTS{}};
  EXPECT_FALSE(c.papu->FromBytes(noSquare1));
  // Dropping one byte cuts into the last int of panning, the final item, so even a late shortage
  // must fail the record.
  EXPECT_FALSE(c.papu->FromBytes(Bytes(rec.begin(), rec.end() - 1)));
  EXPECT_FALSE(c.papu->FromBytes({}));
}

}  // namespace
