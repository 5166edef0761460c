// Writing 32-bit pixel words (0xAABBGGRR) as an 8-bit RGB or RGBA PNG. The
// picture is encoded in memory, then written through a hidden temporary and
// renamed into place only when complete, so a failure or a kill never leaves
// a half-written file under the real name.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/system/system.h"

namespace {

void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void flushNothing(png_structp) {}

struct PngJob {
    std::vector<uint8_t>* out;
    const uint32_t* pixels;
    int width, height, stride;
    bool alpha;
    uint8_t* row;  // malloc'd by encode, freed on every path
};

// Plain C state only: libpng reports errors with longjmp.
bool encode(PngJob* job) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    job->row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::free(job->row);
        job->row = nullptr;
        return false;
    }
    png_set_write_fn(png, job->out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(job->width), png_uint_32(job->height), 8,
                 job->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);

    const int channels = job->alpha ? 4 : 3;
    job->row = static_cast<uint8_t*>(std::malloc(size_t(job->width) * channels));
    if (!job->row) png_error(png, "out of memory");
    for (int y = 0; y < job->height; ++y) {
        const uint32_t* src = job->pixels + size_t(y) * job->stride;
        uint8_t* out = job->row;
        for (int x = 0; x < job->width; ++x) {
            const uint32_t p = src[x];
            *out++ = uint8_t(p);
            *out++ = uint8_t(p >> 8);
            *out++ = uint8_t(p >> 16);
            if (job->alpha) *out++ = uint8_t(p >> 24);
        }
        png_write_row(png, job->row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::free(job->row);
    job->row = nullptr;
    return true;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              int alpha, std::string* err) {
    if (path.empty() || !pixels || width <= 0 || height <= 0 || stride < width) {
        if (err) *err = "no picture to write";
        return false;
    }
    std::vector<uint8_t> bytes;
    PngJob job{&bytes, pixels, width, height, stride, alpha != 0, nullptr};
    if (!encode(&job)) {
        if (err) *err = "the picture could not be encoded";
        return false;
    }
    return writeFileAtomic(path, bytes.data(), bytes.size(), err);
}
