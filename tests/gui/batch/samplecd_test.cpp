#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/file_types.h"
#include "core/filelist/read_both.h"
#include "core/notenames/rootkey_name_conv.h"
#include "fifo_release.h"
#include "gui/batch/samplecd_window.h"
#include "qt_app.h"
#include "wav_fixture.h"

namespace tevral::gui {
namespace {

namespace fs = std::filesystem;

// The controls of the batch window the key list window reads and sets.
constexpr ControlRow kBatchRows[] = {
    {.name = "btn_SampleCDMode", .kind = Kind::RadioButton, .rect = {10, 10, 100, 20}, .caption = "Sample CD"},
    {.name = "listBoxOldFiles", .kind = Kind::Listbox, .rect = {10, 40, 300, 200}, .columns = 2,
     .headings = "File name\tKey", .columnWidths = "75%,25%"},
    {.name = "listBoxNewFiles", .kind = Kind::Listbox, .rect = {320, 40, 300, 200}, .columns = 2,
     .headings = "File name\tKey", .columnWidths = "75%,25%"},
};

class FakeBatch : public QWidget, public ControlWindow {
 public:
  using ControlWindow::find;
  FakeBatch() : QWidget(nullptr), ControlWindow("dlgNewVennor", *this) {
    build(kBatchRows);
    sampleCdBatchLink().setSampleCDString = [this](const std::string& s) { strSampleCDString = s; };
    sampleCdBatchLink().fnc_UpdateNewFileList = [this] {
      ++updates;
      modeWhenUpdated = find("btn_SampleCDMode")->value();
    };
  }
  ~FakeBatch() override { sampleCdBatchLink() = {}; }
  Listbox& list(const char* name) { return control<Listbox>(name); }
  std::string strSampleCDString = "old list";
  int updates = 0;
  bool modeWhenUpdated = false;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class SampleCdWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::qtApp();
    FileTypes::_Initialize();
    RootkeyNameConv::ResetState();
    RootkeyNameConv::FillNoteListAtStart(true);
    dir = fs::temp_directory_path() / ("samplecd_gui_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    dlgSampleCD::Report() = [this](QWidget*, const std::string& m) { reports.push_back(m); };
  }
  void TearDown() override {
    if (auto* w = dlgSampleCD::Open()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlgSampleCD::OpenDialog() = nullptr;
    dlgSampleCD::SaveDialog() = nullptr;
    RootkeyNameConv::ResetState();
    fs::remove_all(dir);
  }
  static dlgSampleCD& window() {
    dlgSampleCD& w = dlgSampleCD::Get();
    QApplication::setActiveWindow(&w);
    return w;
  }
  static void click(dlgSampleCD& w, const char* name) {
    QTest::mouseClick(w.find(name)->widget(), Qt::LeftButton);
  }
  static std::string text(dlgSampleCD& w, const char* name) { return w.find(name)->text(); }
  static QWidget* edit(dlgSampleCD& w) { return w.find("EditField1")->widget(); }
  static void drop(dlgSampleCD& w, const std::vector<fs::path>& files) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const auto& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
    mime->setUrls(urls);
    QWidget* vp = static_cast<QPlainTextEdit*>(edit(w))->viewport();
    // A drop reaches only the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &enter);
    QDropEvent ev(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &ev);
    delete mime;
  }

