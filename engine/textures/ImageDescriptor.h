#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An image descriptor: an XML resource with one "Image" element naming the image file
// to load in its place, its tile size and whether it is drawn interpolated.
struct ImageDescriptor {
    std::string file;
    float width = 0;
    float height = 0;
    bool needsInterpolation = true;
};

// False when the data is not well-formed XML or holds no "Image" element.
bool imageDescriptorParse(const uint8_t* data, size_t length, ImageDescriptor* descriptor);
