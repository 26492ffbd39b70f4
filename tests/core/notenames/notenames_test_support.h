#pragma once

#include <gtest/gtest.h>

#include "core/notenames/rootkey_name_conv.h"

namespace notenames_test {

// Every test starts as the program does: no table, flag False, C4 = 60.
class NoteNames : public ::testing::Test {
 protected:
  void SetUp() override { RootkeyNameConv::ResetState(); }
  void TearDown() override { RootkeyNameConv::ResetState(); }

  static void UseConvention(bool c4IsSixty) {
    RootkeyNameConv::SetC4isSixtySource([c4IsSixty] { return c4IsSixty; });
  }
  static const RootkeyNameConv::NoteList& table() { return *RootkeyNameConv::state().notelist; }
};

}  // namespace notenames_test