  fs::path dir;
  std::vector<std::string> reports;
};

TEST_F(SampleCdWindow, OpensWithAnEmptyCounterAndTheFocusInTheText) {
  dlgSampleCD& w = window();
  EXPECT_EQ(w.windowTitle(), "Sample CD Mode");
  EXPECT_EQ(w.size(), QSize(608, 370));
  EXPECT_EQ(text(w, "txtCounting"), "(0 / 0)");
  auto& bar = w.control<ProgressBar>("ProgressBar1");
  EXPECT_EQ(bar.Maximum(), 100);
  EXPECT_EQ(bar.number(), 0);
  EXPECT_EQ(QApplication::focusWidget(), edit(w));
  EXPECT_EQ(w.find("PushButton7")->toolTipText(), w.find("PushButton8")->toolTipText());
  EXPECT_TRUE(w.control<PushButton>("PushButton1").isDefaultButton());
  const QRect area(QPoint(0, 0), w.size());
  const auto& all = w.directory().all();
  ASSERT_EQ(all.size(), 12u);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(area.contains(all[i]->widget()->geometry())) << all[i]->name;
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(all[i]->widget()->geometry().intersects(all[j]->widget()->geometry()))
          << all[i]->name << " / " << all[j]->name;
  }
}

TEST_F(SampleCdWindow, TypingCountsKeysAndKeepsOneLine) {
  dlgSampleCD& w = window();
  w.SetMaxFiles(12);
  w.PruefeBeschrifte();
  EXPECT_EQ(text(w, "txtCounting"), "(0 / 12)");
  QTest::keyClicks(edit(w), "60 61");
  QTest::keyClick(edit(w), Qt::Key_Return);
  QTest::keyClicks(edit(w), " c#4");
  EXPECT_EQ(w.keyText(), "60 61 c#4") << "Return never reaches the text";
  EXPECT_EQ(text(w, "txtCounting"), "(3 / 12)");
  EXPECT_EQ(w.control<ProgressBar>("ProgressBar1").Maximum(), 12);
  EXPECT_EQ(w.control<ProgressBar>("ProgressBar1").number(), 3);
  // A text set by a button counts at once.
  click(w, "PushButton2");
  EXPECT_EQ(w.keyText(), "");
  EXPECT_EQ(text(w, "txtCounting"), "(0 / 12)");
  // No files: nothing counts and the bar keeps its last maximum.
  w.setKeyText("60 61");
  w.SetMaxFiles(0);
  w.PruefeBeschrifte();
  EXPECT_EQ(text(w, "txtCounting"), "(0 / 0)");
  EXPECT_EQ(w.control<ProgressBar>("ProgressBar1").Maximum(), 12);
}

// Alt with a letter, and Control and Alt with a sign, are commands for a
// menu: they never go into the key list as characters, so the counter
// stays. The Edit menu's keys act on the text.
TEST_F(SampleCdWindow, CommandKeysTypeNothingAndEditKeysEdit) {
  dlgSampleCD& w = window();
  w.SetMaxFiles(3);
  w.PruefeBeschrifte();
  QWidget* keys = edit(w);
  QTest::keyClicks(keys, "60");
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* typed;
  } commands[] = {{Qt::Key_F, Qt::AltModifier, "f"},
                  {Qt::Key_E, Qt::AltModifier, "e"},
                  {Qt::Key_V, Qt::AltModifier, "v"},
                  {Qt::Key_T, Qt::AltModifier, "t"},
                  {Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier, "+"},
                  {Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier, "-"}};
  for (const auto& c : commands) {
    QKeyEvent press(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.typed));
    QApplication::sendEvent(keys, &press);
  }
  EXPECT_EQ(w.keyText(), "60");
  EXPECT_EQ(text(w, "txtCounting"), "(1 / 3)");
  QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(keys, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(w.keyText(), "");
  QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.keyText(), "6060");
  QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.keyText(), "60");
}

// Ctrl+V and the middle click into the key list with nothing on the
// clipboard or the selection (under X11 one that nobody owns is a source
// without any format) paste nothing: the keys and their count stay. With
// keys on the clipboard, Ctrl+V pastes them. The test platform has no X11
// selection: the middle click's paste of it is sent directly.
TEST_F(SampleCdWindow, PastingNothingLeavesTheKeysAndKeysPaste) {
  dlgSampleCD& w = window();
  w.SetMaxFiles(3);
  w.PruefeBeschrifte();
  auto* keys = static_cast<TextArea*>(edit(w));
  QTest::keyClicks(keys, "60 ");
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
  QMimeData nothing;
  keys->insertFromMimeData(&nothing);
  keys->insertFromMimeData(nullptr);
  EXPECT_EQ(w.keyText(), "60 ");
  EXPECT_EQ(text(w, "txtCounting"), "(1 / 3)");
  QGuiApplication::clipboard()->setText("c4 d4");
  QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(w.keyText(), "60 c4 d4");
  EXPECT_EQ(text(w, "txtCounting"), "(3 / 3)");
  QGuiApplication::clipboard()->clear();
}

