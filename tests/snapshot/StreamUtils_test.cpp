/*
 * Pins down the byte format that StreamUtils reads and writes, and how it fails. One table pairs a
 * write with the exact hex it must give, another pairs hex input with a read and the message it
 * must throw; the tests after them cover round trips and records that are short, missing or
 * negative. Numbers are little-endian. An array record starts with a four-byte count, in bytes for
 * int, uint and ushort arrays, but in elements for bool and sbyte arrays and in rows for 2D ones.
 * Blob plays the component and shows which bytes reach FromBytes.
 */
#include "snapshot/StreamUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "util/base/MyLog.h"

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::Bytes;
using KIROCore::StreamUtils;

namespace {

// Puts the space before each byte but the first, so {1, 255} gives "01 FF" with none at the end.
// The buffer of four holds exactly a space, two digits and the terminator.
std::string hex(const Bytes& b) {
  std::string s;
  char buf[4];
  for (size_t i = 0; i < b.size(); i++) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
    s += buf;
  }
  return s;
}

// The reverse of hex: splits at white space and reads each piece in base 16. A piece that is not
// hex makes stoul throw, and one above FF would lose its upper bits in the cast.
Bytes unhex(const std::string& s) {
  Bytes b;
  std::istringstream in(s);
  std::string tok;
  while (in >> tok) b.push_back(static_cast<uint8_t>(std::stoul(tok, nullptr, 16)));
  return b;
}

// A component whose record is whatever it holds; remembers what it was given.
struct Blob {
  // The constructor below would suppress the implicit default one, which vectors sized by count
  // need.
  Blob() = default;
  explicit Blob(Bytes aHeld) : held(std::move(aHeld)) {}
  Bytes held;
  Bytes given;
  // Tells a FromBytes call with an empty record from no call at all, since both leave given empty.
  int calls = 0;
  Bytes ToBytes() { return held; }
  bool FromBytes(const Bytes& aData) {
    calls++;
    given = aData;
    // An empty record counts as a failed restore, which lets the tests see whether Read passes
    // this result on.
    return !aData.empty();
  }
};

// A reader keeps a pointer into its data, so it can only be made over data that outlives it.
static_assert(std::is_constructible_v<BinaryReader, const Bytes&>);
// Named objects are accepted, const or not; temporaries are refused, because they would be gone by
// the time the reader follows its pointer.
static_assert(std::is_constructible_v<BinaryReader, Bytes&>);
static_assert(!std::is_constructible_v<BinaryReader, Bytes>);
static_assert(!std::is_constructible_v<BinaryReader, Bytes&&>);
// A const temporary would bind to a plain const Bytes& parameter, so ruling out Bytes&& alone
// would not be enough.
static_assert(!std::is_constructible_v<BinaryReader, const Bytes&&>);

// The name becomes part of the test's name, so it must be unique and free of spaces. The expected
// text has to match the form hex prints: upper case, one space between bytes.
struct EncodingCase {
  const char* name;
  std::function<void(BinaryWriter&)> write;
  const char* expected;
};

class StreamUtilsEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(StreamUtilsEncoding, WritesExactBytes) {
  BinaryWriter w;
  GetParam().write(w);
  EXPECT_EQ(hex(w.Data()), GetParam().expected);
}

const std::string kText200(200, 'a');

