/*
 * Converts between compressed pictures and plain RGBA memory. Decode picks a decoder from the
 * leading bytes and shrinks the result only if it is still larger than asked; EncodeJpeg goes the
 * other way, and FromFrame turns packed frame values into the same Image. Both JPEG paths install
 * jpegErrorExit and call setjmp before any other libjpeg work, because a libjpeg error comes back
 * as a jump that runs no destructors. Heap objects needed across such a jump are therefore held by
 * raw pointers and deleted by hand on each way out.
 */
#include "util/ImageCodec.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <stdexcept>

namespace KIROCore {

namespace {

// libjpeg's default error handler ends the process; this one jumps back to the caller.
struct JpegError {
  // Must stay the first member: jpegErrorExit casts the pointer to this manager back to the whole
  // JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return, so it keeps the message text and leaves by the
// jump.
void jpegErrorExit(j_common_ptr aInfo) {
  JpegError* err = reinterpret_cast<JpegError*>(aInfo->err);
  (*aInfo->err->format_message)(aInfo, err->message);
  std::longjmp(err->jump, 1);
}

// Replaces the default output, which prints to stderr. Warnings about damaged but still decodable
// data pass silently and do not fail the decode.
void jpegQuiet(j_common_ptr) {}

}  // namespace

ImageCodec::Format ImageCodec::Detect(const Bytes& aData) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (aData.size() >= 8 && std::memcmp(aData.data(), png, 8) == 0) return Format::Png;
  if (aData.size() >= 3 && aData[0] == 0xFF && aData[1] == 0xD8 && aData[2] == 0xFF) return Format::Jpeg;
  return Format::Unknown;
}

std::optional<ImageCodec::Image> ImageCodec::Decode(const Bytes& aData, int aMaxSide) {
  std::optional<Image> image;
  switch (Detect(aData)) {
    case Format::Png:
      image = decodePng(aData);
      break;
    case Format::Jpeg:
      image = decodeJpeg(aData, aMaxSide);
      break;
    case Format::Unknown:
      return std::nullopt;
  }
  // A PNG arrives here at full size, a JPEG perhaps already reduced. A 4000x3000 JPEG with a limit
  // of 600 is decoded at 1/4 to 1000x750 and then shrunk to 600x450.
  if (image && aMaxSide > 0 && (image->width > aMaxSide || image->height > aMaxSide))
    image = shrink(*image, aMaxSide);
  return image;
}

std::optional<ImageCodec::Image> ImageCodec::decodePng(const Bytes& aData) {
  png_image png;
  // libpng's simplified API requires a zeroed structure with the version set before the first
  // call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, aData.data(), aData.size())) return std::nullopt;
  // Only the header has been read so far, so an oversized picture is refused before its pixels get
  // memory. The product is taken in 64 bits because two large sides would overflow 32.
  if (png.width == 0 || png.height == 0 || static_cast<int64_t>(png.width) * png.height > MAX_PIXELS) {
    png_image_free(&png);
    return std::nullopt;
  }
  // Setting the format between the two read calls makes libpng convert palette, grey and 16-bit
  // pictures to 8-bit RGBA. PNG_IMAGE_SIZE depends on it, so it must come before the resize.
  png.format = PNG_FORMAT_RGBA;
  Image out;
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  out.rgba.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, top row first. A successful read releases
  // libpng's state itself, so only the failure path frees it.
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return out;
}

std::optional<ImageCodec::Image> ImageCodec::decodeJpeg(const Bytes& aData, int aMaxSide) {
  jpeg_decompress_struct info;
  JpegError err;
  // Comes before jpeg_create_decompress, which can already report an error through this handler.
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.output_message = jpegQuiet;
  // Everything the jump can skip lives outside this frame's automatic objects with destructors.
  Image* volatile result = nullptr;
  // The pointers are volatile because they change after setjmp; otherwise their values would be
  // indeterminate after the jump and the deletes below could not rely on them.
  std::vector<uint8_t>* volatile row = nullptr;
  // Zero on the first pass; an error at any later libjpeg call lands here with 1. Pointers not yet
  // set are null, which delete accepts.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    delete result;
    delete row;
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, aData.data(), static_cast<unsigned long>(aData.size()));
  jpeg_read_header(&info, TRUE);
  if (static_cast<int64_t>(info.image_width) * info.image_height > MAX_PIXELS || info.image_width == 0 ||
      info.image_height == 0) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  // Reduce by the largest power of two (up to 8) that keeps the picture at least aMaxSide wide.
  if (aMaxSide > 0) {
    // For a longer side of 4000 and a limit of 1000, denom goes to 2 (2000 left) and 4 (1000
    // left), then stops because 500 would be too small. It never undershoots, so shrink only has
    // to reduce further.
    const unsigned side = std::max(info.image_width, info.image_height);
    unsigned denom = 1;
    while (denom < 8 && side / (denom * 2) >= static_cast<unsigned>(aMaxSide)) denom *= 2;
    info.scale_num = 1;
    info.scale_denom = denom;
  }
  // libjpeg can turn YCCK into CMYK but neither of them into RGB, so these pictures are read as
  // CMYK and converted by hand below.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  const int channels = info.output_components;
  // The row buffer and the step of the in pointer both depend on this count, so an unexpected one
  // is treated like a decoding error.
  if ((cmyk && channels != 4) || (!cmyk && channels != 3)) longjmp(err.jump, 1);
  result = new Image();
  // The output size is known only after jpeg_start_decompress and already includes the reduction,
  // so it can be smaller than image_width and image_height.
  result->width = static_cast<int>(info.output_width);
  result->height = static_cast<int>(info.output_height);
  result->rgba.resize(static_cast<size_t>(result->width) * result->height * 4);
  row = new std::vector<uint8_t>(static_cast<size_t>(result->width) * channels);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row->data()};
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const unsigned y = info.output_scanline;
    if (jpeg_read_scanlines(&info, rows, 1) != 1) longjmp(err.jump, 1);
    uint8_t* out = result->rgba.data() + static_cast<size_t>(y) * result->width * 4;
    const uint8_t* in = row->data();
    for (int x = 0; x < result->width; x++, out += 4, in += channels) {
      if (cmyk) {
        // Adobe writes CMYK inverted: the values are already 255 - ink.
        out[0] = static_cast<uint8_t>(in[0] * in[3] / 255);
        // Scales the colour by the black channel: 200 with black at 128 gives 25600 / 255 = 100.
        out[1] = static_cast<uint8_t>(in[1] * in[3] / 255);
        out[2] = static_cast<uint8_t>(in[2] * in[3] / 255);
      } else {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
      out[3] = 0xFF;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Created after the last libjpeg call, so no jump can skip its destructor.
  std::optional<Image> image(std::move(*result));
  delete result;
  delete row;
  return image;
}

ImageCodec::Image ImageCodec::shrink(const Image& aImage, int aMaxSide) {
  // The smaller ratio makes both sides fit and keeps the aspect.
  const double scale = std::min(static_cast<double>(aMaxSide) / aImage.width, static_cast<double>(aMaxSide) / aImage.height);
  Image out;
  // At least one pixel remains: 1000x2 with a limit of 100 has scale 0.1, and a height of 0.2
  // would otherwise be cut to 0.
  out.width = std::max(1, static_cast<int>(aImage.width * scale));
  out.height = std::max(1, static_cast<int>(aImage.height * scale));
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  // Box filter: each output pixel averages the source pixels it covers.
  for (int y = 0; y < out.height; y++) {
    // Each range ends where the next begins, so no source row is skipped: 5 rows into 2 give rows
    // 0-1 and 2-4. The columns work the same way.
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * aImage.height / out.height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * aImage.height / out.height));
    for (int x = 0; x < out.width; x++) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * aImage.width / out.width);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * aImage.width / out.width));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; sy++) {
        const uint8_t* p = aImage.rgba.data() + (static_cast<size_t>(sy) * aImage.width + x0) * 4;
        for (int sx = x0; sx < x1; sx++, p += 4)
          for (int c = 0; c < 4; c++) sum[c] += p[c];
      }
      const uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
      uint8_t* o = out.rgba.data() + (static_cast<size_t>(y) * out.width + x) * 4;
      // Adding n / 2 rounds to the nearest value: a sum of 7 over 2 pixels gives 4, not 3.
      for (int c = 0; c < 4; c++) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

