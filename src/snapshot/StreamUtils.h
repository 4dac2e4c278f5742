#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"
#include "util/base/Bytes.h"

namespace KIROCore {

// Anything with a snapshot record: ToBytes() gives it (empty = none), FromBytes applies one.
template <class T>
concept Serializable = requires(T& t, const Bytes& b) {
  { t.ToBytes() } -> std::convertible_to<Bytes>;
  { t.FromBytes(b) } -> std::convertible_to<bool>;
};

// A contiguous array (std::vector, std::array) of exactly the element type T.
template <class C, class T>
concept ArrayOf = requires(C& c) {
  { c.data() };
  { c.size() } -> std::convertible_to<std::size_t>;
} && std::same_as<std::remove_cv_t<typename C::value_type>, T>;

// An array of int arrays (rows).
template <class C>
concept IntArray2D = requires(C& c) {
  { c.size() } -> std::convertible_to<std::size_t>;
} && ArrayOf<std::remove_cv_t<typename C::value_type>, int32_t>;

namespace detail {
// A slot of a serializable array: a shared or owned pointer to T (may be empty), or T itself.
template <class E, class T>
concept PointerSlot = (std::same_as<E, std::shared_ptr<T>> || std::same_as<E, std::unique_ptr<T>>) && Serializable<T>;
template <class E, class T>
concept ValueSlot = std::same_as<E, T> && Serializable<T>;
template <class E, class T>
concept Slot = PointerSlot<E, T> || ValueSlot<E, T>;
}  // namespace detail

// An array of serializable elements of type T, held by pointer (empty slots allowed) or by value.
template <class C, class T>
concept SerializableArray = requires(C& c) {
  { c.size() } -> std::convertible_to<std::size_t>;
  c[0];
} && detail::Slot<std::remove_cv_t<typename C::value_type>, T>;

// An array of such arrays.
template <class C, class T>
concept SerializableArray2D = requires(C& c) {
  { c.size() } -> std::convertible_to<std::size_t>;
  c[0];
} && SerializableArray<std::remove_cv_t<typename C::value_type>, T>;

// The typed values of the snapshot records, written to a BinaryWriter and read back from a
// BinaryReader. Every multi-byte number is little-endian; arrays travel as byte-array
// records (an int count, then the bytes), count 0 standing for a missing array. Read errors
// are thrown as std::runtime_error (std::out_of_range at the end of the data).
class StreamUtils {
 public:
  // ---- byte arrays: int length, then the bytes; an empty array is written as count 0 ----
  static void Write(BinaryWriter& aStream, const Bytes& aData);
  // n <= 0: empty (nothing more is read); otherwise up to n bytes (fewer when the data ends).
  static Bytes ReadByteArray(BinaryReader& aStream);

  // ---- a serializable object: the byte-array record of its ToBytes() ----
  template <Serializable T>
  static void Write(BinaryWriter& aStream, T& aObject) {
    const Bytes record = aObject.ToBytes();
    Write(aStream, record);
  }
  template <Serializable T>
  static bool Read(BinaryReader& aStream, T& aObject) {
    return aObject.FromBytes(ReadByteArray(aStream));
  }

  // ---- int, uint and ushort arrays: a byte-array record of the elements ----
  template <ArrayOf<int32_t> C>
  static void Write(BinaryWriter& aStream, const C& aData) {
    writeElements(aStream, aData.data(), aData.size());
  }
  template <ArrayOf<int32_t> C>
  static void Write(BinaryWriter& aStream, const C* aData) {
    if (!aData) return aStream.WriteInt(0);
    Write(aStream, *aData);
  }
  template <ArrayOf<uint32_t> C>
  static void Write(BinaryWriter& aStream, const C& aData) {
    writeElements(aStream, aData.data(), aData.size());
  }
  template <ArrayOf<uint32_t> C>
  static void Write(BinaryWriter& aStream, const C* aData) {
    if (!aData) return aStream.WriteInt(0);
    Write(aStream, *aData);
  }
  template <ArrayOf<uint16_t> C>
  static void Write(BinaryWriter& aStream, const C& aData) {
    writeElements(aStream, aData.data(), aData.size());
  }
  template <ArrayOf<uint16_t> C>
  static void Write(BinaryWriter& aStream, const C* aData) {
    if (!aData) return aStream.WriteInt(0);
    Write(aStream, *aData);
  }