// The lines of the key list laid out, and whether each line after the
// first of its block starts after a blank.
int lineCount(QPlainTextEdit& keys) {
  keys.viewport()->repaint();
  int n = 0;
  for (QTextBlock b = keys.document()->begin(); b.isValid(); b = b.next()) n += b.layout()->lineCount();
  return n;
}
bool breaksAtBlanks(QPlainTextEdit& keys) {
  keys.viewport()->repaint();
  for (QTextBlock b = keys.document()->begin(); b.isValid(); b = b.next())
    for (int i = 1; i < b.layout()->lineCount(); ++i)
      if (!b.text().at(b.layout()->lineAt(i).textStart() - 1).isSpace()) return false;
  return true;
}

// Keys pasted into the list wrap at the blanks between them. A pasted word
// far longer than a line is broken over as many lines as it needs, and the
// keys beside it may break anywhere meanwhile; once it is gone, keys wrap
// at their blanks again.
TEST_F(SampleCdWindow, AWordLongerThanALineWrapsAndKeysWrapAtBlanksOnceItIsGone) {
  dlgSampleCD& w = window();
  w.SetMaxFiles(3);
  auto* keys = static_cast<TextArea*>(edit(w));
  std::string list;
  for (int i = 0; i < 60; ++i) list += (i % 3 ? " d#4" : " c4");
  list.erase(0, 1);
  const std::string word(5000, 'x');
  const auto paste = [&](const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
  };
  paste(list);
  ASSERT_GT(lineCount(*keys), 2);
  EXPECT_TRUE(breaksAtBlanks(*keys));
  paste(" " + word);
  EXPECT_EQ(w.keyText(), list + " " + word);
  EXPECT_EQ(text(w, "txtCounting"), "(61 / 3)");
  EXPECT_GT(lineCount(*keys), 5000 / 100) << "the word runs off its line";
  click(w, "PushButton2");
  keys->setFocus();
  paste(list);
  EXPECT_EQ(w.keyText(), list);
  EXPECT_TRUE(breaksAtBlanks(*keys));
  QGuiApplication::clipboard()->clear();
}

TEST_F(SampleCdWindow, ConvertButtonsFollowTheConvention) {
  dlgSampleCD& w = window();
  w.setKeyText(" c3 Eb4  xyz 200 ");
  click(w, "PushButton5");
  EXPECT_EQ(w.keyText(), "48 63  xyz 200");
  click(w, "PushButton6");
  EXPECT_EQ(w.keyText(), "C3 D#4  xyz 200");
  RootkeyNameConv::FillNoteListAtStart(false);
  click(w, "PushButton5");
  EXPECT_EQ(w.keyText(), "60 75  xyz 200");
}

TEST_F(SampleCdWindow, SaveAndLoadThroughTheDialogs) {
  dlgSampleCD& w = window();
  const fs::path file = dir / "Names.txt";
  QString chosen = QString::fromStdString(file.string());
  dlgSampleCD::SaveDialog() = [&](QWidget*) { return chosen; };
  dlgSampleCD::OpenDialog() = [&](QWidget*) { return chosen; };

  w.setKeyText("c3 d3 Gér\xC3\xA9 ");
  click(w, "PushButton4");
  EXPECT_EQ(slurp(file), "c3 d3 G\xE9r\xE9 ");
  click(w, "PushButton2");
  click(w, "PushButton3");
  EXPECT_EQ(w.keyText(), "c3 d3 Gér\xC3\xA9 ");
  EXPECT_TRUE(reports.empty());

  // A character the file cannot hold: said so, and the old file stays.
  w.setKeyText("c4 \xE2\x99\xAF");
  click(w, "PushButton4");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("\xE2\x99\xAF"), std::string::npos) << reports[0];
  EXPECT_EQ(slurp(file), "c3 d3 G\xE9r\xE9 ");

  // Cancel in either dialog changes nothing.
  chosen.clear();
  click(w, "PushButton3");
  EXPECT_EQ(w.keyText(), "c4 \xE2\x99\xAF");
  click(w, "PushButton4");
  EXPECT_EQ(slurp(file), "c3 d3 G\xE9r\xE9 ");

  // A file that cannot be read is reported and the text stays.
  chosen = QString::fromStdString((dir / "missing.txt").string());
  click(w, "PushButton3");
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(w.keyText(), "c4 \xE2\x99\xAF");
}

