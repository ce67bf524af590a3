#pragma once
// The six picture effects as plain functions over a pixel grid: a QImage in Format_RGB32
// (blue, green, red, reserved per pixel). Only the colour bytes change. Every function works
// in place, row by row, on one thread.
#include <QImage>

namespace quillon::effects {

enum class Kind { Brightness = 0, Blur = 1, Mosaic = 2, Grayscale = 3, Negative = 4, Emboss = 5 };

// v + level, clamped to 0..255.
void brightness(QImage& grid, int level);
// Each pixel the mean of itself and its neighbours inside the picture (9, 6 or 4 cells),
// halves to even.
void blur(QImage& grid);
// Blocks of n x n from the top-left corner take their mean colour (halves to even); the last
// block of a row or column keeps only its cells inside the picture. n <= 0 changes nothing.
void mosaic(QImage& grid, int n);
// (R + G + B) / 3, rounded.
void grayscale(QImage& grid);
// 255 - v.
void negative(QImage& grid);
// Relief lit from the top left: 128 plus the differences to the left, upper and upper-left
// neighbours' grey, clamped.
void emboss(QImage& grid);

// One effect by kind with its parameter (level or block size; ignored by the others).
void apply(QImage& grid, Kind kind, int parameter);

// The effect kind named in English ("brightness", "blur", "mosaic", "grayscale", "negative",
// "emboss"); false for another word.
bool kindFromName(const QString& name, Kind* kind);

} // namespace quillon::effects
