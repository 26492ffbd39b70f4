/*
 * Pins down the registered file types, the values each one declares and the rule that decides
 * whether a name is a .wav name. The registration list is static state, so the first test calls
 * the set-up twice to show that repeating it adds nothing.
 */
#include <gtest/gtest.h>

#include "core/app/file_types.h"

namespace tevral {
namespace {

TEST(FileTypes, SetUpRegistersTheThreeTypesOnceInOrder) {
  FileTypes::_Initialize();
  FileTypes::_Initialize();
  const auto& reg = FileTypes::state().registered;
  ASSERT_EQ(reg.size(), 3u);
  EXPECT_EQ(reg[0], "text/plain");
  EXPECT_EQ(reg[1], "wavefiles");
  EXPECT_EQ(reg[2], "SpecialFolder");
  EXPECT_EQ(std::string(FileTypes::Wavefile()), "wavefiles");
  EXPECT_EQ(reg.size(), 3u);
  // Equal addresses mean that both calls hand back the same object.
  EXPECT_EQ(&FileTypes::Wavefile(), &FileTypes::Wavefile());
}

TEST(FileTypes, ValuesAsDeclared) {
  const FileType& t = FileTypes::Textfile();
  EXPECT_EQ(t.Extensions, ".asc;.ascii;.text;.txt");
  EXPECT_EQ(t.MacCreator, "R*ch");
  EXPECT_EQ(t.MimeType, "");
  EXPECT_EQ(t.UTI, "public.text");
  const FileType& w = FileTypes::Wavefile();
  EXPECT_EQ(w.Extensions, "wav");
  EXPECT_EQ(w.MacType, "WAVE");
  EXPECT_EQ(w.MacCreator, "");
  EXPECT_EQ(w.ConformsTo, "public.audio");
  const FileType& f = FileTypes::SpecialFolder();
  EXPECT_EQ(f.Extensions, "");
  EXPECT_EQ(f.ConformsTo, "");
  EXPECT_EQ(f.UTI, "");
  EXPECT_EQ(f.MacType, "fold");
  EXPECT_EQ(f.MacCreator, "fold");
  EXPECT_TRUE(t.Imported && w.Imported && f.Imported);
}

TEST(FileTypes, WavNameJudgedOnLastFourCharacters) {
  EXPECT_TRUE(FileTypes::IsWavName("a.wav"));
  EXPECT_TRUE(FileTypes::IsWavName("LOOP.WaV"));
  // Four characters are just enough. "wav" is too short, and the last four of "a.wave" and "a.wav
  // " are "wave" and "wav ".
  EXPECT_TRUE(FileTypes::IsWavName(".wav"));
  EXPECT_FALSE(FileTypes::IsWavName("wav"));
  EXPECT_FALSE(FileTypes::IsWavName("a.wave"));
  EXPECT_FALSE(FileTypes::IsWavName("a.wav "));
  EXPECT_FALSE(FileTypes::IsWavName(""));
}

}  // namespace
}  // namespace tevral