TEST_F(SampleCdWindow, DroppedFilesJoinWithOneBlank) {
  dlgSampleCD& w = window();
  spit(dir / "a.txt", "60 61\n");
  spit(dir / "b.txt", "62 63");
  spit(dir / "c.wav", "RIFF");
  w.setKeyText("59");
  drop(w, {dir / "a.txt", dir / "c.wav", dir / "b.txt"});
  EXPECT_EQ(w.keyText(), "59 60 61 62 63");
  w.SetMaxFiles(5);
  w.PruefeBeschrifte();
  EXPECT_EQ(text(w, "txtCounting"), "(5 / 5)");
  drop(w, {dir / "c.wav"});
  EXPECT_EQ(w.keyText(), "59 60 61 62 63") << "no text file, no change";
}

// A FIFO, a folder or a device named like a text file is refused with a
// message at once, whether chosen in the open dialog or dropped.
TEST_F(SampleCdWindow, SpecialFilesAreRefusedWithAMessage) {
  dlgSampleCD& w = window();
  const fs::path fifo = dir / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir / "folder.txt");
  fs::create_symlink("/dev/zero", dir / "zero.txt");
  spit(dir / "b.txt", "62");
  QString chosen;
  dlgSampleCD::OpenDialog() = [&](QWidget*) { return chosen; };
  w.setKeyText("60");
  for (const char* name : {"fifo.txt", "folder.txt", "zero.txt"}) {
    SCOPED_TRACE(name);
    reports.clear();
    chosen = QString::fromStdString((dir / name).string());
    EXPECT_TRUE(test::returnsWithoutAWriter({fifo.string()}, [&] { click(w, "PushButton3"); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(name), std::string::npos) << reports[0];
    EXPECT_EQ(w.keyText(), "60");
  }
  reports.clear();
  EXPECT_TRUE(test::returnsWithoutAWriter(
      {fifo.string()}, [&] { drop(w, {fifo, dir / "b.txt", dir / "zero.txt", dir / "folder.txt"}); }));
  EXPECT_EQ(w.keyText(), "60 62") << "the readable file is still appended";
  ASSERT_EQ(reports.size(), 1u);
  for (const char* name : {"fifo.txt", "zero.txt", "folder.txt"})
    EXPECT_NE(reports[0].find(name), std::string::npos) << reports[0];
}

// Load and Save with no edit give back the file byte for byte: no-break
// spaces stay (a blank would split a key in two) and every line end stays
// CR LF, CR or LF as it was. An edit keeps what it did not touch.
TEST_F(SampleCdWindow, LoadThenSaveKeepsTheFile) {
  dlgSampleCD& w = window();
  w.SetMaxFiles(9);
  std::string original = "60\xA0" "61 62\r\n63\r64\n65 \xA0 \r\n";
  for (int b = 0; b < 256; ++b) original += char(b);  // every other character too
  spit(dir / "in.txt", original);
  QString chosen = QString::fromStdString((dir / "in.txt").string());
  dlgSampleCD::OpenDialog() = [&](QWidget*) { return chosen; };
  dlgSampleCD::SaveDialog() = [&](QWidget*) { return chosen; };
  click(w, "PushButton3");
  chosen = QString::fromStdString((dir / "out.txt").string());
  click(w, "PushButton4");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(slurp(dir / "out.txt"), original);

  const std::string list = "60\xA0" "61 62\r\n63\r64\n65";
  spit(dir / "in.txt", list);
  chosen = QString::fromStdString((dir / "in.txt").string());
  click(w, "PushButton3");
  EXPECT_EQ(text(w, "txtCounting"), "(2 / 9)") << "a no-break space separates nothing";
  // The user adds a key at the end.
  QWidget* e = edit(w);
  QTest::keyPress(e, Qt::Key_Control);
  QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
  QTest::keyRelease(e, Qt::Key_Control);
  QTest::keyClicks(e, " 66");
  chosen = QString::fromStdString((dir / "out.txt").string());
  click(w, "PushButton4");
  EXPECT_EQ(slurp(dir / "out.txt"), list + " 66");
  EXPECT_EQ(text(w, "txtCounting"), "(3 / 9)");
  // A pasted line break takes the file's first line end; the others stay.
  QApplication::clipboard()->setText("\n67");
  QTest::keyPress(e, Qt::Key_Control);
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  QTest::keyRelease(e, Qt::Key_Control);
  click(w, "PushButton4");
  EXPECT_EQ(slurp(dir / "out.txt"), list + " 66\r\n67");
  // Removing a line break joins two keys and leaves the other breaks alone.
  QTest::keyPress(e, Qt::Key_Control);
  QTest::keyClick(e, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyRelease(e, Qt::Key_Control);
  QTest::keyClick(e, Qt::Key_Down);
  QTest::keyClick(e, Qt::Key_Home);
  QTest::keyClick(e, Qt::Key_Backspace);
  click(w, "PushButton4");
  EXPECT_EQ(slurp(dir / "out.txt"), "60\xA0" "61 6263\r64\n65 66\r\n67");
}

// A folder of three WAV files, the middle one without a root key, listed
// the way the batch window lists them.
TEST_F(SampleCdWindow, KeysFromTheFileListKeepTheirRows) {
  FakeBatch batch;
  using tevral::test::simpleWav;
  using tevral::test::smplBody;
  const tevral::test::Bytes pcm = tevral::test::patternBytes(64);
  const std::vector<std::pair<std::string, tevral::test::Bytes>> files = {
      {"a.wav", simpleWav(1, 44100, 16, pcm, {{"smpl", smplBody(60, {{0, 0, 10, 20}})}})},
      {"b.wav", simpleWav(1, 44100, 16, pcm)},
      {"c.wav", simpleWav(1, 44100, 16, pcm, {{"smpl", smplBody(62, {{0, 0, 10, 20}})}})},
  };
  auto& old = batch.list("listBoxOldFiles");
  for (const auto& [name, bytes] : files) {
    spit(dir / name, std::string(bytes.begin(), bytes.end()));
    readBoth::GetBothFromFile((dir / name).string());
    const int64_t key = readBoth::state().intRootKey;
    std::string cell;
    if (key >= 0)
      cell = std::to_string(key) + " (" + [&] {
        std::string n = RootkeyNameConv::NoteNr2NoteName(key);
        for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
        return n;
      }() + ")";
    old.AddRow(std::vector<std::string>{name, cell});
  }
  ASSERT_EQ(old.Cell(1, 1), "") << "the fixture's middle file has no key";

  dlgSampleCD& w = window();
  w.setKeyText("to be replaced");
  click(w, "PushButton7");
  EXPECT_EQ(w.keyText(), "60 - 62") << "the third file keeps its own key";

  batch.list("listBoxNewFiles").AddRow(std::vector<std::string>{"x.wav", "200 ()"});
  click(w, "PushButton8");
  EXPECT_EQ(w.keyText(), "200");
}

TEST_F(SampleCdWindow, OkHandsTheTrimmedListToTheBatchWindow) {
  FakeBatch batch;
  dlgSampleCD& w = window();
  w.setKeyText("  60  62 ");
  click(w, "PushButton1");
  EXPECT_EQ(batch.strSampleCDString, "60  62");
  EXPECT_TRUE(batch.find("btn_SampleCDMode")->value());
  EXPECT_EQ(batch.updates, 1);
  EXPECT_TRUE(batch.modeWhenUpdated) << "the rebuild sees the Sample CD mode";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dlgSampleCD::Open(), nullptr);
}

TEST_F(SampleCdWindow, WithTheBatchWindowClosedTheButtonsLeaveEverythingAlone) {
  {
    FakeBatch batch;  // open once, so its names are known
  }
  dlgSampleCD& w = window();
  w.setKeyText("60 61");
  click(w, "PushButton7");
  click(w, "PushButton8");
  EXPECT_EQ(w.keyText(), "60 61");
  click(w, "PushButton1");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(dlgSampleCD::Open(), &w) << "the list stays where the user can still save it";
  EXPECT_EQ(openWindow("dlgNewVennor"), nullptr) << "no batch window is made for it";
  EXPECT_EQ(w.keyText(), "60 61");
}

TEST_F(SampleCdWindow, CloseBoxHandsNothingOver) {
  FakeBatch batch;
  dlgSampleCD& w = window();
  w.setKeyText("70 71");
  w.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(batch.strSampleCDString, "old list");
  EXPECT_EQ(batch.updates, 0);
  EXPECT_NE(&window(), nullptr);
  EXPECT_EQ(dlgSampleCD::Open()->keyText(), "") << "a new window starts empty";
}

}  // namespace
}  // namespace tevral::gui
