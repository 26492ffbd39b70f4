/*
 * Checks the editor that editor() returns: by default it drops what is written and answers with
 * empty values, and a scoped fake stands in for it until its block ends.
 */
#include <gtest/gtest.h>

#include "fake_editor.h"

using namespace tevral;

TEST(EditorSeam, SilentEditorAnswersNothingWithoutWindow) {
  Editor& e = editor();
  e.setText("edtRootKey", "60");
  EXPECT_EQ(e.text("edtRootKey"), "");
  EXPECT_FALSE(e.value("btnLoopOnOff"));
  Question q;
  q.kind = Question::Kind::YesNo;
  q.text = "Save?";
  EXPECT_EQ(e.ask(q), Answer::Cancel);
}

TEST(EditorSeam, ScopedFakeIsInstalledAndRemoved) {
  {
    test::ScopedFakeEditor fake;
    // Queued first, because ask takes its answer from this list.
    fake.answers.push_back(Answer::Yes);
    editor().setText("edtRootKey", "61");
    editor().StatusZeile("Loading");
    EXPECT_EQ(fake.text("edtRootKey"), "61");
    EXPECT_EQ(editor().ask({}), Answer::Yes);
    EXPECT_EQ(fake.lastStatus(), "Loading");
  }
  EXPECT_EQ(editor().text("edtRootKey"), "");
}
