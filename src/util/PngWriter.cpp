/*
 * Builds a PNG in memory with libpng and hands the finished bytes to SaveUtils. WriteFrame unpacks
 * frame values to RGB and calls Write, which calls Encode, so the file is not touched until
 * encoding has succeeded. libpng reports errors by jumping back to the setjmp in Encode.
 */
#include "util/PngWriter.h"

#include <png.h>

#include <cstdio>

#include "util/SaveUtils.h"

namespace KIROCore {

namespace {
// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void appendData(png_structp aPng, png_bytep aData, png_size_t aLength) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(aPng));
  out->insert(out->end(), aData, aData + aLength);
}
// The bytes are already in the vector, so there is nothing to flush.
void flushNothing(png_structp) {}
}  // namespace

std::optional<Bytes> PngWriter::Encode(int aWidth, int aHeight, int aChannels, const uint8_t* aPixels) {
  if (aWidth <= 0 || aHeight <= 0 || (aChannels != 3 && aChannels != 4) || !aPixels) return std::nullopt;
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Accepts null for either structure, so one call covers both failed allocations.
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  // Must precede the first call that can fail: any later libpng error resumes here, and the partly
  // filled out is discarded.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &out, appendData, flushNothing);
  png_set_IHDR(png, info, aWidth, aHeight, 8, aChannels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Without interlacing one pass over the rows is enough. The const_cast only satisfies the
  // parameter type.
  for (int y = 0; y < aHeight; y++)
    png_write_row(png, const_cast<png_bytep>(aPixels + static_cast<size_t>(y) * aWidth * aChannels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool PngWriter::Write(const std::string& aPath, int aWidth, int aHeight, int aChannels, const uint8_t* aPixels) {
  auto data = Encode(aWidth, aHeight, aChannels, aPixels);
  return data && SaveUtils::SaveFile(*data, aPath, true);
}

bool PngWriter::WriteFrame(const std::string& aPath, const uint32_t* aFrame, int aWidth, int aHeight) {
  std::vector<uint8_t> rgb(static_cast<size_t>(aWidth) * aHeight * 3);
  for (size_t i = 0; i < static_cast<size_t>(aWidth) * aHeight; i++) {
    rgb[3 * i] = static_cast<uint8_t>(aFrame[i] >> 8);
    rgb[3 * i + 1] = static_cast<uint8_t>(aFrame[i] >> 16);
    rgb[3 * i + 2] = static_cast<uint8_t>(aFrame[i] >> 24);
  }
  return Write(aPath, aWidth, aHeight, 3, rgb.data());
}

}  // namespace KIROCore
