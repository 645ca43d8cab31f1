// Fold print: pouring the text into the two pages and printing the sheets.
#include "print/fold_print.h"

#include <algorithm>

#include "text/text_bytes.h"

namespace xj {

using namespace text;

namespace {

constexpr int kTabWidth = 8;

}  // namespace

bool FoldPrint::Run(uint16_t foldWidth) {
  bool completed = false;
  if (!pipeline_.WaitForPrinter()) {
    pipeline_.ShowPrinting();
    leftPage_.fill(kSpace);
    rightPage_.fill(kSpace);
    width_ = std::clamp<int>(foldWidth, 1, kMaxFoldWidth);
    pipeline_.ResetCopyReader();
    currentPage_ = Page::kLeft;
    foldLine_ = 0;
    foldColumn_ = 0;
    sourceColumn_ = 0;
    pipeline_.TakeByte(0);
    lastColumnNext_ = false;
    secondBytePending_ = false;
    sheetReady_ = false;
    for (;;) {
      TextByte next = pipeline_.NextTextByte();
      if (next.kind == TextByteKind::kReadFailed) {
        pipeline_.StopUnreadableCopy();  // ends the copy as Ctrl-C does
        break;
      }
      // The end of the text counts as the end-of-file byte.
      if (!TakeTextByte(next.kind == TextByteKind::kEnd ? kEndMark : next.byte)) break;
    }
    // A stop at the driver's wait on the last sheet's last lines has met no stop test since.
    completed = !pipeline_.stopped();
  }
  pipeline_.set_recordNumber(0);
  return completed;
}

bool FoldPrint::TakeTextByte(uint8_t b) {
  const uint8_t previous = pipeline_.previousByte();
  // A control prefix and the code after it are removed; a CR right after a CR is dropped.
  if (b == kControlPrefix) {
    pipeline_.TakeByte(kControlPrefix);
    return true;
  }
  if (previous == kControlPrefix) {
    pipeline_.TakeByte(0);
    return true;
  }
  if (b == kCarriageReturn) {
    if (previous == kCarriageReturn) {
      pipeline_.TakeByte(0);
      return true;
    }
    sourceColumn_ = 0;
  }
  pipeline_.TakeByte(b);
  if (b == kNul) b = kSpace;
  if (b == kTab) {
    const int spaces = kTabWidth - sourceColumn_ % kTabWidth;
    for (int n = 0; n < spaces && !pipeline_.stopped(); ++n) FoldPut(kSpace);
    return !pipeline_.stopped();
  }
  if (pipeline_.PollStopKey()) return false;
  if (b == kEndMark) {
    // The text has ended: the sheet is filled out with spaces and printed.
    flushRequest_ = true;
    FoldPut(b);
    flushRequest_ = false;
    return false;
  }
  if (secondBytePending_) {
    secondBytePending_ = false;
  } else if (StartsPrintModulePair(b)) {
    secondBytePending_ = true;
    // A character never starts in the last column: a space fills it.
    if (lastColumnNext_) FoldPut(kSpace);
  }
  FoldPut(b);
  return !pipeline_.stopped();
}

void FoldPrint::FoldPut(uint8_t b) {
  PlaceChar(b);
  if (sheetReady_) PrintSheet();
}

void FoldPrint::PlaceChar(uint8_t b) {
  if (flushRequest_) {
    FillLine();
    for (int line = foldLine_ + 1; line < kPageLines; ++line) {
      std::fill_n(LineOf(currentPage_, line), width_, kSpace);
    }
    if (currentPage_ == Page::kLeft) {
      std::fill_n(LineOf(Page::kRight, 0), kPageLines * width_, kSpace);
    }
    sheetReady_ = true;
    return;
  }
  switch (b) {
    case kCarriageReturn:
      FillLine();
      NextLine();
      foldColumn_ = 0;
      lastColumnNext_ = false;
      break;
    case kLineFeed:
      break;
    default:
      LineOf(currentPage_, foldLine_)[foldColumn_++] = b;
      lastColumnNext_ = foldColumn_ + 1 == width_;
      if (foldColumn_ == width_) {
        // The character that completes a line does not count for the tab stops.
        NextLine();
        foldColumn_ = 0;
      } else {
        ++sourceColumn_;
      }
      break;
  }
}

void FoldPrint::FillLine() {
  std::fill(LineOf(currentPage_, foldLine_) + foldColumn_, LineOf(currentPage_, foldLine_) + width_,
            kSpace);
}

void FoldPrint::NextLine() {
  if (++foldLine_ < kPageLines) return;
  if (currentPage_ == Page::kLeft) {
    currentPage_ = Page::kRight;
    foldLine_ = 0;
  } else {
    sheetReady_ = true;
  }
}

void FoldPrint::PrintSheet() {
  bool stopped = false;
  for (int line = 0; line < kPageLines && !stopped; ++line) {
    for (int i = 0; i < width_; ++i) pipeline_.PutLineByte(LineOf(Page::kLeft, line)[i]);
    for (int i = 0; i < kGutter; ++i) pipeline_.PutLineByte(kSpace);
    for (int i = 0; i < width_; ++i) pipeline_.PutLineByte(LineOf(Page::kRight, line)[i]);
    pipeline_.PutLineByte(kCarriageReturn);
    pipeline_.PutLineByte(kLineFeed);
    stopped = pipeline_.PollStopKey();
  }
  if (!stopped) {
    for (int i = 0; i < kSheetGap; ++i) {
      pipeline_.PutLineByte(kLineFeed);
      pipeline_.PutLineByte(kCarriageReturn);
    }
  }
  currentPage_ = Page::kLeft;
  foldLine_ = 0;
  foldColumn_ = 0;
  sourceColumn_ = 0;
  sheetReady_ = false;
}

uint8_t* FoldPrint::LineOf(Page page, int line) {
  std::array<uint8_t, kPageLines* kMaxFoldWidth>& cells =
      page == Page::kLeft ? leftPage_ : rightPage_;
  return cells.data() + line * width_;
}

}  // namespace xj
