/*
 * Exercises a dialog with many control kinds the way a user and program code would, and checks
 * which of the two raises events. Dialog registers a logging handler for each event named in the
 * table, build() creates the controls, and the tests then send clicks and keys or call setters and
 * compare the log. Most expectations come in pairs: a user action adds an entry, the same change
 * made by code adds none. The last group of tests covers looking controls up by name, while their
 * window is open, after it has closed, and with strict name checking switched off.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/control_window.h"
#include "gui/controls/directory.h"
#include "qt_app.h"

using namespace tevral::gui;

namespace {

// A dialog-like window with one control of each of the later kinds, tab
// indices out of creation order, and the layout fields the tables use.
const ControlRow kRows[] = {
    {.name = "GroupBox1", .kind = Kind::GroupBox, .rect = {10, 10, 200, 120}, .tabIndex = 3, .caption = "Mode"},
    {.name = "radA", .kind = Kind::RadioButton, .parent = "GroupBox1", .rect = {20, 30, 80, 20}, .tabIndex = 0, .caption = "A", .value = 1, .events = "Action"},
    {.name = "radB", .kind = Kind::RadioButton, .parent = "GroupBox1", .rect = {20, 55, 80, 20}, .tabIndex = 1, .caption = "B", .events = "Action"},
    {.name = "arrows", .kind = Kind::UpDownArrows, .parent = "GroupBox1", .rect = {120, 30, 13, 23}, .tabIndex = 2, .events = "Up Down", .allowFocus = false},
    {.name = "list", .kind = Kind::Listbox, .rect = {220, 10, 300, 150}, .tabIndex = 1,
     .tooltip = "File list", .tooltipBody = "Lists the files.\rDoubleclick loads one.",
     .events = "Change DoubleClick CellClick KeyDown GotFocus LostFocus CellTextPaint",
     .columns = 3, .headings = "File\tLoop\tSize", .columnWidths = "50%, 25%, 25%"},
    {.name = "edtName", .kind = Kind::TextField, .rect = {10, 140, 100, 22}, .tabIndex = 0, .events = "KeyDown", .align = Align::Right},
    {.name = "btnOK", .kind = Kind::PushButton, .rect = {400, 170, 80, 24}, .tabIndex = 4, .caption = "OK", .events = "Action", .defaultButton = true},
    {.name = "btnCancel", .kind = Kind::PushButton, .rect = {310, 170, 80, 24}, .tabIndex = 2, .caption = "Cancel", .events = "Pressed", .cancelButton = true},
    {.name = "toggleNoFocus", .kind = Kind::BevelButton, .rect = {120, 140, 22, 22}, .tabIndex = 5, .style = ButtonStyle::Toggle, .allowFocus = false},
    {.name = "progress", .kind = Kind::ProgressBar, .rect = {10, 200, 200, 12}, .tabIndex = 6, .maximum = 40, .value = 10},
    {.name = "popMode", .kind = Kind::PopupMenu, .rect = {220, 170, 80, 22}, .tabIndex = 7, .value = 1, .events = "Change", .rows = "Dynamic\nLarge\nShort"},
    {.name = "btnSearch", .kind = Kind::BevelButton, .rect = {150, 140, 44, 22}, .tabIndex = 8, .style = ButtonStyle::Popup, .events = "Action", .iconAlign = Align::Center},
    {.name = "lblLink", .kind = Kind::Label, .rect = {10, 220, 200, 40}, .tabIndex = 9, .caption = "a long text that wraps over two lines",
     .events = "MouseMove MouseEnter MouseExit MouseDown Open", .align = Align::Center, .multiline = true, .textColor = 0xff0000},
    {.name = "sldVert", .kind = Kind::Slider, .rect = {530, 10, 20, 150}, .tabIndex = 10, .minimum = 0, .maximum = 100, .value = 50,
     .events = "ValueChanged", .vertical = true, .pageStep = 25, .lineStep = 5, .liveScroll = false},
    {.name = "edtShow", .kind = Kind::TextField, .rect = {10, 270, 100, 22}, .tabIndex = 11, .caption = "fixed", .readOnly = true, .fontName = "Monospace"},
};

// The application exists before the first widget of a test, whatever runs first.
struct AppFirst {
  AppFirst() { tevral::test::qtApp(); }
};

// Base classes are constructed in the order listed, so AppFirst must stay in front of QWidget, and
// QWidget in front of ControlWindow, which is handed the widget. QWidget has a find of its own for
// window ids; the using declaration makes find mean the lookup by control name.
struct Dialog : AppFirst, QWidget, ControlWindow {
  using ControlWindow::find;
  // Members are destroyed before the base classes, so a handler that ran while the bases go down
  // would write to a dead log. The last Registry test checks that none runs.
  std::vector<std::string> log;
  // Read by the KeyDown handlers of all controls in the table, so setting it affects the list and
  // edtName alike.
  bool consumeKeys = false;

  explicit Dialog(std::string name = "dlgFileList") : QWidget(nullptr), ControlWindow(std::move(name), *this) {
    resize(560, 300);
    dir_.windowDesign = {560, 300};
    // Registers one handler per event before any build, since the builder rejects an event without
    // one. The row "arrows" with "Up Down" gives the keys arrows_Up and arrows_Down.
    for (const auto& row : kRows) {
      std::string_view ev = row.events;
      while (!ev.empty()) {
        // Without a further space this is npos, and substr(0, npos) then takes the whole rest as
        // the last event name.
        const size_t sp = ev.find(' ');
        const std::string key = std::string(row.name) + "_" + std::string(ev.substr(0, sp));
        handlers().on(key, [this, key](const EventArgs& a) {
          std::string entry = key;
          // Only events that carry a row get a suffix: a click on the first cell of row 2 is
          // logged as list_CellClick@2,0, while a Change is logged by its bare name.
          if (a.row >= 0) entry += "@" + std::to_string(a.row) + "," + std::to_string(a.column);
          log.push_back(entry);
          return key.ends_with("_KeyDown") && consumeKeys;
        });
        // The test for npos is needed: npos + 1 wraps to 0, so the same name would be cut off
        // again and the loop would not end.
        ev = sp == std::string_view::npos ? std::string_view{} : ev.substr(sp + 1);
      }
    }
  }
  // Compares whole entries, so a cell event is found only with its "@row,column" suffix.
  int count(const std::string& key) const { return int(std::count(log.begin(), log.end(), key)); }
};

// The handlers point at the Dialog itself. Keeping it on the heap lets the pointer be returned
// without moving the object.
std::unique_ptr<Dialog> built() {
  auto d = std::make_unique<Dialog>();
  d->build(kRows);
  return d;
}

// Keyboard focus belongs to the active window, so tests that send keys or watch the focus start
// here. The ASSERT leaves only this function; the calling test carries on after a failure.
void showActive(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(Kinds, BuildRunsOnlyOpenAndAppliesTheRows) {
  auto d = built();
  // Open is the only event of the build, raised once, after all rows.
  EXPECT_EQ(d->log, std::vector<std::string>{"lblLink_Open"});
  EXPECT_TRUE(d->control<RadioButton>("radA").value());
  EXPECT_FALSE(d->control<RadioButton>("radB").value());
  auto& pb = d->control<ProgressBar>("progress");
  EXPECT_EQ(pb.Maximum(), 40);
  EXPECT_EQ(pb.number(), 10);
  // Values above the maximum are clamped, so 99 is stored as 40.
  pb.setNumber(99);
  EXPECT_EQ(pb.number(), 40) << "a value beyond the maximum";
  auto& pop = d->control<PopupMenu>("popMode");
  // The row text is split at line feeds into three entries, and the row's value 1 then selects the
  // second, "Large".
  EXPECT_EQ(pop.ListCount(), 3);
  EXPECT_EQ(pop.ListIndex(), 1);
  EXPECT_EQ(pop.text(), "Large");
  auto& list = d->control<Listbox>("list");
  EXPECT_EQ(list.columnCount(), 3);
  EXPECT_FALSE(list.isHeaderHidden());
  // Headings are separated by tabs, so column 2 holds the third one.
  EXPECT_EQ(list.headerItem()->text(2), "Size");
  EXPECT_EQ(list.ListCount(), 0);
  // No selection is -1 with an empty text, for an empty list as well.
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.text(), "");
  // Layout fields.
  auto& lbl = d->control<Label>("lblLink");
  EXPECT_TRUE(lbl.wordWrap());
  EXPECT_TRUE(lbl.alignment() & Qt::AlignHCenter);
  // The colour number is read as red, green, blue from the high byte down: 0xff0000 is pure red.
  EXPECT_EQ(lbl.palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_TRUE(d->control<TextField>("edtName").alignment() & Qt::AlignRight);
  auto& sld = d->control<Slider>("sldVert");
  EXPECT_EQ(sld.orientation(), Qt::Vertical);
  EXPECT_EQ(sld.pageStep(), 25);
  EXPECT_EQ(sld.singleStep(), 5);
  EXPECT_EQ(sld.number(), 50);
  auto& show = d->control<TextField>("edtShow");
  EXPECT_TRUE(show.isReadOnly());
  EXPECT_EQ(show.text(), "fixed");
  EXPECT_EQ(show.font().family(), "Monospace");
  EXPECT_EQ(d->control<UpDownArrows>("arrows").focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(d->control<BevelButton>("toggleNoFocus").focusPolicy(), Qt::NoFocus);
  // Tooltip: title and body kept apart, the title shown bold.
  EXPECT_EQ(list.toolTipTitle(), "File list");
  EXPECT_EQ(list.toolTipBody(), "Lists the files.\rDoubleclick loads one.");
  EXPECT_EQ(list.toolTipText(), "File list\r\rLists the files.\rDoubleclick loads one.");
  // The shown tooltip is rich text: the title goes into bold tags and each carriage return of the
  // body becomes a line break tag. The stored title and body keep their plain form.
  EXPECT_TRUE(list.toolTip().startsWith("<b>File list</b>"));
  EXPECT_TRUE(list.toolTip().contains("Lists the files.<br>Doubleclick"));
  // Joined in one text, as the tables write it, and a plain one.
  const ControlRow tips[] = {
      {.name = "joined", .kind = Kind::Canvas, .rect = {0, 0, 5, 5}, .tooltip = "Clipping indicator\r\rClick to reset."},
      {.name = "plain", .kind = Kind::Canvas, .rect = {0, 0, 5, 5}, .tooltip = "Zoom in"},
  };
  // A second build adds to the window. Controls of the first batch stay, so d->log can still be
  // checked below.
  d->build(tips);
  // The first double carriage return divides a joined text into title and body, and toolTipText
  // puts the same text together again.
  EXPECT_EQ(d->control<Canvas>("joined").toolTipTitle(), "Clipping indicator");
  EXPECT_EQ(d->control<Canvas>("joined").toolTipBody(), "Click to reset.");
  EXPECT_EQ(d->control<Canvas>("joined").toolTipText(), "Clipping indicator\r\rClick to reset.");
  EXPECT_EQ(d->control<Canvas>("plain").toolTipTitle(), "Zoom in");
  EXPECT_EQ(d->control<Canvas>("plain").toolTipBody(), "");
  // With a title alone there is nothing to set apart, so the text stays plain, without bold tags.
  EXPECT_EQ(d->control<Canvas>("plain").toolTip(), "Zoom in");
  // The one entry is lblLink_Open from the first build. It also shows that the second build did
  // not raise Open again for a control that was already there.
  EXPECT_EQ(d->log.size(), 1u) << "a program change raised an event";
}

TEST(Kinds, OpenComesAfterTheWholeBatchAndOnlyOnce) {
  Dialog d;
  // Registered by hand, since "early" is not in the table that the constructor walks through.
  d.handlers().on("early_Open", [&](const EventArgs&) {
    // Every row of the batch is built by the time any Open runs.
    d.log.push_back(d.directory().find("late") ? "early_Open:late built" : "early_Open:late missing");
    return false;
  });
  const ControlRow batch1[] = {
      {.name = "early", .kind = Kind::Label, .rect = {0, 0, 10, 10}, .events = "Open"},
      {.name = "late", .kind = Kind::Label, .rect = {0, 20, 10, 10}},
  };
  const ControlRow batch2[] = {{.name = "other", .kind = Kind::Label, .rect = {0, 40, 10, 10}}};
  d.build(batch1);
  // The second batch must not raise Open again for "early", so the log is expected to hold a
  // single entry.
  d.build(batch2);
  EXPECT_EQ(d.log, std::vector<std::string>{"early_Open:late built"});
}

TEST(Kinds, ListboxRowsCellsAndUserSelection) {
  auto d = built();
  showActive(*d);
  auto& list = d->control<Listbox>("list");
  // A list of strings fills the columns from the left, while the single string below fills only
  // the first column and leaves the others to setCell.
  list.AddRow(std::vector<std::string>{"b.wav", "No", "1 KB"});
  list.AddRow("a.wav");
  list.setCell(1, 1, "Active");
  list.AddRow("c.wav");
  list.setCellItalic(2, 0, true);
  list.setRowTextColor(2, 0xff0000);
  list.setRowTag(0, 42);
  EXPECT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.Cell(1, 1), "Active");
  // Reading outside the rows gives an empty text and no error.
  EXPECT_EQ(list.Cell(7, 0), "") << "a row that does not exist";
  // Sorting turns b, a, c into a, b, c. The tag set on row 0 must then be found on row 1, while
  // the italic cell and the colour of "c.wav" stay on row 2, where that row already was.
  list.Sort();
  EXPECT_EQ(list.Cell(0, 0), "a.wav");
  EXPECT_EQ(list.Cell(1, 0), "b.wav");
  EXPECT_EQ(list.RowTag(1).toInt(), 42) << "the tag travels with its row";
  EXPECT_TRUE(list.CellItalic(2, 0));
  EXPECT_EQ(list.rowTextColor(2), 0xff0000u);
  // 0 is what a row reads when no colour was set.
  EXPECT_EQ(list.rowTextColor(0), 0u);
  // Code selects: no Change.
  list.setListIndex(1);
  EXPECT_EQ(list.text(), "b.wav");
  EXPECT_EQ(d->count("list_Change"), 0);
  // The user clicks a row: CellClick with its cell, then Change.
  const QRect r = list.visualItemRect(list.topLevelItem(2));
  // The item rectangle is in viewport coordinates, so the click goes to the viewport and not to
  // the list widget.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(list.ListIndex(), 2);
  EXPECT_EQ(d->count("list_Change"), 1);
  // The middle of the row lies where the first column (50%) meets the second, so rounding decides
  // which of them is hit. Either one counts.
  EXPECT_GE(d->count("list_CellClick@2,0") + d->count("list_CellClick@2,1"), 1);
  // Keys: the arrow moves the selection after KeyDown declines it.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(d->count("list_KeyDown"), 1);
  // The second Change comes from the arrow key, which moved the selection from row 2 to row 1.
  EXPECT_EQ(d->count("list_Change"), 2);
  d->consumeKeys = true;
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.ListIndex(), 1) << "a consumed key still moved the selection";
  // Row 1 is already selected, so the double click adds no Change and the count below stays at 2.
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(1)).center());
  EXPECT_EQ(d->count("list_DoubleClick"), 1);
  // The rows below move up by one, so "b.wav" becomes row 0.
  list.RemoveRow(0);
  EXPECT_EQ(list.Cell(0, 0), "b.wav");
  list.DeleteAllRows();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(d->count("list_Change"), 2) << "code that removed rows raised Change";
}

TEST(Kinds, ListboxMultipleSelection) {
  Dialog d;
  const ControlRow rows[] = {{.name = "many", .kind = Kind::Listbox, .rect = {0, 0, 200, 100}, .multipleSelection = true}};
  d.build(rows);
  auto& list = d.control<Listbox>("many");
  for (const char* n : {"a", "b", "c"}) list.AddRow(n);
  d.show();
  // The user adds a row with Ctrl held.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(0)).center());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, list.visualItemRect(list.topLevelItem(1)).center());
  EXPECT_EQ(list.SelCount(), 2);
  // Rows 0 and 1 are selected at this point. Dropping 1 and adding 2 leaves 0 and 2, so the count
  // is 2 again although the set has changed.
  list.setSelected(1, false);
  list.setSelected(2, true);
  EXPECT_EQ(list.SelCount(), 2);
  EXPECT_TRUE(list.Selected(2));
  EXPECT_FALSE(list.Selected(1));
  // With rows 0 and 2 selected the single index still reads 0.
  EXPECT_EQ(list.ListIndex(), 0);
}

TEST(Kinds, ListboxColumnSharesFollowTheWidth) {
  auto d = built();
  auto& list = d->control<Listbox>("list");
  d->show();
  // The shares refer to the viewport, which leaves out the frame and a vertical scroll bar, and
  // not to the width of the widget. The tolerance of 1 allows for rounding to whole pixels.
  const int w = list.viewport()->width();
  EXPECT_NEAR(list.columnWidth(0), w / 2, 1);
  EXPECT_NEAR(list.columnWidth(1), w / 4, 1);
  // Nothing else is called after the resize: the list has to work out its shares again by itself.
  list.resize(list.width() + 100, list.height());
  EXPECT_NEAR(list.columnWidth(0), list.viewport()->width() / 2, 1);
}

TEST(Kinds, RadioButtonsAreExclusiveWithinTheirParent) {
  auto d = built();
  d->show();
  auto& a = d->control<RadioButton>("radA");
  auto& b = d->control<RadioButton>("radB");
  b.setValue(true);
  EXPECT_FALSE(a.value());
  // The one entry is the Open event of the build.
  EXPECT_EQ(d->log.size(), 1u) << "setValue raised Action";
  // Clicks near the left edge at half height, where the round mark is drawn.
  QTest::mouseClick(&a, Qt::LeftButton, {}, QPoint(5, a.height() / 2));
  EXPECT_TRUE(a.value());
  EXPECT_FALSE(b.value());
  EXPECT_EQ(d->count("radA_Action"), 1);
  // Code may clear the selected button and leave the group with none. Exclusive buttons in Qt
  // refuse to be unchecked that way, so setValue must keep handling this case itself.
  a.setValue(false);
  EXPECT_FALSE(a.value());
  EXPECT_FALSE(b.value());
}

TEST(Kinds, ArrowsRaiseUpAndDown) {
  auto d = built();
  d->show();
  auto& arr = d->control<UpDownArrows>("arrows");
  // The two arrows are separate child buttons, so each click goes to one of them and not to the
  // control around them.
  QTest::mouseClick(arr.upButton(), Qt::LeftButton);
  QTest::mouseClick(arr.downButton(), Qt::LeftButton);
  QTest::mouseClick(arr.downButton(), Qt::LeftButton);
  EXPECT_EQ(d->count("arrows_Up"), 1);
  EXPECT_EQ(d->count("arrows_Down"), 2);
}

TEST(Kinds, PopupMenuChangeOnlyOnTheUsersChoice) {
  auto d = built();
  showActive(*d);
  auto& pop = d->control<PopupMenu>("popMode");
  pop.setListIndex(0);
  pop.AddRow("Extra large");
  // Setting the text selects the entry that matches it: "Short" is entry 2.
  pop.setText("Short");
  EXPECT_EQ(pop.ListIndex(), 2);
  EXPECT_EQ(d->count("popMode_Change"), 0);
  pop.setFocus();
  // Moves from entry 2 to entry 3, "Extra large", which was added above. This is the only step in
  // the test that counts as the user's choice.
  QTest::keyClick(&pop, Qt::Key_Down);
  EXPECT_EQ(pop.ListIndex(), 3);
  EXPECT_EQ(d->count("popMode_Change"), 1);
  pop.DeleteAllRows();
  EXPECT_EQ(pop.ListIndex(), -1);
  EXPECT_EQ(d->count("popMode_Change"), 1);
}

TEST(Kinds, BevelButtonMenuSetsMenuValueWithoutAction) {
  auto d = built();
  auto& b = d->control<BevelButton>("btnSearch");
  for (const char* r : {"Dynamic", "Large", "Short"}) b.AddRow(r);
  EXPECT_EQ(b.rowCount(), 3);
  EXPECT_EQ(b.number(), 0);
  // The menu has one action per row in row order, so triggering action 2 stands for the user
  // choosing "Short" without opening the menu.
  b.menu()->actions().at(2)->trigger();
  EXPECT_EQ(b.number(), 2);
  EXPECT_EQ(b.rowText(1), "Large");
  EXPECT_EQ(d->count("btnSearch_Action"), 0);
  b.click();
  EXPECT_EQ(d->count("btnSearch_Action"), 1);
  // A plain click raises Action but keeps the menu value chosen before.
  EXPECT_EQ(b.number(), 2);
}

TEST(Kinds, ReturnAndEscapePressDefaultAndCancel) {
  auto d = built();
  showActive(*d);
  auto& field = d->control<TextField>("edtName");
  field.setFocus();
  // The field's KeyDown handler sees the key first. It returns false here, so the key goes on to
  // the default button.
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(d->count("btnOK_Action"), 1);
  QTest::keyClick(&field, Qt::Key_Escape);
  // btnCancel asks for Pressed where btnOK asks for Action, so the test covers both events for
  // presses that come from the keyboard.
  EXPECT_EQ(d->count("btnCancel_Pressed"), 1);
  // A field that takes the key keeps it from the button.
  d->consumeKeys = true;
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(d->count("btnOK_Action"), 1);
  d->consumeKeys = false;
  // A disabled default button is not pressed.
  d->control<PushButton>("btnOK").setEnabled(false);
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(d->count("btnOK_Action"), 1);
}

TEST(Kinds, TabOrderFollowsTheRowsPerParent) {
  auto d = built();
  showActive(*d);
  // Window level by tab index: edtName 0, list 1, btnCancel 2, GroupBox1 3
  // (radA 0, radB 1; arrows take no focus), btnOK 4, toggleNoFocus (none),
  // progress, popMode, btnSearch, ... sldVert, edtShow.
  std::vector<std::string> seen;
  d->control<TextField>("edtName").setFocus();
  QWidget* first = QApplication::focusWidget();
  ASSERT_EQ(first, &d->control<TextField>("edtName"));
  // Collects names until the focus is back at the start. The limit of 10 ends the loop if the
  // chain does not come round.
  for (int i = 0; i < 10; ++i) {
    seen.push_back(QApplication::focusWidget()->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == first) break;
  }
  // Has to be an ASSERT: the copy below reads six elements and must not run with fewer.
  ASSERT_GE(seen.size(), 6u);
  const std::vector<std::string> head(seen.begin(), seen.begin() + 6);
  // Tab indices count within one parent, so radA with 0 does not compete with edtName. radB is
  // missing because Tab stops once in the radio group, at the checked button, and arrows,
  // toggleNoFocus and progress take no focus.
  EXPECT_EQ(head, (std::vector<std::string>{"edtName", "list", "btnCancel", "radA", "btnOK", "popMode"}));
  for (const auto& s : seen) {
    EXPECT_NE(s, "toggleNoFocus");
    EXPECT_NE(s, "arrows");
  }
}

TEST(Kinds, RowsThatAllowTheFocusTakeItAndTheOthersNever) {
  Dialog d("dlgPrefsFocus");
  const ControlRow rows[] = {
      {.name = "edtFirst", .kind = Kind::TextField, .rect = {10, 10, 80, 20}, .tabIndex = 0},
      {.name = "sbOn", .kind = Kind::ScrollBar, .rect = {10, 40, 200, 17}, .tabIndex = 1, .maximum = 100,
       .allowFocus = true, .lineStep = 3},
      {.name = "sbOff", .kind = Kind::ScrollBar, .rect = {10, 60, 200, 17}, .tabIndex = 2, .maximum = 100,
       .allowFocus = false},
      {.name = "sldOff", .kind = Kind::Slider, .rect = {10, 80, 200, 20}, .tabIndex = 3, .maximum = 10,
       .allowFocus = false},
      {.name = "bvlOn", .kind = Kind::BevelButton, .rect = {10, 110, 40, 20}, .tabIndex = 4, .caption = "On",
       .allowFocus = true},
      {.name = "bvlOff", .kind = Kind::BevelButton, .rect = {60, 110, 40, 20}, .tabIndex = 5, .caption = "Off",
       .allowFocus = false},
      {.name = "lblText", .kind = Kind::Label, .rect = {10, 140, 80, 20}, .tabIndex = 6, .caption = "Text"},
      {.name = "edtLast", .kind = Kind::TextField, .rect = {10, 170, 80, 20}, .tabIndex = 7},
  };
  d.build(rows);
  showActive(d);
  std::vector<std::string> chain;
  d.control<TextField>("edtFirst").setFocus();
  // The focus widget can be null when nothing has the focus, so the loop checks it before reading
  // its name.
  for (int i = 0; i < 10 && QApplication::focusWidget(); ++i) {
    chain.push_back(QApplication::focusWidget()->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == &d.control<TextField>("edtFirst")) break;
  }
  // Of the three kinds tested with allowFocus, only the rows that set it to true appear. The text
  // fields take the focus without asking for it, and the label does not.
  EXPECT_EQ(chain, (std::vector<std::string>{"edtFirst", "sbOn", "bvlOn", "edtLast"}));

  // A click gives the focus to the scroll bar that allows it, and its keys
  // then move it; the one that does not leaves the focus where it was.
  struct Case {
    const char* name;
    bool takes;
  };
  for (const Case c : {Case{"sbOn", true}, Case{"sbOff", false}, Case{"sldOff", false}, Case{"lblText", false}}) {
    // Every case starts with the focus on edtLast, so the second check can tell whether the click
    // took it away.
    d.control<TextField>("edtLast").setFocus();
    QWidget* w = d.directory().find(c.name)->widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    EXPECT_EQ(w->hasFocus(), c.takes) << c.name;
    EXPECT_EQ(d.control<TextField>("edtLast").hasFocus(), !c.takes) << c.name;
  }
  auto& bar = d.control<ScrollBar>("sbOn");
  bar.setFocus();
  bar.setNumber(50);
  // Right goes on toward the end, Left back, one line step each.
  QTest::keyClick(&bar, Qt::Key_Right);
  EXPECT_EQ(bar.number(), 53);
  QTest::keyClick(&bar, Qt::Key_Right);
  QTest::keyClick(&bar, Qt::Key_Left);
  // With a line step of 3 the bar goes 50, 53, 56 and back to 53.
  EXPECT_EQ(bar.number(), 53);
  QTest::keyClick(&bar, Qt::Key_Left);
  QTest::keyClick(&bar, Qt::Key_Left);
  // Two more steps back: 53, 50, 47.
  EXPECT_EQ(bar.number(), 47);
}

TEST(Kinds, LiveScrollOffReportsOnRelease) {
  auto d = built();
  auto& s = d->control<Slider>("sldVert");
  // Marks the slider as held, as during a drag. While it is held the new position only moves the
  // handle; letting go makes it the value and raises the single event.
  s.setSliderDown(true);
  s.setSliderPosition(80);
  EXPECT_EQ(d->count("sldVert_ValueChanged"), 0);
  s.setSliderDown(false);
  EXPECT_EQ(d->count("sldVert_ValueChanged"), 1);
  EXPECT_EQ(s.number(), 80);
}

TEST(Kinds, LabelPointerEventsAndCursor) {
  auto d = built();
  d->show();
  auto& lbl = d->control<Label>("lblLink");
  // The events are made by hand and sent directly, so the result does not depend on where the real
  // pointer is.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&lbl, &enter);
  QMouseEvent move(QEvent::MouseMove, QPointF(12, 8), lbl.mapToGlobal(QPointF(12, 8)), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(&lbl, &move);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&lbl, &leave);
  EXPECT_EQ(d->count("lblLink_MouseEnter"), 1);
  EXPECT_EQ(d->count("lblLink_MouseMove"), 1);
  EXPECT_EQ(d->count("lblLink_MouseExit"), 1);
  // Without tracking, Qt reports moves only while a button is held, and the label would miss plain
  // hovering.
  EXPECT_TRUE(lbl.hasMouseTracking());
  lbl.setMouseCursor(Qt::PointingHandCursor);
  EXPECT_EQ(lbl.cursor().shape(), Qt::PointingHandCursor);
  lbl.resetMouseCursor();
  // Once the attribute is cleared the label shows the cursor of its parent again, which setting an
  // arrow cursor would not achieve.
  EXPECT_FALSE(lbl.testAttribute(Qt::WA_SetCursor));
}

TEST(Kinds, FocusEventsOnAList) {
  auto d = built();
  showActive(*d);
  d->control<Listbox>("list").setFocus();
  // Moving the focus to another control of the same window is what raises LostFocus on the list.
  d->control<TextField>("edtName").setFocus();
  EXPECT_EQ(d->count("list_GotFocus"), 1);
  EXPECT_EQ(d->count("list_LostFocus"), 1);
}

TEST(Kinds, UnknownEventOfANewKindStopsTheBuild) {
  Dialog d;
  const ControlRow bad[] = {{.name = "bar", .kind = Kind::ProgressBar, .rect = {0, 0, 10, 10}, .events = "Action"}};
  // With a handler in place, the error can only come from the kind, which does not deliver Action.
  d.handlers().on("bar_Action", [](const EventArgs&) { return false; });
  EXPECT_THROW(d.build(bad), ControlError);
}

// ---- names through the window registry ----

TEST(Registry, QualifiedNamesReachAnOpenWindow) {
  auto d = std::make_unique<Dialog>("dlgNewVennor");
  const ControlRow rows[] = {{.name = "chkBoxReduceChunks", .kind = Kind::CheckBox, .rect = {0, 0, 50, 20}, .value = 1}};
  d->build(rows);
  // The part before the dot names the window, the part after it the control.
  Control* c = resolveControl("dlgNewVennor.chkBoxReduceChunks");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->value());
  EXPECT_EQ(openWindow("dlgNewVennor"), &d->directory());
  // While the window is open a misspelt control raises an error, both by its qualified name and
  // through the window itself.
  EXPECT_THROW(resolveControl("dlgNewVennor.chkBoxReduceChunk"), ControlError);
  EXPECT_THROW(d->find("chkBoxReduceChunk"), ControlError);
  EXPECT_EQ(d->find("chkBoxReduceChunks"), c);
  // Destroying the dialog takes it out of the registry. From here on c points to a destroyed
  // control and must not be used.
  d.reset();
  // Closed: nothing to read, no complaint for a name the window has ...
  EXPECT_EQ(openWindow("dlgNewVennor"), nullptr);
  EXPECT_EQ(resolveControl("dlgNewVennor.chkBoxReduceChunks"), nullptr);
  // ... but still one for a name it never had, or a window the program lacks.
  EXPECT_THROW(resolveControl("dlgNewVennor.chkBoxReduceChunk"), ControlError);
  EXPECT_THROW(resolveControl("dlgNewVenor.chkBoxReduceChunks"), ControlError);
}

TEST(Registry, OutsideStrictModeAnUnknownNameReadsAsNothing) {
  // What a release program does with a misspelt name: it goes on without
  // the control instead of ending the user's session.
  ASSERT_TRUE(strictControlNames());
  // Strictness is one setting for the whole program. The destructor puts it back even when an
  // assertion leaves the test early, so later tests still see strict names. Being declared before
  // the dialog, it is restored only after the dialog is gone.
  struct Lenient {
    Lenient() { setStrictControlNames(false); }
    ~Lenient() { setStrictControlNames(true); }
  } lenient;
  Dialog d("dlgSampleCD");
  const ControlRow rows[] = {{.name = "btnLater", .kind = Kind::PushButton, .rect = {0, 0, 10, 10}}};
  d.build(rows);
  EXPECT_EQ(d.find("btnLatr"), nullptr);
  EXPECT_EQ(resolveControl("dlgSampleCD.btnLatr"), nullptr);
  EXPECT_EQ(resolveControl("dlgNoSuchWindow.btnLater"), nullptr);
  EXPECT_NE(d.find("btnLater"), nullptr);
  // The accessors' contract does not change: no control is no control.
  EXPECT_THROW(d.control<PushButton>("btnLatr"), ControlError);
}

TEST(Registry, ExpectedNamesOfABatchNotBuiltReadAsNothing) {
  Dialog d("dlgSampleCD");
  constexpr std::string_view names[] = {"btnLater"};
  // Announces names that a later batch will build. Until then they read as null, while any other
  // name is still an error.
  d.directory().expect(names);
  EXPECT_EQ(d.find("btnLater"), nullptr);
  EXPECT_THROW(d.find("btnLatr"), ControlError);
  // The accessor contract: a typed accessor never returns nothing.
  EXPECT_THROW(d.control<PushButton>("btnLater"), ControlError);
  // A row whose name the window does not expect is a typo in a table.
  const ControlRow typo[] = {{.name = "btnLatter", .kind = Kind::PushButton, .rect = {0, 0, 10, 10}}};
  EXPECT_THROW(d.build(typo), ControlError);
  // The directory's own find gives null for an unknown name, where the window's find above raises
  // an error.
  EXPECT_EQ(d.directory().find("btnLatter"), nullptr);
  const ControlRow right[] = {{.name = "btnLater", .kind = Kind::PushButton, .rect = {0, 0, 10, 10}}};
  d.build(right);
  EXPECT_NE(d.find("btnLater"), nullptr);
}

TEST(Registry, NoHandlerRunsWhileAWindowIsTornDown) {
  int calls = 0;
  {
    Dialog d("dlgFileInfo");
    // The comma expression counts the call and then returns false.
    d.handlers().on("f_LostFocus", [&](const EventArgs&) { return ++calls, false; });
    const ControlRow rows[] = {{.name = "f", .kind = Kind::TextField, .rect = {0, 0, 50, 20}, .events = "LostFocus"}};
    d.build(rows);
    showActive(d);
    // The field must hold the focus when the block ends, because destroying a focused field is
    // what could raise LostFocus.
    d.control<TextField>("f").setFocus();
  }
  // Checked after the block, once the dialog is gone. The counter is declared outside so that it
  // outlives the handler that refers to it.
  EXPECT_EQ(calls, 0);
}

}  // namespace
