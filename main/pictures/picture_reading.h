#pragma once
#include <cstdint>
#include <optional>

namespace quillon {

// Qt's image reader refuses to decode a picture above its allocation limit (128 MB by default:
// about 33 megapixels at four bytes a pixel, less than an ordinary phone photo). The program's
// readers raise it to what the machine can hold; a picture beyond that still reads as
// unreadable and takes the path of a damaged file.

// The limit in megabytes for a machine with `availableBytes` of memory free (nullopt: not
// known). Half the free memory, never below Qt's own default, never above what one QImage
// can address.
int pictureAllocationLimitMb(std::optional<std::uint64_t> availableBytes);

// The free memory the system reports (MemAvailable), nullopt when it cannot be read.
std::optional<std::uint64_t> availableMemoryBytes();

// Sets QImageReader's allocation limit from the free memory, once per process; later calls do
// nothing. Every place that decodes a picture file with Qt calls it first.
void allowLargePictures();

} // namespace quillon
