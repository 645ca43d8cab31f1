// The state of one run of the merge: flags, counters, file handles and names that the dialog,
// the copy loop, the master-file pass and the merge data share. It lives for the whole program.
#ifndef XJ_MERGE_RUN_STATE_H_
#define XJ_MERGE_RUN_STATE_H_

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "platform/dos.h"

namespace xj {

/// Capacity of the prompt buffers that hold file names.
constexpr uint8_t kNameCapacity = 63;

/// The merge application's per-run state.
struct RunState {
  bool exitRequested = false;    ///< F1 was pressed: the program ends after this run.
  uint16_t copyCounter = 1;      ///< Number of the copy being made, shown top right.
  uint16_t copyNumber = 0;       ///< The copy number as entered.
  uint16_t copiesRemaining = 0;  ///< Copies still to make.
  uint8_t copyWayKey = 0;        ///< The copy-way key as typed.
  bool printOnly = false;        ///< Copy way C.
  bool withPrint = false;        ///< Copy way B or C.
  bool printingOn = false;       ///< Finished copies go to the print module.
  bool dataFileUsed = false;     ///< The run has a data file.
  uint16_t masterHandle = 0;     ///< DOS handle of the master file.
  uint16_t dataHandle = 0;       ///< DOS handle of the data file.
  uint16_t copyHandle = 0;       ///< DOS handle of the copy file being written.
  ScreenPos answerPos;           ///< The screen position right after the copy-way prompt.
  PromptBuffer masterName;       ///< The master-file name, zero-terminated for DOS once opened.
  PromptBuffer masterNameCopy;   ///< The master-file name as typed, for default copy names.
  PromptBuffer dataName;         ///< The data-file name.
  PromptBuffer copyName;         ///< The current copy-file name, zero-terminated.
  PromptBuffer numberBuffer;     ///< The copy-number answer.
};

/// The name in a prompt buffer as DOS takes it: the text up to its zero byte or its end.
std::string_view DosName(const PromptBuffer& buffer);

/// True when `name` designates the run's master file or the data file in use, under any path
/// (the same file on the same device).
bool DesignatesRunInput(Dos& dos, const RunState& run, std::string_view name);

}  // namespace xj

#endif  // XJ_MERGE_RUN_STATE_H_
