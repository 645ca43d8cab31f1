// The bytes of the program's text and what they mean: the line ends, the end mark, the control
// prefix, and which bytes start a two-byte character. Each rule has one name, here; where a part of
// the program reads the bytes by a rule of its own, the rule says where and why.
#ifndef XJ_TEXT_TEXT_BYTES_H_
#define XJ_TEXT_TEXT_BYTES_H_

#include <cstdint>

namespace xj::text {

/// An indent at the start of a line, a justification filler inside one; printed as a blank.
constexpr uint8_t kNul = 0x00;
/// A tab: the printer and page print expand it to the next stop of 8.
constexpr uint8_t kTab = 0x09;
/// The second byte of a line end.
constexpr uint8_t kLineFeed = 0x0A;
/// A line end is CR LF (hard) or CR CR LF (soft, inside a paragraph).
constexpr uint8_t kCarriageReturn = 0x0D;
/// Ends a master or data file, and pads a copy file's last block.
constexpr uint8_t kEndMark = 0x1A;
/// A blank.
constexpr uint8_t kSpace = 0x20;
/// Opens and closes a variable's name in the body of a master file.
constexpr uint8_t kCaret = '^';
/// Starts a print-control pair: the byte after it is a control code, not a character.
constexpr uint8_t kControlPrefix = 0xFF;

/// The text rule of master, data and copy files, of the variables and of the screen: a byte with
/// its high bit set starts a two-byte character, and takes the byte after it along, whatever it is.
/// A `char` of text is passed as it is and read as its byte.
constexpr bool StartsPair(uint8_t b) { return b >= 0x80; }

/// The full-width blank, the symbol code 0x8140 (GB2312's 0xA1A1): a blank two bytes wide. The
/// master pass leaves it out of a line's width where it ends the line, as it does a space, and the
/// line-break search keeps it on the line at a cut.
constexpr uint16_t kFullWidthBlank = 0x8140;
/// The full-width blank's first byte.
constexpr uint8_t kFullWidthBlankLead = kFullWidthBlank >> 8;
/// The full-width blank's second byte.
constexpr uint8_t kFullWidthBlankTrail = kFullWidthBlank & 0xFF;
/// Whether the pair of bytes `first`, `second` is the full-width blank.
constexpr bool IsFullWidthBlank(uint8_t first, uint8_t second) {
  return first == kFullWidthBlankLead && second == kFullWidthBlankTrail;
}

/// A byte of a GB2312 character, first or second (rows 1 to 94). Page print counts these to tell
/// first bytes from second ones, because the second byte of a GB2312 pair is in this range too.
constexpr bool IsGb2312Byte(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

/// The first byte of a pair that is no GB2312 character, whose second byte may lie below 0xA1:
/// the full-width symbol codes 0x8140 to 0x829D among them. Page print keeps such a pair whole
/// by this rule, since its toggle of GB2312 bytes does not see it.
constexpr bool StartsSymbolPair(uint8_t b) { return b >= 0x81 && b <= 0xA0; }

/// The first byte of a character in the print module's screen-text records, and in a copy as
/// fold print cuts it into columns: 0x81 to 0xFA. The records end with 0xFF and mark their parts
/// with bytes above 0xFA, which are never characters; fold print reads those bytes the same way.
constexpr bool StartsPrintModulePair(uint8_t b) { return b >= 0x81 && b <= 0xFA; }

/// The first byte of a character on the printer: 0x81 to 0xFE. The printer never gets 0xFF (the
/// driver takes the control pairs), and takes 0x80 as a byte of its own.
constexpr bool StartsPrintedPair(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

/// Longest variable name a master file's declarations and references keep.
constexpr int kMaxNameBytes = 40;
/// Longest value a variable holds, from a data field, a typed answer or a constant.
constexpr int kMaxValueBytes = 100;

}  // namespace xj::text

#endif  // XJ_TEXT_TEXT_BYTES_H_
