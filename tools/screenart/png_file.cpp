// png_file.cpp — a raster written as a PNG file through raylib's image writer (no
// window needed).
#include <vector>  // std::vector: the 8-bit pixels

#include "art.h"
#include "raylib.h"  // Image, ExportImage

bool WritePng(const Raster& r, const char* path, int opaque)
{
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> bytes((size_t)r.width * (size_t)r.height * (size_t)channels);
    RasterToBytes(r, bytes.data(), channels);
    Image image = {};
    image.data = bytes.data();
    image.width = r.width;
    image.height = r.height;
    image.mipmaps = 1;
    image.format = opaque ? PIXELFORMAT_UNCOMPRESSED_R8G8B8 : PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return ExportImage(image, path);
}
