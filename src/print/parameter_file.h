// The print-parameter file: one record of 512 bytes that holds a marker word, the 13 parameter
// texts and values, and the header and footer texts. The menu loads it from the file named at its
// prompt, creating the file when it does not exist, and writes it back when the menu ends.
#ifndef XJ_PRINT_PARAMETER_FILE_H_
#define XJ_PRINT_PARAMETER_FILE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "platform/dos.h"
#include "print/print_parameters.h"
#include "print/screen_lists.h"
#include "print/screen_text.h"

namespace xj {

/// Bytes of a print-parameter file.
constexpr int kParameterFileSize = 512;
/// The word a print-parameter file starts with.
constexpr uint16_t kParameterFileMarker = 1234;
/// Attempts at opening or creating the file named at one menu's prompt.
constexpr uint8_t kOpenAttempts = 5;

/// Where the menu goes after a load.
enum class LoadOutcome {
  kLoaded,    ///< On to the menu with the file's parameters (`stored()`).
  kToMenu,    ///< On to the menu with the parameters as they were, with or without an open file.
  kAskAgain,  ///< Back to the prompt: the file was no print-parameter file.
};

/// The parts of the parameters that a parameter file holds.
struct StoredParameters {
  /// The 13 values.
  std::array<uint16_t, kParameterCount> values{};
  /// The header text and its end byte.
  HeaderFooterText headerText{};
  /// The footer text and its end byte.
  HeaderFooterText footerText{};
};

/// The parameter file's buffer and its open file.
class ParameterFile {
 public:
  /// Shows its messages on `console` from `lists`, where it also keeps the digit texts of a
  /// loaded file, and opens files through `dos`; all three must outlive it.
  ParameterFile(Console& console, Dos& dos, ScreenLists& lists);

  /// Opens the named file (creating it when it does not exist) and loads it: the digit texts
  /// into the lists, the parameters into `stored()`. A file that can be read but not written is
  /// loaded and not kept open. A file that cannot be opened shows its message and waits for a
  /// key.
  LoadOutcome LoadParameterFile(std::string_view name);
  /// Writes `parameters` and the lists' digit texts to the open file and closes it; a failure
  /// shows the I/O message and waits for a key.
  void SaveParameterFile(const PrintParameters& parameters);

  /// The parameters of the file last loaded.
  StoredParameters stored() const;

  /// The 512 bytes as they were last read or written; the marker from program start.
  const std::array<uint8_t, kParameterFileSize>& buffer() const { return buffer_; }

  /// A parameter file is open and is written back when the menu ends.
  bool parameterFileOpen = false;
  /// Its DOS handle.
  uint16_t parameterFileHandle = 0;
  /// Attempts left for opening the file; set when the menu opens, not when the prompt returns.
  uint8_t openAttemptsLeft = kOpenAttempts;

  /// The file last loaded could only be read: the parameters will not be saved in it.
  bool loadedReadOnly() const { return readOnly_; }
  /// Starts the prompt of a new menu: the attempts are counted afresh and no file is loaded.
  void BeginPrompt() {
    openAttemptsLeft = kOpenAttempts;
    readOnly_ = false;
  }

 private:
  void Draw(const uint8_t* list) { DrawScreenText(console_, lists_.attributes(), list); }
  /// Shows that the file cannot be opened and waits for a key; on to the menu without a file.
  LoadOutcome CannotOpen();
  /// Writes the marker into the first word of the buffer.
  void PutMarker();
  /// Copies the buffer's digit texts into the table's records.
  void TakeDigits();
  /// Builds offsets 2 to 193 of the buffer from the parameters and the table's records.
  void FillBuffer(const PrintParameters& parameters);

  Console& console_;
  Dos& dos_;
  ScreenLists& lists_;
  std::array<uint8_t, kParameterFileSize> buffer_{};
  bool readOnly_ = false;
};

}  // namespace xj

#endif  // XJ_PRINT_PARAMETER_FILE_H_
