// Reads a master file the way the merge does, for the converter's checks and its CSV import: its
// lines up to the end mark, its declarations with their names and values, and the variable
// references of its body. Also loads a master given either in the program's form or in UTF-8.
#ifndef XJ_CONVERT_MASTER_SCAN_H_
#define XJ_CONVERT_MASTER_SCAN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gb2312.h"
#include "text/variable_kind.h"

namespace xj {

/// One line of a master file in the program's form, without its line end.
struct MasterLine {
  int64_t number = 0;     ///< From 1.
  std::string_view text;  ///< The line's bytes.
  bool soft = false;      ///< It ends with CR CR LF.
};

/// The lines of a master file as the merge reads them: CR CR LF and CR LF end a line, a byte with
/// its high bit set travels with the next, and the end mark 0x1A where a line would begin ends the
/// file. Text after the last line end is no line. `*end_mark` tells whether the mark was found.
std::vector<MasterLine> SplitMasterLines(std::string_view master, bool* end_mark = nullptr);

/// A name of a declaration line, as the variable table keeps it.
struct DeclaredName {
  std::string name;      ///< Cut to 40 bytes.
  size_t full_size = 0;  ///< Its bytes before the cut.
};

/// What a declaration line declares (the kinds "@1", "@2", "@3").
struct Declaration {
  std::optional<text::VariableKind> kind;  ///< None for a line that is no declaration.
  std::vector<DeclaredName> names;  ///< Kind 1: every name that takes a field; else at most one.
  int empty_names = 0;              ///< Names left empty (the merge shows message 11).
  std::string prompt;               ///< Kind 2: the prompt text between apostrophes.
  bool prompt_unclosed = false;     ///< Kind 2: the prompt text has no closing apostrophe.
  std::string value;                ///< Kind 3: the value after the comma.
  bool missing_comma = false;       ///< Kind 3: no comma after the name (message 2).
};

/// Whether a line is a declaration line, and its kind.
std::optional<text::VariableKind> DeclarationKind(std::string_view line);
/// Reads a declaration line of kind 1, 2 or 3 as the variable table does.
Declaration ReadDeclaration(std::string_view line);

/// The names of the @1 declarations of a master file in the program's form, one for every field
/// a copy takes, in the order the merge takes them.
std::vector<std::string> DataFieldNames(std::string_view master);

/// Whether a text looks like UTF-8 that was never converted to the program's form: it reads as
/// UTF-8 and holds a character outside ASCII (which GB2312 text practically never reads as) or an
/// LF without CR before it.
bool LooksUnconverted(std::string_view bytes);

/// Reads a master file given in the program's form or in UTF-8 (converted to the program's form
/// on the way); false with `*error` when it cannot be read or converted.
bool LoadMaster(const std::string& path, const Gb2312& gb, std::string* master, bool* was_utf8,
                std::string* error);

/// Reads a whole file; false with `*error` when it cannot.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);

}  // namespace xj

#endif  // XJ_CONVERT_MASTER_SCAN_H_
