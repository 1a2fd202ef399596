#pragma once

// Pictures brought onto a drawing from outside: conversion to the platform's images
// and their placement on the paper.

#include "documents/codec/RasterImage.h"

#include <QImage>

namespace lumigra {

// The picture as a Qt image (straight RGBA); null for an empty one.
QImage imageWithRasterImage(const RasterImage& image);

// Where a picture of `width` × `height` lands on a paper: centred, at its own size when it
// fits, otherwise scaled down (keeping its proportions) until it does.
struct PicturePlacement {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};
PicturePlacement placementOnPaper(int width, int height, int paperWidth, int paperHeight);

// A transparent paper-sized image with the picture drawn at its placement.
RasterImage pictureOnPaper(const RasterImage& picture, int paperWidth, int paperHeight);

}  // namespace lumigra
