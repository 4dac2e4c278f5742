/*
 * Checks that a single Serialize() method serves both directions of an Archive:
 * SnapshotRecord::Write runs it to produce bytes and SnapshotRecord::Read runs it to fill an
 * object. Whole mixes plain fields, arrays and nested Part records, and sample() gives it known
 * values. One test compares its record with the same values written by hand through StreamUtils,
 * the other damages single bytes and expects Read to refuse.
 */
#include "snapshot/Archive.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "snapshot/SnapshotRecord.h"

using KIROCore::Archive;
using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::Bytes;
using KIROCore::StreamUtils;

namespace {

// A part with a record of its own.
struct Part {
  int value = 0;
  Bytes ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
  bool FromBytes(const Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }
  void Serialize(Archive& a) {
    a.Field(value);
    // The check must follow the field, since on reading the value is only known after Field() has
    // filled it.
    a.Check(value >= 0, "negative");
  }
};

struct Whole {
  int number = 0;
  bool flag = false;
  std::string name;
  std::vector<int> ints = std::vector<int>(3);
  std::array<bool, 2> flags{};
  Bytes blob;
  Part part;
  std::array<Part, 2> parts{};

  void Serialize(Archive& a) {
    a.Field(number);
    a.Field(flag);
    a.Field(name);
    a.Field(ints);
    a.Field(flags);
    a.Field(blob);
    a.Record(part, "part");
    // Writes the number of parts, here 2, ahead of their records; on reading, a different number
    // fails the record.
    a.Count(parts.size(), "count");
    for (Part& p : parts) a.Record(p, "parts");
  }
};

Whole sample() {
  Whole w;
  w.number = -7;
  w.flag = true;
  w.name = "Nt1";
  w.ints = {1, 2, 3};
  w.flags = {true, false};
  w.blob = {9, 8};
  w.part.value = 5;
  // parts[0] keeps 0, so the two entries differ and a swap would show.
  w.parts[1].value = 6;
  return w;
}

// The one field list writes the primitives' encodings in order and reads them back.
TEST(Archive, WritesTheStreamEncodingsAndReadsThemBack) {
  Whole w = sample();
  const Bytes rec = KIROCore::SnapshotRecord::Write(w);
  BinaryWriter e;
  StreamUtils::Write(e, -7);
  StreamUtils::Write(e, true);
  StreamUtils::Write(e, std::string("Nt1"));
  StreamUtils::Write(e, std::vector<int>{1, 2, 3});
  StreamUtils::Write(e, std::array<bool, 2>{true, false});
  StreamUtils::Write(e, Bytes{9, 8});
  StreamUtils::Write(e, w.part.ToBytes());
  e.WriteInt(2);
  for (Part& p : w.parts) StreamUtils::Write(e, p.ToBytes());
  EXPECT_EQ(rec, e.Data());

  Whole back;
  ASSERT_TRUE(KIROCore::SnapshotRecord::Read(rec, back));
  EXPECT_EQ(back.number, -7);
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(back.name, "Nt1");
  EXPECT_EQ(back.ints, w.ints);
  EXPECT_EQ(back.flags, w.flags);
  EXPECT_EQ(back.blob, w.blob);
  EXPECT_EQ(back.part.value, 5);
  EXPECT_EQ(back.parts[1].value, 6);
  EXPECT_EQ(KIROCore::SnapshotRecord::Write(back), rec);
}

// Counts, checks and part records hold only what a writer gives; reading anything else fails.
TEST(Archive, ReadingRefusesWhatNoWriterGives) {
  Whole w = sample();
  const Bytes rec = KIROCore::SnapshotRecord::Write(w);
  // The record ends with the count (4 bytes) and two parts of 4 length bytes and 4 value bytes
  // each, so the count starts 20 bytes before the end.
  const size_t partsAt = rec.size() - 2 * (4 + 4) - 4;
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  };
  // Ints are stored lowest byte first: 3 replaces the count of 2, 0x80 in the last byte turns the
  // final value 6 negative, and 0 at partsAt + 4 cuts the first part's length from 4 to nothing.
  for (const Case& c : {Case{"count", partsAt, 3}, Case{"negative part", rec.size() - 1, 0x80},
                        Case{"empty part", partsAt + 4, 0}}) {
    Bytes bad = rec;
    bad[c.at] = c.value;
    Whole back;
    EXPECT_FALSE(KIROCore::SnapshotRecord::Read(bad, back)) << c.name;
  }
  // A check holds no sway over writing.
  Part negative;
  negative.value = -1;
  EXPECT_EQ(negative.ToBytes().size(), 4u);
}

}  // namespace
