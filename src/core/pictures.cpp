/*
 * Loads pictures and icons from game files: each loader opens the file, reads through ReadRecord
 * and closes it, giving every step its own location for the error stop.
 */
#include "core/pictures.h"

#include <algorithm>
#include <cstdio>

#include "core/game_file.h"
#include "platform/console/console.h"

namespace {

constexpr int IconRows = 20;
constexpr int IconRowBytes = 38;

constexpr uint32_t OpenPictureAt = 0x0001'0213;
constexpr uint32_t ReadPictureAt = 0x0001'0239;
constexpr uint32_t ClosePictureAt = 0x0001'0248;
constexpr uint32_t OpenIconAt = 0x0001'0281;
constexpr uint32_t ReadIconAt = 0x0001'02B6;
constexpr uint32_t CloseIconAt = 0x0001'02D4;

// One record read whole or the error stop: a short file gives 100.
void ReadRecord(std::FILE* file, std::span<uint8_t> record, uint32_t location) {
  if (std::fread(record.data(), 1, record.size(), file) != record.size()) {
    ErrorStop(ReadPastEnd, location);
  }
}

// release() gives up ownership before fclose, so the File cannot close the same handle again when
// it goes out of scope.
void Close(File file, uint32_t location) {
  if (std::fclose(file.release()) != 0) ErrorStop(ReadPastEnd, location);
}

}  // namespace

void LoadPictureBlock(const std::string& fileName, int size, std::span<uint8_t> buffer) {
  File file = OpenGameFile(fileName, OpenPictureAt);
  // A buffer smaller than the record is never written past.
  const size_t bytes = std::min(static_cast<size_t>(std::max(size, 0)), buffer.size());
  // A negative size becomes 0, and reading 0 bytes passes because fread then returns 0.
  ReadRecord(file.get(), buffer.first(bytes), ReadPictureAt);
  Close(std::move(file), ClosePictureAt);
}

void LoadIcon(const std::string& fileName, IconImage& icon) {
  File file = OpenGameFile(fileName, OpenIconAt);
  for (int j = 0; j < IconRows; ++j) {
    // Row j starts at byte 38 * j, the layout DrawIcon indexes.
    ReadRecord(file.get(),
               std::span(icon).subspan(static_cast<size_t>(IconRowBytes * j), IconRowBytes),
               ReadIconAt);
  }
  Close(std::move(file), CloseIconAt);
}