Bytes ImageCodec::EncodeJpeg(const Image& aImage, int aQuality) {
  // The row loop below reads width * height * 4 bytes with no further test, so this check is what
  // keeps it inside rgba.
  if (aImage.width <= 0 || aImage.height <= 0 ||
      aImage.rgba.size() != static_cast<size_t>(aImage.width) * aImage.height * 4)
    throw std::runtime_error("ImageCodec: the picture's size does not match its pixels");
  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.output_message = jpegQuiet;
  // libjpeg allocates the output and stores it through &out, so out lives in memory.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t>* volatile row = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(out);
    delete row;
    throw std::runtime_error(std::string("ImageCodec: JPEG encoding failed: ") + err.message);
  }
  jpeg_create_compress(&info);
  // Starting from null and 0, libjpeg allocates the buffer with malloc and may replace it as it
  // grows. The caller owns it, hence std::free on both ways out.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(aImage.width);
  info.image_height = static_cast<JDIMENSION>(aImage.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality comes after, since
  // this call would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(aQuality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  row = new std::vector<uint8_t>(static_cast<size_t>(aImage.width) * 3);
  while (info.next_scanline < info.image_height) {
    const uint8_t* in = aImage.rgba.data() + static_cast<size_t>(info.next_scanline) * aImage.width * 4;
    for (int x = 0; x < aImage.width; x++) std::memcpy(row->data() + 3 * x, in + 4 * x, 3);
    JSAMPROW rows[1] = {row->data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // out and size are final only after jpeg_finish_compress has flushed the last bytes.
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  delete row;
  return bytes;
}

ImageCodec::Image ImageCodec::FromFrame(const uint32_t* aFrame, int aWidth, int aHeight) {
  Image image;
  image.width = aWidth;
  image.height = aHeight;
  image.rgba.resize(static_cast<size_t>(aWidth) * aHeight * 4);
  for (size_t i = 0; i < static_cast<size_t>(aWidth) * aHeight; i++) {
    // The lowest byte of a frame value is ignored: 0x30201000 gives red 0x10, green 0x20 and blue
    // 0x30.
    image.rgba[4 * i] = static_cast<uint8_t>(aFrame[i] >> 8);
    image.rgba[4 * i + 1] = static_cast<uint8_t>(aFrame[i] >> 16);
    image.rgba[4 * i + 2] = static_cast<uint8_t>(aFrame[i] >> 24);
    image.rgba[4 * i + 3] = 0xFF;
  }
  return image;
}

}  // namespace KIROCore
