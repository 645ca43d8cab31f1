// The attribute line composer of the printer driver: collects one line of text with its print
// attributes (re-strike, underline, strike-through, subscript, superscript) in three aligned line
// buffers and prints it at its carriage return in passes, with the sub-line step between the upper,
// main and lower lines.
#ifndef XJ_PRINTER_LINE_COMPOSER_H_
#define XJ_PRINTER_LINE_COMPOSER_H_

#include <array>
#include <cstdint>

#include "platform/printer_port.h"
#include "protocol/printer_protocol.h"

namespace xj {

/// A set of print attributes, one bit each; the bits above 0x20 are never set.
using AttributeWord = uint16_t;

/// The bits of an `AttributeWord`, each switched on and off by its own control code.
namespace attribute {
constexpr AttributeWord kHeadingRestrike = 0x01;  ///< Code 1: two re-strike passes.
constexpr AttributeWord kRestrike = 0x02;         ///< Code 2: one re-strike pass.
constexpr AttributeWord kUnderline = 0x04;        ///< Code 3: underscores under the characters.
constexpr AttributeWord kStrikeThrough = 0x08;    ///< Code 4: hyphens over the characters.
constexpr AttributeWord kSubscript = 0x10;        ///< Code 5: characters go to the lower line.
constexpr AttributeWord kSuperscript = 0x20;      ///< Code 6: characters go to the upper line.
}  // namespace attribute

/// Composes lines and prints them through a printer port; all of its state starts at 0.
///
/// A printer command (ESC and the bytes of its command: 'I' and a mode letter, or one other
/// byte) prints nothing and moves nothing on paper: it takes no print position. It is kept at its
/// place among the characters and sent there in every pass over the line, so that each pass
/// prints its part of the line in the modes of the text; a pass after the first starts in the
/// mode the line started in.
class LineComposer {
 public:
  /// Number of bytes a line buffer holds: print positions and the bytes of printer commands.
  static constexpr int kLineLength = 256;

  /// Prints through `port`, which must outlive the composer.
  explicit LineComposer(PrinterPort& port);
  LineComposer(const LineComposer&) = delete;
  LineComposer& operator=(const LineComposer&) = delete;

  /// Takes one byte: a control code after the prefix, a carriage return (prints the line), the
  /// prefix, a byte of a printer command, or a character placed at the next position.
  void ComposeByte(uint8_t b);

  /// Whether `b`, composed next, is a byte of a printer command, which takes no position.
  bool IsPrinterCommandByte(uint8_t b) const {
    return commandBytes_ > 0 || (b == kPrinterEscape && !controlPending_);
  }

  /// Starts a document: forgets the line and the attributes that occurred in it; the attributes in
  /// force and a pending prefix stay.
  void ResetDocumentLine();

  /// Starts a block: forgets the characters composed so far; the attributes stay.
  void ResetBlockLine();

  /// Starts a print job: forgets the line, and takes the printer to be in its first mode; the
  /// attributes in force stay.
  void StartJob();

  /// Prints the composed line, then starts an empty one with the attributes in force.
  void FlushLine();

  /// Flips one attribute bit in force and records the bit as occurring in the line.
  void ToggleAttribute(AttributeWord bit);

  /// The attributes in force for the next character.
  AttributeWord attributeWord() const { return attributeWord_; }
  /// The attributes that occur in the current line; they choose the passes.
  AttributeWord lineAttributes() const { return lineAttributes_; }
  /// Whether the next byte composed is taken as a control code.
  bool controlPending() const { return controlPending_; }
  /// Number of positions composed in the current line.
  uint16_t linePosition() const { return linePosition_; }
  /// The letter of the printer mode the last mode command composed selects.
  uint8_t printerMode() const { return mode_; }
  /// The letter of the printer mode the printed lines left the printer in.
  uint8_t printedMode() const { return lineStartMode_; }

 private:
  /// The attribute word of a byte of a printer command in the line buffers.
  static constexpr AttributeWord kCommandSlot = 0x8000;

  /// One line buffer with the attribute word of each position (0 at filler spaces,
  /// `kCommandSlot` at the bytes of printer commands).
  struct LineBuffer {
    std::array<uint8_t, kLineLength> text{};
    std::array<AttributeWord, kLineLength> attributes{};
  };
  /// Which line buffers hold a character (not only filler spaces).
  struct UsedLines {
    bool upper = false;
    bool main = false;
    bool lower = false;
  };
  /// What a control code does: a composer operation and its argument.
  struct Action {
    void (LineComposer::*run)(AttributeWord bit);
    AttributeWord bit;
  };
  /// The actions of the control codes 1 to 14, indexed by code - 1.
  using ActionTable = std::array<Action, 14>;
  static const ActionTable kActionTable;

  /// The action of the codes that do nothing.
  void NoAction(AttributeWord bit);
  /// Puts b at the next position of the line buffers the attributes in force choose.
  void Place(uint8_t b);
  /// Puts a byte of a printer command into every line buffer, at no position.
  void PlaceCommandByte(uint8_t b);
  /// Prints the composed part of a line longer than the buffers and feeds the paper one line.
  void PrintEarly();
  /// Sends one line buffer and its overprint passes over the composed positions.
  void PrintLinePasses(const LineBuffer& line);
  /// Sends one pass over a line buffer: the printer commands as they are and, at each position,
  /// what `shown` makes of the character and its attribute word.
  template <typename Shown>
  void SendPass(const LineBuffer& line, Shown shown);
  /// Sends a carriage return and the sub-line step.
  void SendSubLineStep();
  /// Empties the line: no position composed, no buffer used, every attribute word 0.
  void ClearLine();
  void Send(uint8_t b) const;

  PrinterPort& port_;
  AttributeWord attributeWord_ = 0;
  AttributeWord lineAttributes_ = 0;
  bool controlPending_ = false;
  uint16_t linePosition_ = 0;
  /// Bytes of the line buffers in use: the positions and the bytes of printer commands.
  uint16_t lineSlots_ = 0;
  /// Bytes of the printer command being composed (0: none).
  uint8_t commandBytes_ = 0;
  /// The mode letter in force after the composed bytes, and when the line started; the printer's
  /// first mode when the program starts.
  uint8_t mode_ = kStartModeLetter;
  uint8_t lineStartMode_ = kStartModeLetter;
  /// Passes sent for the line being printed.
  int passesSent_ = 0;
  UsedLines usedLines_;
  LineBuffer upperLine_;
  LineBuffer mainLine_;
  LineBuffer lowerLine_;
};

}  // namespace xj

#endif  // XJ_PRINTER_LINE_COMPOSER_H_
