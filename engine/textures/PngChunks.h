#pragma once

// What a PNG's chunk list claims, checked against the bytes at hand before libpng reads
// it. A chunk may claim up to 2 GB; libpng buffers a text chunk whole before it finds
// the data missing, so a file of a hundred bytes could cost gigabytes and a minute.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

// True when every chunk from the signature to IEND (or to the end of the data) lies
// inside the data. Nothing is decoded.
bool pngChunksFitInData(const uint8_t* data, size_t length);

// The width and height from the IHDR chunk alone (checksum included), without reading
// any other chunk; nothing when the data does not start with a sound PNG header.
std::optional<std::pair<uint32_t, uint32_t>> pngHeaderSize(const uint8_t* data, size_t length);

// Has a reader skip the chunks no decoder of ours uses (texts, profiles, palettes
// suggestions, times, Exif and unknown chunks) unread, and never allocate more for a
// chunk than `length`, the size of the data it reads.
void pngSkipUnneededChunks(png_structp png, size_t length);
