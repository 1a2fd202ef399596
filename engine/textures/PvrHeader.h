#pragma once

#include <cstddef>
#include <cstdint>

// The header of a version 3 PVR container of PVRTC data.
struct PvrHeader {
    uint32_t glFormat = 0;  // one of the four PVRTC formats, or 0
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipMapCount = 0;
    size_t dataOffset = 0;
    size_t dataLength = 0;  // bytes of the first level
};

constexpr uint32_t kGLCompressedRGBPVRTC4 = 35840;
constexpr uint32_t kGLCompressedRGBPVRTC2 = 35841;
constexpr uint32_t kGLCompressedRGBAPVRTC4 = 35842;
constexpr uint32_t kGLCompressedRGBAPVRTC2 = 35843;

bool pvrIsCompressedFormat(uint32_t glFormat);
// Bytes of one level of width × height in a PVRTC format.
size_t pvrLevelSize(uint32_t glFormat, uint32_t width, uint32_t height);

// Reads the header and checks it against the file's length: the metadata and the first
// level must lie inside the file. False for anything that does not.
bool pvrParseHeader(const uint8_t* data, size_t length, PvrHeader* header);
