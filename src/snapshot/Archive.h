#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"
#include "snapshot/StreamUtils.h"
#include "util/base/Bytes.h"

namespace KIROCore {

// One field list serves both directions of a snapshot record. A component names its fields
// once, in record order, in its Serialize(Archive&): an archive over a writer appends each
// field, one over a reader reads each back into place. The encodings are StreamUtils'.
class Archive {
 public:
  explicit Archive(BinaryWriter& aWriter) : _writer(&aWriter) {}
  explicit Archive(BinaryReader& aReader) : _reader(&aReader) {}

  bool IsReading() const { return _reader != nullptr; }

  // An int, bool, int/uint/ushort/bool array or int 2-D array.
  template <class T>
  void Field(T& aValue) {
    if (_reader)
      StreamUtils::Read(*_reader, aValue);
    else
      StreamUtils::Write(*_writer, aValue);
  }
  void Field(std::string& aText) {
    if (_reader)
      aText = StreamUtils::ReadString(*_reader);
    else
      StreamUtils::Write(*_writer, aText);
  }
  // A byte-array record.
  void Field(Bytes& aRecord) {
    if (_reader)
      aRecord = StreamUtils::ReadByteArray(*_reader);
    else
      StreamUtils::Write(*_writer, aRecord);
  }

  // A part with a record of its own (ToBytes/FromBytes), as a byte-array record. When reading,
  // a record that is missing or does not apply fails the whole record with aWhat.
  template <class T>
  void Record(T& aPart, const std::string& aWhat) {
    if (!_reader) return StreamUtils::Write(*_writer, aPart);
    if (!StreamUtils::Read(*_reader, aPart)) throw std::runtime_error(aWhat);
  }

  // The element count of an array of records. When reading, a count other than aCount
  // fails the record with aWhat (the reader would be out of step with it).
  void Count(size_t aCount, const std::string& aWhat) {
    if (!_reader) return _writer->WriteInt(static_cast<int32_t>(aCount));
    if (static_cast<int64_t>(_reader->ReadInt()) != static_cast<int64_t>(aCount)) throw std::runtime_error(aWhat);
  }

  // When reading, fails the record with aWhat unless the values read so far pass.
  void Check(bool aPasses, const char* aWhat) const {
    if (_reader && !aPasses) throw std::runtime_error(aWhat);
  }

 private:
  BinaryWriter* _writer = nullptr;
  BinaryReader* _reader = nullptr;
};

}  // namespace KIROCore