  // The record is read first: a missing one leaves the target as it is.
  template <ArrayOf<int32_t> C>
  static void Read(BinaryReader& aStream, C* aArray) {
    const Bytes rec = ReadByteArray(aStream);
    if (rec.empty()) return;
    if (!aArray) throw std::runtime_error("KIRO: Read to NULL array - int!");
    readElements(rec, aArray->data(), aArray->size(), "KIRO: wrong size array - int!");
  }
  template <ArrayOf<uint32_t> C>
  static void Read(BinaryReader& aStream, C* aArray) {
    if (!aArray) throw std::runtime_error("KIRO: Read to NULL array - uint!");
    const Bytes rec = ReadByteArray(aStream);
    if (rec.empty()) return;
    readElements(rec, aArray->data(), aArray->size(), "KIRO: wrong size array - uint!");
  }
  template <ArrayOf<uint16_t> C>
  static void Read(BinaryReader& aStream, C* aArray) {
    if (!aArray) throw std::runtime_error("KIRO: Read to NULL array - ushort!");
    const Bytes rec = ReadByteArray(aStream);
    if (rec.empty()) return;
    readElements(rec, aArray->data(), aArray->size(), "KIRO: wrong size array - ushort!");
  }

  // ---- bool arrays: int length, then one byte per element ----
  template <ArrayOf<bool> C>
  static void Write(BinaryWriter& aStream, const C& aData) {
    aStream.WriteInt(checkedCount(aData.size(), 1));
    for (const bool b : aData) aStream.WriteBool(b);
  }
  template <ArrayOf<bool> C>
  static void Write(BinaryWriter& aStream, const C* aData) {
    if (!aData) return aStream.WriteInt(0);
    Write(aStream, *aData);
  }
  template <ArrayOf<bool> C>
  static void Read(BinaryReader& aStream, C* aArray) {
    if (!aArray) throw std::runtime_error("KIRO: Read to NULL array - bool!");
    const int32_t n = aStream.ReadInt();
    if (n == 0 || static_cast<int64_t>(n) != static_cast<int64_t>(aArray->size()))
      throw std::runtime_error("KIRO: wrong size array - bool!");
    const uint8_t* p = aStream.ReadRaw(static_cast<size_t>(n));
    bool* out = aArray->data();
    for (int32_t i = 0; i < n; i++) out[i] = p[i] != 0;
  }

  // Reads into an existing array (std::vector or std::array): same as through a pointer.
  template <class C>
    requires(ArrayOf<C, int32_t> || ArrayOf<C, uint32_t> || ArrayOf<C, uint16_t> || ArrayOf<C, bool>)
  static void Read(BinaryReader& aStream, C& aArray) {
    Read(aStream, &aArray);
  }

  // ---- sbyte arrays: only the length travels ----
  static void Write(BinaryWriter& aStream, const std::vector<int8_t>& aData);
  // A new array of n zeros.
  static std::vector<int8_t> ReadSByteArray(BinaryReader& aStream);

  // ---- strings: UTF-8 byte count as a 7-bit variable-length integer, then the bytes ----
  static void Write(BinaryWriter& aStream, const std::string& aData);
  // A null text cannot be written.
  static void Write(BinaryWriter& aStream, const char* aData);
  static std::string ReadString(BinaryReader& aStream);

  // ---- serializable arrays of element type T: int length, then each element's record ----
  // An empty slot is first filled, in the array, with a new default-constructed T.
  template <class T, SerializableArray<T> C>
  static void Write(BinaryWriter& aStream, C& aData, std::type_identity<T> /*aType*/) {
    aStream.WriteInt(checkedCount(aData.size(), 1));
    for (auto& e : aData) Write(aStream, element<T>(e));
  }
  // False (reader left just after the count) when the count differs from the array's length.
  template <class T, SerializableArray<T> C>
  static bool Read(BinaryReader& aStream, C& aData, std::type_identity<T> /*aType*/) {
    const int32_t n = aStream.ReadInt();
    if (static_cast<int64_t>(n) != static_cast<int64_t>(aData.size())) return false;
    for (auto& e : aData) Read(aStream, element<T>(e));
    return true;
  }

