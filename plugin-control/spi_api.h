/*
 * The picture plug-in interface on Linux.
 *
 * A picture plug-in is a shared object exporting these five functions with C linkage (the
 * platform's ordinary calling convention). GetPluginInfo and GetPicture are required;
 * GetPictureInfo, GetPreview and ConfigurationDlg may be absent.
 *
 * Texts are NUL-terminated UTF-8 (file paths as the file system spells them).
 *
 * Memory: every block a plug-in hands out (the bitmap header, the pixel bits, the text of
 * SpiPictureInfo::hInfo) is allocated with malloc() by the plug-in and becomes the caller's,
 * who releases it with free(). On failure a plug-in hands out nothing (the out pointers are
 * set to NULL).
 *
 * Decoded pictures are device-independent bitmaps: *pHBInfo points to a SpiBitmapInfoHeader
 * followed by the colour table (biClrUsed entries of SpiRgbQuad, or 1 << biBitCount when
 * biClrUsed is 0 and biBitCount <= 8); *pHBm points to the rows, each padded to a multiple
 * of 4 bytes, bottom row first when biHeight > 0 (top row first when it is negative).
 * biBitCount is 1, 4, 8 (paletted), 24 (blue, green, red) or 32 (blue, green, red, unused);
 * biCompression is 0 (uncompressed).
 */
#ifndef QUILLON_SPI_API_H
#define QUILLON_SPI_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the plug-in functions. */
enum {
    SPI_NOT_IMPLEMENTED = -1,
    SPI_SUCCESS = 0,
    SPI_ABORT = 1,          /* cancelled through the progress callback */
    SPI_UNKNOWN_FORMAT = 2, /* not a file of this plug-in */
    SPI_DATA_BROKEN = 3,
    SPI_NO_MEMORY = 4,
    SPI_MEMORY_ERROR = 5,
    SPI_FILE_READ_ERROR = 6,
    SPI_INTERNAL_ERROR = 7
};

/* The low three bits of a flag: where the input is. */
enum { SPI_INPUT_DISK_FILE = 0, SPI_INPUT_MEMORY = 1 };

#pragma pack(push, 1)
typedef struct SpiPictureInfo {
    int32_t left, top;      /* where the picture is placed (0, 0 for most formats) */
    int32_t width, height;  /* pixels */
    uint16_t x_density;     /* pixels per metre, 0 when unknown */
    uint16_t y_density;
    int16_t colorDepth;     /* bits per pixel */
    char* hInfo;            /* malloc'd NUL-terminated text, or NULL */
} SpiPictureInfo;

typedef struct SpiBitmapInfoHeader {
    uint32_t biSize; /* 40 */
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes; /* 1 */
    uint16_t biBitCount;
    uint32_t biCompression; /* 0 */
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} SpiBitmapInfoHeader;

typedef struct SpiRgbQuad {
    uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
} SpiRgbQuad;
#pragma pack(pop)

/* Called now and then while decoding: (done, total, data); a non-zero answer aborts. */
typedef int (*SpiProgressCallback)(int nNum, int nDenom, int32_t lData);

/*
 * infono 0: API version ("00IN" for picture plug-ins); 1: a line about the plug-in;
 * 2, 4, 6, ...: a file pattern ("*.png", or several joined by ";"); 3, 5, 7, ...: the
 * description of the pattern before it. Writes at most buflen bytes including the NUL and
 * returns the length written without the NUL; 0 when infono is beyond the list.
 */
typedef int (*SpiGetPluginInfo)(int infono, char* buf, int buflen);

/* Reads the picture's size. buf is a path (flag 0) or the bytes themselves (flag 1, len
 * bytes); with a path, len is the offset in the file where the picture starts. */
typedef int (*SpiGetPictureInfo)(const char* buf, int32_t len, unsigned int flag,
                                 SpiPictureInfo* lpInfo);

/* Decodes the whole picture (GetPicture) or a small preview of it (GetPreview). */
typedef int (*SpiGetPicture)(const char* buf, int32_t len, unsigned int flag, void** pHBInfo,
                             void** pHBm, SpiProgressCallback lpPrgressCallback, int32_t lData);

/* The plug-in's own settings: fnc 0 about, 1 settings. parent is the host's window id or
 * 0. Returns SPI_SUCCESS, or SPI_NOT_IMPLEMENTED for a function it lacks. */
typedef int (*SpiConfigurationDlg)(uintptr_t parent, int fnc);

#ifdef __cplusplus
}
#endif

#endif