// Two ints give a count of 8, two ushorts 4, three bools 3. Null and empty int arrays both come
// out as a bare zero count, so the bytes cannot tell them apart. An sbyte array writes its count
// and no elements. Strings carry a shorter length prefix that counts UTF-8 bytes, not characters:
// the one letter C3 A9 has length 2.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamUtilsEncoding,
    testing::Values(
        EncodingCase{"IntArray", [](BinaryWriter& w) { StreamUtils::Write(w, std::vector<int>{1, -1}); },
                     "08 00 00 00 01 00 00 00 FF FF FF FF"},
        EncodingCase{"NullIntArray",
                     [](BinaryWriter& w) { StreamUtils::Write(w, static_cast<const std::vector<int>*>(nullptr)); },
                     "00 00 00 00"},
        EncodingCase{"EmptyIntArray", [](BinaryWriter& w) { StreamUtils::Write(w, std::vector<int>{}); },
                     "00 00 00 00"},
        EncodingCase{"UIntArray", [](BinaryWriter& w) { StreamUtils::Write(w, std::array<uint32_t, 1>{0xFF0000FFu}); },
                     "04 00 00 00 FF 00 00 FF"},
        EncodingCase{"UShortArray",
                     [](BinaryWriter& w) { StreamUtils::Write(w, std::vector<uint16_t>{0x1234, 0xFFFF}); },
                     "04 00 00 00 34 12 FF FF"},
        EncodingCase{"BoolArray", [](BinaryWriter& w) { StreamUtils::Write(w, std::array<bool, 3>{true, false, true}); },
                     "03 00 00 00 01 00 01"},
        EncodingCase{"NullBoolArray",
                     [](BinaryWriter& w) { StreamUtils::Write(w, static_cast<const std::array<bool, 2>*>(nullptr)); },
                     "00 00 00 00"},
        EncodingCase{"SByteArrayOnlyLength", [](BinaryWriter& w) { StreamUtils::Write(w, std::vector<int8_t>{5, 6, 7}); },
                     "03 00 00 00"},
        EncodingCase{"String", [](BinaryWriter& w) { StreamUtils::Write(w, "demo"); }, "04 64 65 6D 6F"},
        EncodingCase{"EmptyString", [](BinaryWriter& w) { StreamUtils::Write(w, std::string()); }, "00"},
        EncodingCase{"Utf8String", [](BinaryWriter& w) { StreamUtils::Write(w, std::string("\xC3\xA9")); }, "02 C3 A9"},
        EncodingCase{"Int", [](BinaryWriter& w) { StreamUtils::Write(w, int32_t{-2}); }, "FE FF FF FF"},
        EncodingCase{"UShort", [](BinaryWriter& w) { StreamUtils::Write(w, uint16_t{0xBEEF}); }, "EF BE"},
        EncodingCase{"Bool", [](BinaryWriter& w) { StreamUtils::Write(w, true); }, "01"},
        EncodingCase{"ByteArray", [](BinaryWriter& w) { StreamUtils::Write(w, Bytes{9, 8}); }, "02 00 00 00 09 08"},
        EncodingCase{"NullObjectRecord",
                     [](BinaryWriter& w) {
                       // This Blob holds nothing, so its record is the zero count alone.
                       Blob b;
                       StreamUtils::Write(w, b);
                     },
                     "00 00 00 00"},
        EncodingCase{"ObjectRecord",
                     [](BinaryWriter& w) {
                       Blob b(Bytes{0xAA});
                       StreamUtils::Write(w, b);
                     },
                     "01 00 00 00 AA"},
        EncodingCase{"Int2D",
                     [](BinaryWriter& w) {
                       // The outer count is 2 rows, but each row is an int record of its own
                       // counted in bytes: 4 and the value 1, then 0 for the empty row.
                       StreamUtils::Write(w, std::vector<std::vector<int>>{{1}, {}});
                     },
                     "02 00 00 00 04 00 00 00 01 00 00 00 00 00 00 00"},
        EncodingCase{"SerializableArray",
                     [](BinaryWriter& w) {
                       // After the element count of 2, each Blob follows as an object record:
                       // count 1 and its byte, then count 0. The type_identity argument carries no
                       // data and only names the element type.
                       std::vector<Blob> a{Blob(Bytes{1}), Blob()};
                       StreamUtils::Write(w, a, std::type_identity<Blob>{});
                     },
                     "02 00 00 00 01 00 00 00 01 00 00 00 00"}),
    [](const testing::TestParamInfo<EncodingCase>& i) { return std::string(i.param.name); });

TEST(StreamUtils, LongStringLengthUsesTwoBytes) {
  BinaryWriter w;
  StreamUtils::Write(w, kText200);
  ASSERT_EQ(w.Data().size(), 202u);
  // The length goes out seven bits at a time, lowest first, with the top bit set while more
  // follow. 200 is 1 * 128 + 72, so the first byte is 72 + 128 = 0xC8 and the second is 1. With
  // 200 letters that makes 202 bytes.
  EXPECT_EQ(w.Data()[0], 0xC8);
  EXPECT_EQ(w.Data()[1], 0x01);
  BinaryReader r(w.Data());
  EXPECT_EQ(StreamUtils::ReadString(r), kText200);
}