  // ---- int 2-D arrays: int number of rows, then each row as an int array ----
  template <IntArray2D C>
  static void Write(BinaryWriter& aStream, const C& aData) {
    aStream.WriteInt(checkedCount(aData.size(), 1));
    for (const auto& row : aData) Write(aStream, row);
  }
  template <IntArray2D C>
  static void Read(BinaryReader& aStream, C* aArray) {
    if (!aArray) throw std::runtime_error("KIRO: Read to NULL array - int 2D!");
    const int32_t n = aStream.ReadInt();
    if (static_cast<int64_t>(n) != static_cast<int64_t>(aArray->size()))
      throw std::runtime_error("KIRO: wrong size array - int 2D!");
    for (auto& row : *aArray) Read(aStream, &row);
  }
  template <IntArray2D C>
  static void Read(BinaryReader& aStream, C& aArray) {
    Read(aStream, &aArray);
  }

  // ---- serializable 2-D arrays of element type T: int number of rows, then each row ----
  template <class T, SerializableArray2D<T> C>
  static void Write(BinaryWriter& aStream, C& aData, std::type_identity<T> aType) {
    aStream.WriteInt(checkedCount(aData.size(), 1));
    for (auto& row : aData) Write(aStream, row, aType);
  }
  template <class T, SerializableArray2D<T> C>
  static void Read(BinaryReader& aStream, C* aArray, std::type_identity<T> aType) {
    if (!aArray) throw std::runtime_error("KIRO: Read to NULL array - int 2D!");
    const int32_t n = aStream.ReadInt();
    if (static_cast<int64_t>(n) != static_cast<int64_t>(aArray->size()))
      throw std::runtime_error("KIRO: wrong size array - int 2D!");
    for (auto& row : *aArray) Read(aStream, row, aType);  // a row's own result is not used
  }

  // ---- plain values ----
  static void Write(BinaryWriter& aStream, int32_t aObject) { aStream.WriteInt(aObject); }
  static void Write(BinaryWriter& aStream, uint16_t aObject) { aStream.WriteUShort(aObject); }
  static void Write(BinaryWriter& aStream, bool aObject) { aStream.WriteBool(aObject); }
  static void Read(BinaryReader& aStream, int32_t& aObject) { aObject = aStream.ReadInt(); }
  static void Read(BinaryReader& aStream, uint16_t& aObject) { aObject = aStream.ReadUShort(); }
  static void Read(BinaryReader& aStream, bool& aObject) { aObject = aStream.ReadBool(); }

  // ---- closing: a null stream is skipped; an error raised by closing is logged, not passed on ----
  static void Close(std::istream* aStream);
  static void Close(std::ostream* aStream);
  static void Close(BinaryWriter* aStream);
  static void Close(BinaryReader* aStream);

 private:
  static int32_t checkedCount(size_t aCount, size_t aElementSize) {
    if (aCount > static_cast<size_t>(INT32_MAX) / aElementSize) throw std::runtime_error("KIRO: array too large to write!");
    return static_cast<int32_t>(aCount * aElementSize);
  }

  template <class E>
  static void writeElements(BinaryWriter& aStream, const E* aData, size_t aCount) {
    aStream.WriteInt(checkedCount(aCount, sizeof(E)));
    for (size_t i = 0; i < aCount; i++) {
      const auto u = static_cast<std::make_unsigned_t<E>>(aData[i]);
      for (size_t b = 0; b < sizeof(E); b++) aStream.WriteByte(static_cast<uint8_t>(u >> (8 * b)));
    }
  }

  // The record must hold exactly one little-endian value per element of the target.
  template <class E>
  static void readElements(const Bytes& aRecord, E* aTarget, size_t aCount, const char* aWrongSize) {
    if (aRecord.size() / sizeof(E) != aCount || aRecord.size() % sizeof(E) != 0) throw std::runtime_error(aWrongSize);
    const uint8_t* p = aRecord.data();
    for (size_t i = 0; i < aCount; i++, p += sizeof(E)) {
      std::make_unsigned_t<E> u = 0;
      for (size_t b = 0; b < sizeof(E); b++) u |= static_cast<std::make_unsigned_t<E>>(p[b]) << (8 * b);
      aTarget[i] = static_cast<E>(u);
    }
  }

  // The object of a slot, filling an empty pointer slot with a new T.
  template <class T>
  static T& element(T& aSlot) {
    return aSlot;
  }
  template <class T>
  static T& element(std::shared_ptr<T>& aSlot) {
    if (!aSlot) aSlot = std::make_shared<T>();
    return *aSlot;
  }
  template <class T>
  static T& element(std::unique_ptr<T>& aSlot) {
    if (!aSlot) aSlot = std::make_unique<T>();
    return *aSlot;
  }
};

}  // namespace KIROCore
