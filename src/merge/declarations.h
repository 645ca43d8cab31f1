// Declaration lines of the master file ("@1", "@2", "@3" at the start of a line): kind 1 takes
// its values from the data file's fields, kind 2 asks the user for every copy, kind 3 carries a
// constant.
#ifndef XJ_MERGE_DECLARATIONS_H_
#define XJ_MERGE_DECLARATIONS_H_

#include <cstdint>
#include <string_view>

#include "merge/data_reader.h"
#include "merge/merge_messages.h"
#include "merge/run_files.h"
#include "merge/variable_table.h"
#include "text/variable_kind.h"

namespace xj {

using text::VariableKind;

/// What the master-file pass does after a declaration line.
enum class DeclarationResult { kGoOn, kAbandonCopy };

/// Handles declaration lines into the variable table.
class Declarations {
 public:
  /// Reports through `messages`, asks the data file's fields of `reader` and fills `table`; all
  /// must outlive the declarations.
  Declarations(MergeMessages& messages, VariableTable& table, DataReader& reader)
      : messages_(messages), table_(table), reader_(reader) {}

  /// Handles one line of `kind`, given from its '@' through its CR LF. Only a kind-1 line in a
  /// run without data file abandons the copy.
  DeclarationResult HandleDeclarationLine(std::string_view line, VariableKind kind);

 private:
  void Kind1(std::string_view decl);
  void Kind2(std::string_view decl);
  void Kind3(std::string_view decl);
  /// Applies the name rule: message 11 for an empty name or one over 40 bytes (cut). Returns
  /// false for an empty name.
  bool CheckName(std::string_view* name);

  MergeMessages& messages_;
  VariableTable& table_;
  DataReader& reader_;
};

}  // namespace xj

#endif  // XJ_MERGE_DECLARATIONS_H_
