// Random bytes and cut-off streams through the whole emulator (the fuzz target's path): nothing
// crashes, every run gives at least one page, and a fault is only ever named inside the bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pdf/cjk_font.h"
#include "pdf/page_renderer.h"
#include "pdf/stream_exercise.h"
#include "pdf/testing/test_streams.h"
#include "platform/gb2312.h"

namespace xj {
namespace {

using namespace std::string_literals;

/// A random piece of a stream: mostly what the printer understands (commands, carriage moves,
/// characters and pairs with odd bytes among them), now and then any byte at all.
std::string RandomPiece(std::mt19937& random) {
  auto any = [&](int low, int high) {
    return static_cast<char>(low + random() % (high - low + 1));
  };
  switch (random() % 12) {
    case 0:
      return std::string("\x1bI") + (random() % 50 == 0 ? any(0, 0xFF) : any('A', 'P'));
    case 1:
      return std::string("\x1b%5\0\n", 5);
    case 2:
      return std::string(1, "\r\n\f\b\t"[random() % 5]);
    case 3:
      return std::string{any(0x80, 0xFF), any(0x00, 0xFF)};
    case 4:
      return "_-"s.substr(random() % 2, 1);
    case 5:
      return std::string(1, any(0x00, 0xFF));
    case 6:
      return std::string(random() % 300, '\n');
    default:
      return std::string(1, any(0x20, 0x7E));
  }
}

class StreamRobustnessTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gb_.ok());
    std::string error;
    const std::string family = FindCjkFontFamily("", &error);
    ASSERT_FALSE(family.empty()) << error;
    renderer_ = std::make_unique<PageRenderer>(gb_, family);
  }

  ExerciseResult Exercise(const std::string& bytes, const Paper& paper = {}) {
    return ExerciseStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), paper,
                          renderer_.get());
  }

  Gb2312 gb_;
  std::unique_ptr<PageRenderer> renderer_;
};

TEST_F(StreamRobustnessTest, RandomBytesNeverCrashTheEmulator) {
  const Paper kPapers[] = {{}, {1, 1}, {3, 7}, {66, FoldPaperColumns('D')}};
  std::mt19937 random(20261223);
  for (int run = 0; run < 400; ++run) {
    std::string bytes;
    for (int pieces = random() % 1500; pieces > 0; --pieces) bytes += RandomPiece(random);
    const Paper& paper = kPapers[run % std::size(kPapers)];
    const ExerciseResult result = Exercise(bytes, paper);
    ASSERT_GE(result.pages, 1) << run;
    ASSERT_NE(result.status.outcome, StreamOutcome::kOutputFailed) << run;
    if (result.status.outcome == StreamOutcome::kBadStream) {
      ASSERT_LE(result.status.offset, bytes.size()) << run;
      ASSERT_FALSE(result.status.message.empty()) << run;
    }
  }
}

TEST_F(StreamRobustnessTest, AStreamCutAnywhereFaultsOnlyAtItsEnd) {
  PrintStream stream;
  stream.AddGeneralPrintCopy(
      "\xFF\x0B\xD6\xD0\xCE\xC4\xFF\x08 plain \xFF\x03under\xFF\x03 \xFF\x04strike\xFF\x04\r\n"
      "x\xFF\x06"
      "2\xFF\x06 y\xFF\x05"
      "3\xFF\x05 \xFF\x01\xA3\xAC\xFF\x01\xFF\x02\x81\x43\xFF\x02\r\n");
  const std::string& whole = stream.bytes();
  ASSERT_EQ(Exercise(whole).status.outcome, StreamOutcome::kOk);
  for (size_t n = 0; n < whole.size(); ++n) {
    const ExerciseResult result = Exercise(whole.substr(0, n));
    ASSERT_GE(result.pages, 1) << n;
    if (result.status.outcome != StreamOutcome::kOk) {
      ASSERT_EQ(result.status.outcome, StreamOutcome::kBadStream) << n;
      ASSERT_EQ(result.status.offset, n) << n << ": " << result.status.message;
    }
  }
}

}  // namespace
}  // namespace xj
