// Loading and saving the print-parameter file.
#include "print/parameter_file.h"

#include "platform/file_services.h"

namespace xj {
namespace {

/// Bytes of the marker word at the start of the file.
constexpr int kMarkerSize = 2;
/// Where the parts of the parameters lie in the file.
constexpr int kTextsOffset = kMarkerSize;
constexpr int kValuesOffset = 30;
constexpr int kHeaderOffset = 56;
constexpr int kFooterOffset = kHeaderOffset + kHeaderFooterLength + 1;
constexpr int kUsedEnd = kFooterOffset + kHeaderFooterLength + 1;
static_assert(kUsedEnd == 194);

/// The record number of the file's one record.
constexpr uint32_t kRecord = 1;

}  // namespace

ParameterFile::ParameterFile(Console& console, Dos& dos, ScreenLists& lists)
    : console_(console), dos_(dos), lists_(lists) {
  PutMarker();
}

LoadOutcome ParameterFile::LoadParameterFile(std::string_view name) {
  readOnly_ = false;
  for (;;) {
    FileResult opened = OpenFile(dos_, name);
    if (opened.ok) {
      parameterFileHandle = opened.handle;
      parameterFileOpen = true;
      break;
    }
    if (opened.error == dos_error::kFileNotFound) {
      FileResult created = CreateFile(dos_, name, 0);
      if (created.ok) {
        parameterFileHandle = created.handle;
        parameterFileOpen = true;
        PutMarker();
        return LoadOutcome::kToMenu;
      }
    }
    // A file that may be read but not written is loaded all the same; it is not saved.
    if (opened.error == dos_error::kAccessDenied) {
      FileResult readable = OpenFileForReading(dos_, name);
      if (readable.ok) {
        parameterFileHandle = readable.handle;
        readOnly_ = true;
        break;
      }
    }
    if (openAttemptsLeft > 0) --openAttemptsLeft;
    if (openAttemptsLeft == 0) return CannotOpen();
  }
  RecordRead read =
      ReadRecord(dos_, parameterFileHandle, kRecord, kParameterFileSize, buffer_.data());
  if (readOnly_) CloseFile(dos_, parameterFileHandle);
  if (read.outcome == ReadOutcome::kFailed) {
    // A file that opens but cannot be read is treated as one that cannot be opened.
    if (!readOnly_) CloseFile(dos_, parameterFileHandle);
    parameterFileOpen = false;
    readOnly_ = false;
    return CannotOpen();
  }
  // A file too short to hold the marker, an empty one too, is no parameter file, whatever the
  // buffer still holds of a file read before: it is left as it is.
  if (read.count < kMarkerSize || (buffer_[0] | buffer_[1] << 8) != kParameterFileMarker) {
    if (!readOnly_) CloseFile(dos_, parameterFileHandle);
    parameterFileOpen = false;
    readOnly_ = false;
    Draw(lists_.NotParameterFile());
    return LoadOutcome::kAskAgain;
  }
  TakeDigits();
  return LoadOutcome::kLoaded;
}

LoadOutcome ParameterFile::CannotOpen() {
  // The menu screen that follows would clear the message at once: it waits for a key.
  Draw(lists_.CannotOpenParameterFile());
  console_.ReadRawKey(false);
  return LoadOutcome::kToMenu;
}

void ParameterFile::SaveParameterFile(const PrintParameters& parameters) {
  FillBuffer(parameters);
  RecordWrite written =
      WriteRecord(dos_, parameterFileHandle, kRecord, kParameterFileSize, buffer_.data());
  // The file is closed even after a failed write, so that no handle outlives the menu.
  bool closeFailed = CloseFile(dos_, parameterFileHandle);
  parameterFileOpen = false;
  if (!written.ok || closeFailed) {
    Draw(lists_.FileIoError());
    console_.ReadRawKey(false);
  }
}

void ParameterFile::PutMarker() {
  buffer_[0] = kParameterFileMarker & 0xFF;
  buffer_[1] = kParameterFileMarker >> 8;
}

void ParameterFile::TakeDigits() {
  int at = kTextsOffset;
  for (int i = 0; i < kParameterCount; ++i) {
    int width = FieldOf(i).width;
    for (int d = 0; d < width; ++d) {
      // The byte that ends a record would cut the table short and have the bytes after it drawn
      // as records of their own: a damaged file's 0xFF is taken as a space.
      uint8_t b = buffer_[at++];
      lists_.FieldDigits(i)[d] = b == screen_text::kEndOfRecord ? ' ' : b;
    }
  }
}

StoredParameters ParameterFile::stored() const {
  StoredParameters stored;
  int at = kValuesOffset;
  for (int i = 0; i < kParameterCount; ++i, at += 2) {
    stored.values[i] = static_cast<uint16_t>(buffer_[at] | buffer_[at + 1] << 8);
  }
  std::copy_n(&buffer_[kHeaderOffset], stored.headerText.size(), stored.headerText.begin());
  std::copy_n(&buffer_[kFooterOffset], stored.footerText.size(), stored.footerText.begin());
  return stored;
}

void ParameterFile::FillBuffer(const PrintParameters& parameters) {
  int at = kTextsOffset;
  for (int i = 0; i < kParameterCount; ++i) {
    int width = FieldOf(i).width;
    for (int d = 0; d < width; ++d) buffer_[at++] = lists_.FieldDigits(i)[d];
  }
  at = kValuesOffset;
  for (int i = 0; i < kParameterCount; ++i, at += 2) {
    buffer_[at] = static_cast<uint8_t>(parameters.values[i] & 0xFF);
    buffer_[at + 1] = static_cast<uint8_t>(parameters.values[i] >> 8);
  }
  std::copy(parameters.headerText.begin(), parameters.headerText.end(), &buffer_[kHeaderOffset]);
  std::copy(parameters.footerText.begin(), parameters.footerText.end(), &buffer_[kFooterOffset]);
}

}  // namespace xj