TEST(StreamUtils, NullStringCannotBeWritten) {
  BinaryWriter w;
  // Unlike a null int or bool array, which is written as a zero count, a null string is an error.
  EXPECT_THROW(StreamUtils::Write(w, static_cast<const char*>(nullptr)), std::runtime_error);
}

// Every read error of the table, with its exact message.
struct ErrorCase {
  // The input is hex text for unhex, and the message is compared as a whole, so changing a word in
  // StreamUtils breaks the case.
  const char* name;
  const char* input;
  std::function<void(BinaryReader&)> read;
  const char* message;
};

class StreamUtilsErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(StreamUtilsErrors, ThrowsWithMessage) {
  // Needs a name of its own: the reader points into it and cannot be built over a temporary.
  const Bytes in = unhex(GetParam().input);
  BinaryReader r(in);
  try {
    GetParam().read(r);
    // FAIL records the failure and returns from the test, so a read that throws nothing does not
    // go unnoticed.
    FAIL() << "no error";
  } catch (const std::exception& e) {
    // Only the text is checked here; the exception may be of any type derived from std::exception.
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamUtilsErrors,
    testing::Values(
        ErrorCase{"IntWrongSize", "08 00 00 00 01 00 00 00 02 00 00 00",
                  [](BinaryReader& r) {
                    // Three ints need a count of 12, and the record says 8.
                    std::array<int, 3> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - int!"},
        ErrorCase{"IntNotMultipleOfFour", "09 00 00 00 01 00 00 00 02 00 00 00 03",
                  [](BinaryReader& r) {
                    // 9 / 4 rounds down to 2, the size of the target, so comparing element counts
                    // alone would let this record through.
                    std::array<int, 2> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - int!"},
        ErrorCase{"IntRecordCutShort", "08 00 00 00 01 00 00 00",
                  [](BinaryReader& r) {
                    // The count of 8 fits the target, but only four bytes follow. For int arrays
                    // that is reported as a wrong size, not as the end of the stream.
                    std::array<int, 2> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - int!"},
        ErrorCase{"IntNullTarget", "04 00 00 00 01 00 00 00",
                  [](BinaryReader& r) { StreamUtils::Read(r, static_cast<std::vector<int>*>(nullptr)); },
                  "KIRO: Read to NULL array - int!"},
        ErrorCase{"UIntNullTarget", "",
                  [](BinaryReader& r) { StreamUtils::Read(r, static_cast<std::vector<uint32_t>*>(nullptr)); },
                  "KIRO: Read to NULL array - uint!"},
        ErrorCase{"UIntWrongSize", "04 00 00 00 01 00 00 00",
                  [](BinaryReader& r) {
                    // Two uints need 8 bytes, and the record announces 4.
                    std::array<uint32_t, 2> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - uint!"},
        ErrorCase{"UShortNullTarget", "",
                  [](BinaryReader& r) { StreamUtils::Read(r, static_cast<std::vector<uint16_t>*>(nullptr)); },
                  "KIRO: Read to NULL array - ushort!"},
        ErrorCase{"UShortWrongSize", "02 00 00 00 01 00",
                  [](BinaryReader& r) {
                    std::array<uint16_t, 2> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - ushort!"},
        ErrorCase{"BoolNullTarget", "",
                  [](BinaryReader& r) { StreamUtils::Read(r, static_cast<std::array<bool, 2>*>(nullptr)); },
                  "KIRO: Read to NULL array - bool!"},
        ErrorCase{"BoolCountZeroIntoEmpty", "00 00 00 00",
                  [](BinaryReader& r) {
                    // A zero count is refused even though the target has zero elements. For int
                    // arrays the same count means a missing record and raises nothing.
                    std::array<bool, 0> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - bool!"},
        ErrorCase{"BoolWrongCount", "02 00 00 00 01 01",
                  [](BinaryReader& r) {
                    std::array<bool, 3> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - bool!"},
        ErrorCase{"Int2DNullTarget", "",
                  [](BinaryReader& r) { StreamUtils::Read(r, static_cast<std::vector<std::vector<int>>*>(nullptr)); },
                  "KIRO: Read to NULL array - int 2D!"},
        ErrorCase{"Int2DWrongRows", "03 00 00 00",
                  [](BinaryReader& r) {
                    // The row count of 3 against 2 is enough to throw; no row data follows it
                    // here.
                    std::array<std::array<int, 1>, 2> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - int 2D!"},
        ErrorCase{"Int2DRowWrongSize", "01 00 00 00 04 00 00 00 01 00 00 00",
                  [](BinaryReader& r) {
                    // The row count of 1 fits, so the error comes from the row's own int record, 4
                    // bytes where 8 are needed, and bears the plain int message.
                    std::array<std::array<int, 2>, 1> a{};
                    StreamUtils::Read(r, a);
                  },
                  "KIRO: wrong size array - int!"},
        ErrorCase{"Serializable2DNullTarget", "",
                  [](BinaryReader& r) {
                    // Grids of components share the "int 2D" wording with int grids.
                    StreamUtils::Read(r, static_cast<std::vector<std::vector<Blob>>*>(nullptr),
                                      std::type_identity<Blob>{});
                  },
                  "KIRO: Read to NULL array - int 2D!"},
        ErrorCase{"Serializable2DWrongRows", "05 00 00 00",
                  [](BinaryReader& r) {
                    // The caller sets the number of rows beforehand; Read compares it with the
                    // count and does not resize.
                    std::vector<std::vector<Blob>> a(2);
                    StreamUtils::Read(r, &a, std::type_identity<Blob>{});
                  },
                  "KIRO: wrong size array - int 2D!"},
        ErrorCase{"IntPastEnd", "01 02 03",
                  [](BinaryReader& r) {
                    // Three bytes are one short of an int.
                    int v;
                    StreamUtils::Read(r, v);
                  },
                  "Unable to read beyond the end of the stream."},
        ErrorCase{"BoolPastEnd", "",
                  [](BinaryReader& r) {
                    bool v;
                    StreamUtils::Read(r, v);
                  },
                  "Unable to read beyond the end of the stream."},
        ErrorCase{"BoolArrayBytesPastEnd", "03 00 00 00 01",
                  [](BinaryReader& r) {
                    // The count of 3 fits, but the data ends after the first element. Bool arrays
                    // report this as the end of the stream, where int arrays speak of a wrong
                    // size.
                    std::array<bool, 3> a{};
                    StreamUtils::Read(r, a);
                  },
                  "Unable to read beyond the end of the stream."},
        ErrorCase{"StringPastEnd", "05 61 62",
                  [](BinaryReader& r) { StreamUtils::ReadString(r); },
                  "Unable to read beyond the end of the stream."},
        ErrorCase{"NegativeSByteCount", "FF FF FF FF",
                  [](BinaryReader& r) { StreamUtils::ReadSByteArray(r); },
                  "KIRO: wrong size array - sbyte!"}),
    [](const testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

TEST(StreamUtils, NullIntRecordLeavesTargetUnchanged) {
  // Two records back to back, with counts of 0 and -4. Neither has data after it, so each read
  // takes just four bytes.
  const Bytes in = unhex("00 00 00 00 FC FF FF FF");
  BinaryReader r(in);
  std::array<int, 2> a{7, 8};
  StreamUtils::Read(r, a);
  EXPECT_EQ(a, (std::array<int, 2>{7, 8}));
  StreamUtils::Read(r, a);  // negative count: also a missing record
  EXPECT_EQ(a, (std::array<int, 2>{7, 8}));
  EXPECT_EQ(r.Remaining(), 0u);
  // a null int target with a missing record is no error: the record is read first
  const Bytes none = unhex("00 00 00 00");
  BinaryReader r2(none);
  // The IntNullTarget case of the error table throws because its record does hold data.
  EXPECT_NO_THROW(StreamUtils::Read(r2, static_cast<std::vector<int>*>(nullptr)));
}

TEST(StreamUtils, ArraysRoundTrip) {
  BinaryWriter w;
  const std::vector<int> ints{0, 1, -1, INT32_MIN, INT32_MAX};
  const std::array<uint32_t, 2> uints{0xFFFFFFFFu, 0x12345678u};
  const std::vector<uint16_t> shorts{0, 0x8000, 0xFFFF};
  const std::array<bool, 4> bools{true, false, false, true};
  const std::array<std::array<int, 2>, 2> grid{{{1, 2}, {3, 4}}};
  StreamUtils::Write(w, ints);
  StreamUtils::Write(w, uints);
  StreamUtils::Write(w, shorts);
  StreamUtils::Write(w, bools);
  StreamUtils::Write(w, grid);
  StreamUtils::Write(w, std::string("x/y"));
  StreamUtils::Write(w, uint16_t{65535});

  // The format holds no type marks, so the reads must come in the same order as the writes.
  BinaryReader r(w.Data());
  // Targets need their final size before the read, since a record of another size is refused.
  std::vector<int> ints2(5);
  std::array<uint32_t, 2> uints2{};
  std::vector<uint16_t> shorts2(3);
  std::array<bool, 4> bools2{};
  std::array<std::array<int, 2>, 2> grid2{};
  uint16_t us = 0;
  StreamUtils::Read(r, ints2);
  StreamUtils::Read(r, uints2);
  StreamUtils::Read(r, shorts2);
  StreamUtils::Read(r, bools2);
  StreamUtils::Read(r, grid2);
  EXPECT_EQ(StreamUtils::ReadString(r), "x/y");
  StreamUtils::Read(r, us);
  EXPECT_EQ(ints2, ints);
  EXPECT_EQ(uints2, uints);
  EXPECT_EQ(shorts2, shorts);
  EXPECT_EQ(bools2, bools);
  EXPECT_EQ(grid2, grid);
  EXPECT_EQ(us, 65535);
  // Nothing left over shows that the reads together took as many bytes as the writes produced.
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(StreamUtils, AnyNonZeroByteReadsAsTrue) {
  // A bool array of two, FF and 00, then a lone 80 for the single bool.
  const Bytes in = unhex("02 00 00 00 FF 00 80");
  BinaryReader r(in);
  std::array<bool, 2> a{};
  StreamUtils::Read(r, a);
  EXPECT_TRUE(a[0]);
  EXPECT_FALSE(a[1]);
  bool b = false;
  StreamUtils::Read(r, b);
  EXPECT_TRUE(b);
}

TEST(StreamUtils, ByteArrayRecordReadsWhatIsThere) {
  // The count promises five bytes and two are there: byte arrays return what is left and raise
  // nothing.
  const Bytes in = unhex("05 00 00 00 01 02");
  BinaryReader r(in);
  EXPECT_EQ(StreamUtils::ReadByteArray(r), (Bytes{1, 2}));
  // A count of 2147483647 with one byte behind it still gives just that byte.
  const Bytes huge = unhex("FF FF FF 7F 01");
  BinaryReader r2(huge);
  EXPECT_EQ(StreamUtils::ReadByteArray(r2), (Bytes{1}));
  // This count is -2147483648. It yields an empty array and leaves the 01 unread, while a negative
  // sbyte count throws.
  const Bytes neg = unhex("00 00 00 80 01");
  BinaryReader r3(neg);
  EXPECT_TRUE(StreamUtils::ReadByteArray(r3).empty());
  EXPECT_EQ(r3.Remaining(), 1u);
}

TEST(StreamUtils, SByteArrayReadsZeros) {
  // As the writer stores only the count, the values are lost and the reader can give back only the
  // length, filled with zeros.
  const Bytes in = unhex("03 00 00 00");
  BinaryReader r(in);
  EXPECT_EQ(StreamUtils::ReadSByteArray(r), (std::vector<int8_t>{0, 0, 0}));
}

TEST(StreamUtils, ObjectReadHandsRecordToFromBytes) {
  const Bytes in = unhex("02 00 00 00 0A 0B 00 00 00 00");
  BinaryReader r(in);
  Blob b;
  EXPECT_TRUE(StreamUtils::Read(r, b));
  // FromBytes gets the record's bytes without the count in front.
  EXPECT_EQ(b.given, (Bytes{0x0A, 0x0B}));
  EXPECT_FALSE(StreamUtils::Read(r, b));  // count 0: a null record
  EXPECT_TRUE(b.given.empty());
  // The null record reached FromBytes too, as empty data, and replaced what was given before.
  EXPECT_EQ(b.calls, 2);
}

TEST(StreamUtils, SerializableArrayFillsEmptySlots) {
  std::array<std::shared_ptr<Blob>, 2> slots{std::make_shared<Blob>(Bytes{7}), nullptr};
  BinaryWriter w;
  // Write needs the array to be changeable: it puts a new Blob into the null slot and then writes
  // that one's empty record.
  StreamUtils::Write(w, slots, std::type_identity<Blob>{});
  ASSERT_NE(slots[1], nullptr);  // the live array got a new element
  EXPECT_EQ(hex(w.Data()), "02 00 00 00 01 00 00 00 07 00 00 00 00");

  std::array<std::shared_ptr<Blob>, 2> back{};
  BinaryReader r(w.Data());
  // True although the second record is empty and its FromBytes returns false, so a failed element
  // does not show in the result.
  EXPECT_TRUE(StreamUtils::Read(r, back, std::type_identity<Blob>{}));
  ASSERT_NE(back[0], nullptr);
  ASSERT_NE(back[1], nullptr);
  EXPECT_EQ(back[0]->given, (Bytes{7}));
  EXPECT_EQ(back[1]->calls, 1);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(StreamUtils, SerializableArrayWrongCountStopsAfterCount) {
  const Bytes in = unhex("03 00 00 00 01 00 00 00 07");
  BinaryReader r(in);
  std::array<std::shared_ptr<Blob>, 2> slots{};
  // A wrong count is reported by false here, where the int arrays and the 2D reads throw.
  EXPECT_FALSE(StreamUtils::Read(r, slots, std::type_identity<Blob>{}));
  // Only the count has been consumed, so the stream stands at the first element's record, and no
  // slot was filled.
  EXPECT_EQ(r.Position(), 4u);
  EXPECT_EQ(slots[0], nullptr);
}

TEST(StreamUtils, Serializable2DRoundTrip) {
  std::vector<std::vector<Blob>> grid{{Blob(Bytes{1})}, {Blob(Bytes{2}), Blob(Bytes{3})}};
  BinaryWriter w;
  StreamUtils::Write(w, grid, std::type_identity<Blob>{});
  // Has to have the shape of grid, one cell and then two, since the rows are not resized to fit.
  std::vector<std::vector<Blob>> back{std::vector<Blob>(1), std::vector<Blob>(2)};
  BinaryReader r(w.Data());
  StreamUtils::Read(r, &back, std::type_identity<Blob>{});
  EXPECT_EQ(back[1][1].given, (Bytes{3}));
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(StreamUtils, CloseSkipsNullAndLogsFailures) {
  std::vector<std::string> errors;
  // The handler is shared by the whole process and refers to the local vector, so it must be taken
  // out again before this test returns.
  KIROCore::MyLog::SetErrorFunc([&](const std::string& m) { errors.push_back(m); });
  // The casts pick the overload; a bare nullptr would fit several.
  StreamUtils::Close(static_cast<std::istream*>(nullptr));
  StreamUtils::Close(static_cast<std::ostream*>(nullptr));
  StreamUtils::Close(static_cast<BinaryWriter*>(nullptr));
  StreamUtils::Close(static_cast<BinaryReader*>(nullptr));
  EXPECT_TRUE(errors.empty());

  BinaryWriter w;
  w.WriteInt(1);
  StreamUtils::Close(&w);
  // Closing a writer drops its bytes, so they must be copied out of Data before.
  EXPECT_TRUE(w.Data().empty());
  const Bytes in{1, 2, 3, 4};
  BinaryReader r(in);
  StreamUtils::Close(&r);
  // Four bytes would be enough for this int, so the exception comes from the reader being closed.
  EXPECT_THROW(r.ReadInt(), std::out_of_range);

  // Closing a file stream whose buffered bytes cannot be written raises inside close.
  std::ofstream full("/dev/full");
  // Where there is no such device the stream is not open, and this part is skipped.
  if (full.is_open()) {
    // Without this the stream would only set an error flag and close would not throw.
    full.exceptions(std::ios::failbit | std::ios::badbit);
    full << std::string(100, 'x');
    // Close has to swallow the exception and hand one message to the log.
    EXPECT_NO_THROW(StreamUtils::Close(static_cast<std::ostream*>(&full)));
    EXPECT_EQ(errors.size(), 1u);
  }
  KIROCore::MyLog::SetErrorFunc(nullptr);
}

}  // namespace
