/*
 * Packs and unpacks whole buffers as raw DEFLATE. Compress works in one call on an output buffer
 * sized in advance, while Decompress grows its output chunk by chunk because the final size is
 * unknown.
 */
#include "snapshot/CompressUtils.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace KIROCore {

Bytes CompressUtils::Compress(const Bytes& aData) {
  z_stream zs{};
  // Half the 32-bit range leaves room for the output bound, which must fit zlib's 32-bit avail_out
  // too.
  if (aData.size() > UINT32_MAX / 2) throw std::runtime_error("CompressUtils: input too large");
  // The negative window bits select raw DEFLATE; Decompress must use the same -15.
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("CompressUtils: deflate could not start");
  Bytes out(deflateBound(&zs, aData.size()) + 16);
  zs.next_in = const_cast<Bytef*>(aData.data());
  zs.avail_in = static_cast<uInt>(aData.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("CompressUtils: deflate failed");
  return out;
}

std::optional<Bytes> CompressUtils::Decompress(const Bytes& aData, size_t aMaxSize) {
  z_stream zs{};
  if (aData.size() > UINT32_MAX) return std::nullopt;
  if (inflateInit2(&zs, -15) != Z_OK) return std::nullopt;
  zs.next_in = const_cast<Bytef*>(aData.data());
  zs.avail_in = static_cast<uInt>(aData.size());
  Bytes out;
  uint8_t chunk[32768];
  int rc;
  do {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    // Tested after each chunk, so the buffer passes the limit by at most 32768 bytes before giving
    // up; exactly aMaxSize is accepted.
    if (out.size() > aMaxSize) {
      rc = Z_DATA_ERROR;
      break;
    }
    // A full chunk is no proof of truncation, since inflate may still hold output; the loop then
    // runs again.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      rc = Z_BUF_ERROR;  // input ended before the stream did
      break;
    }
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace KIROCore
