#include "util/CircularBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using KIROCore::CircularBuffer;

namespace {

// Puts values 0, 1, 2, ... as pairs.
void putPairs(CircularBuffer& aRing, int aPairs, float& aNext) {
  for (int i = 0; i < aPairs; i++, aNext += 2) aRing.Put(aNext, aNext + 1);
}

std::vector<float> readAll(CircularBuffer& aRing, int aMax) {
  std::vector<float> out(static_cast<size_t>(aMax));
  out.resize(static_cast<size_t>(aRing.ReadToArray(out)));
  return out;
}

}  // namespace

TEST(CircularBuffer, SizesReadsAndWrap) {
  struct Case {
    const char* name;
    int size;
    int putFirst, readFirst;  // values put and read before the measured step
    int put;                  // values put then
    int request;              // size of the buffer read into
    int copied, left;
  };
  const Case cases[] = {
      {"fresh ring", 100000, 0, 0, 0, 2048, 0, 0},
      {"one pair", 100000, 0, 0, 2, 2048, 2, 0},
      {"exactly the request", 100000, 0, 0, 2048, 2048, 2048, 0},
      {"two more than the request", 100000, 0, 0, 2050, 2048, 2048, 2},
      {"wrapped write position", 100000, 99000, 99000, 3000, 2048, 2048, 952},
      {"read runs across the end", 100000, 99990, 99990, 30, 2048, 30, 0},
      {"full ring", 8, 0, 0, 8, 16, 8, 0},
      {"full after a wrap", 8, 6, 6, 8, 16, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CircularBuffer ring(c.size);
    float next = 0;
    putPairs(ring, c.putFirst / 2, next);
    ASSERT_EQ(static_cast<int>(readAll(ring, c.readFirst).size()), c.readFirst);
    const float firstNew = next;
    putPairs(ring, c.put / 2, next);
    EXPECT_EQ(ring.Size(), c.put);
    std::vector<float> out(static_cast<size_t>(c.request), -1.0f);
    EXPECT_EQ(ring.ReadToArray(out), c.copied);
    for (int i = 0; i < c.copied; i++) ASSERT_EQ(out[i], firstNew + i) << "value " << i;  // in order
    for (int i = c.copied; i < c.request; i++) ASSERT_EQ(out[i], -1.0f);  // the rest untouched
    EXPECT_EQ(ring.Size(), c.left);
    EXPECT_EQ(ring.Overruns(), 0);
  }
}

TEST(CircularBuffer, ReadWithOffsetFillsTheRestOfTheArray) {
  CircularBuffer ring(16);
  for (int i = 0; i < 6; i++) ring.Put(static_cast<float>(i));
  std::vector<float> out(4, -1.0f);
  EXPECT_EQ(ring.ReadToArray(out, 1), 3);
  EXPECT_EQ(out, (std::vector<float>{-1, 0, 1, 2}));
  EXPECT_EQ(ring.ReadToArray(out, 4), 0);  // nothing fits past the end
  EXPECT_EQ(ring.ReadToArray(out, -1), 0);
  EXPECT_EQ(ring.Size(), 3);
}

TEST(CircularBuffer, FullRingDropsNewValuesInsteadOfOverwriting) {
  CircularBuffer ring(6);
  float next = 0;
  putPairs(ring, 5, next);  // 10 values into 6 places
  EXPECT_EQ(ring.Size(), 6);
  EXPECT_EQ(ring.Overruns(), 4);
  EXPECT_EQ(readAll(ring, 10), (std::vector<float>{0, 1, 2, 3, 4, 5}));  // the oldest survive whole
  EXPECT_EQ(ring.Size(), 0);
  // A pair goes in whole or not at all.
  CircularBuffer odd(5);
  odd.Put(1.0f);
  odd.Put(2.0f, 3.0f);
  odd.Put(4.0f, 5.0f);
  odd.Put(6.0f, 7.0f);
  EXPECT_EQ(odd.Size(), 5);
  EXPECT_EQ(odd.Overruns(), 2);
}

TEST(CircularBuffer, ResetAndSkipEmptyTheRing) {
  for (bool skip : {false, true}) {
    CircularBuffer ring(10);
    float next = 0;
    putPairs(ring, 4, next);
    skip ? ring.Skip() : ring.Reset();
    EXPECT_EQ(ring.Size(), 0);
    std::vector<float> out(8);
    EXPECT_EQ(ring.ReadToArray(out), 0);
    putPairs(ring, 1, next);  // what comes after the reset is kept
    EXPECT_EQ(readAll(ring, 8), (std::vector<float>{8, 9}));
    // A reset of a full ring frees all of it.
    putPairs(ring, 5, next);
    EXPECT_EQ(ring.Size(), 10);
    ring.Reset();
    EXPECT_EQ(readAll(ring, 8).size(), 0u);
    putPairs(ring, 5, next);
    EXPECT_EQ(ring.Size(), 10);
    EXPECT_EQ(ring.Overruns(), 0);
  }
}

// One writer, one reader, and resets from a third thread. The writer puts its running count,
// so the reader can tell that it only ever sees whole, ordered values, and that after a
// reset it sees nothing that was buffered before it.
TEST(CircularBuffer, ResetFromAnotherThreadWhileWriterAndReaderRun) {
  CircularBuffer ring(4096);
  constexpr int TOTAL = 1 << 21;  // below 2^24, so every count is exact as a float
  std::atomic<int> written{0};
  std::atomic<int> resetAt{-1};
  std::atomic<bool> done{false};
  std::atomic<int> faults{0};
  std::thread writer([&] {
    int v = 0;
    while (v < TOTAL) {
      const int64_t dropped = ring.Overruns();
      ring.Put(static_cast<float>(v), static_cast<float>(v + 1));
      if (ring.Overruns() == dropped) {
        v += 2;
        written.store(v);
      } else {
        std::this_thread::yield();  // full: try the same pair again
      }
    }
    done = true;
  });
  std::thread reader([&] {
    std::vector<float> out(512);
    float last = -1;
    while (!done.load() || ring.Size() > 0) {
      const int mark = resetAt.load();
      const int n = ring.ReadToArray(out);
      for (int i = 0; i < n; i++) {
        if (out[i] <= last) faults++;                       // order or a repeated value
        if (mark >= 0 && out[i] < static_cast<float>(mark)) faults++;  // from before a reset
        if (out[i] != static_cast<float>(static_cast<int>(out[i]))) faults++;
        last = out[i];
      }
      if (n == 0) std::this_thread::yield();
    }
  });
  for (int i = 0; i < 200 && !done.load(); i++) {
    const int before = written.load();
    ring.Reset();
    resetAt.store(before);
    std::this_thread::yield();
  }
  writer.join();
  reader.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(ring.Size(), 0);
}
