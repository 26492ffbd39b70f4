/*
 * Previews new names and root keys for the files of a folder and hands the result to the batch
 * rules. Opening fills two parallel arrays with names and old keys, and the search mask decides
 * which of them are listed. Control events are wired by name, and many end in one rebuild:
 * controls go into the option buffer, the rules turn names and keys into preview rows, and the
 * buffer is written back. The run reads its rows from both lists, so these must match row for row.
 * Flags stop a rebuild from re-entering itself and hold off closing during a run.
 */
#include "gui/batch/dlg_new_vennor.h"

#include <sys/stat.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "core/app/settings.h"
#include "core/batch/batch_folder.h"
#include "core/batch/batch_run.h"
#include "core/document/val.h"
#include "core/editor.h"
#include "gui/app/app.h"
#include "gui/controls/design_fonts.h"
#include "gui/controls/pump.h"

namespace tevral::gui {

// ShowBatchWindow calls the first two around the opening; Event_Close calls the third when no
// closeHook is installed.
void BatchWindowPreparesMainWindow();
void BatchWindowLeavesMainWindow();
void BatchWindowReturnsToMainWindow(const dlgNewVennor::CloseReport& r);

namespace {

constexpr std::string_view kDesignTitle = "Rename / Root key";

// A QPointer turns null by itself when the window is destroyed, so after a close Existing()
// returns null and Get() builds a new window instead of using a dangling pointer.
QPointer<dlgNewVennor>& theWindow() {
  static QPointer<dlgNewVennor> w;
  return w;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// stat() follows symbolic links, so a link to a folder counts as one; a path that can't be read
// counts as no folder.
bool isFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part of a path ("" for a bare name).
std::string parentOf(const std::string& path) {
  // Trailing slashes go first, so "/a/b//" gives "/a"; the size check keeps a lone "/" from
  // becoming empty. "/a" gives "/" through the special case for a slash at position 0.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : p.substr(0, slash);
}

// Characters of a field's text as the rules count them.
int64_t characters(const QString& s) { return batch::CharCount(s.toStdString()); }

// The one-character text of a key as the count fields' filter sees it.
int keyCode(const KeyPress& k) { return k.key.size() == 1 ? k.key.at(0).unicode() : -1; }

// The count fields: digits only, typed or pasted.
constexpr const char* kCountFields[] = {"edfldAutoStart", "edfldAutoIncrement", "txtCropNCharsLeft",
                                        "txtCropNCharsRight"};

}  // namespace

// ---- construction ----------------------------------------------------------------

std::function<void(dlgNewVennor&, const std::string&, int64_t)>& dlgNewVennor::configureSampleCD() {
  // Returned by reference so that the Sample CD window can assign its opener here; it stays empty,
  // and tests false, until then.
  static std::function<void(dlgNewVennor&, const std::string&, int64_t)> f;
  return f;
}

std::function<void(const dlgNewVennor::CloseReport&)>& dlgNewVennor::closeHook() {
  static std::function<void(const CloseReport&)> f;
  return f;
}

dlgNewVennor* dlgNewVennor::Existing() { return theWindow().data(); }

// `over` counts only when the window is built; an existing window stays where it is. The pointer
// is stored before Event_Open runs, and the placing comes first because Event_Open corrects the
// position it finds.
dlgNewVennor& dlgNewVennor::Get(QWidget* over) {
  if (auto* w = theWindow().data()) return *w;
  auto* w = new dlgNewVennor();
  theWindow() = w;
  placeOver(*w, over);
  w->Event_Open();
  return *w;
}

dlgNewVennor::dlgNewVennor() : QWidget(nullptr), ControlWindow("dlgNewVennor", *this) {
  // The window has no parent to delete it, so an accepted close does. Nothing may use the window
  // once it has closed and control is back in the event loop.
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();
}

void dlgNewVennor::Layout() {
  setWindowTitle(qs(kDesignTitle));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
  resize(800, 548);
  setMinimumSize(800, 548);
  setMaximumSize(2000, 1200);
}

void dlgNewVennor::CreateControls() {
  // Handlers are registered under control names and look their controls up when they fire, so they
  // can be installed before the controls exist.
  installHandlers();
  _CreateControls0();
  _CreateControls1();
  fontsInDesignUnits(directory());
  // A dialog's fields: Tab goes to the next control, whatever their key
  // filters take.
  for (Control* c : directory().all())
    if (auto* f = dynamic_cast<TextField*>(c)) f->setTabMovesFocus(true);
  for (const char* f : kCountFields) field(f).setDigitsAnd(u"");
  // The field reports selection changes itself: a new mark rebuilds the keys.
  auto& mark = field("txtMarkSectionFileName");
  auto selChange = [this, &mark] {
    if (!keepingMark_) mark.fire("SelChange");
  };
  // Both signals are needed: without a selection the cursor position itself is the mark, so merely
  // moving the cursor has to rebuild too.
  connect(&mark, &QLineEdit::selectionChanged, this, selChange);
  connect(&mark, &QLineEdit::cursorPositionChanged, this, selChange);
  mark.installEventFilter(this);
}

// The mark is what the user last selected in the field. The line edit drops
// its selection when it loses the focus (a click on OK, Tab); that is no new
// mark: the selection is put back and nothing is rebuilt.
bool dlgNewVennor::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::FocusOut || keepingMark_) return QWidget::eventFilter(watched, e);
  auto& mark = field("txtMarkSectionFileName");
  if (watched != &mark) return QWidget::eventFilter(watched, e);
  // Cursor and selection are read before the field handles the event, because that handling drops
  // the selection.
  const int cursor = mark.cursorPosition();
  const int start = mark.selectionStart();
  const int length = int(mark.selectedText().size());
  // While this is set, the selection signals raised by losing and restoring the mark don't fire
  // SelChange, so no rebuild starts.
  keepingMark_ = true;
  // Calls the field's own handling directly; event filters aren't consulted on this path, so this
  // one isn't entered a second time.
  static_cast<QObject&>(mark).event(e);
  // With "36" marked backwards in "inst_36", start is 5, length 2 and the cursor is at 5:
  // setSelection(7, -2) marks the same characters and leaves the cursor at 5.
  if (start >= 0 && length > 0) {
    // Selected from the far end: the cursor stays where the user left it.
    if (cursor == start) mark.setSelection(start + length, -length);
    else mark.setSelection(start, length);
  } else {
    mark.setCursorPosition(cursor);
  }
  keepingMark_ = false;
  // The field has already handled the event above; returning false would deliver it a second time.
  return true;
}

// A handler's return value matters for key events: true swallows the key, false lets it through to
// the control. The `on` helper wraps plain actions so that they return false.
void dlgNewVennor::installHandlers() {
  auto on = [this](std::string key, std::function<void()> f) {
    handlers().on(std::move(key), [f = std::move(f)](const EventArgs&) {
      f();
      return false;
    });
  };
  auto passKey = [this](std::string key) {
    handlers().on(std::move(key), [](const EventArgs&) { return false; });
  };
  auto digits = [this](std::string key) {
    handlers().on(std::move(key), [](const EventArgs& a) { return DigitFilter(a.key); });
  };
  auto rebuild = [this] { fnc_UpdateNewFileList(); };

  on("listBoxOldFiles_Change", [] {});
  on("listBoxNewFiles_Change", [] {});
  // One shared rebuild serves all the mode buttons, because it reads from the controls which of
  // them is on.
  for (const char* b : {"btn_ImportHeader", "btn_ReadFromFileName", "btn_ReadEndOfFileName", "btn_Autonumber",
                        "btn_ImportSessionFiles", "btn_SampleCDMode"})
    on(std::string(b) + "_Action", rebuild);
  for (const char* f : kCountFields) {
    on(std::string(f) + "_TextChange", rebuild);
    digits(std::string(f) + "_KeyDown");
  }
  on("txtMarkSectionFileName_ValidationError", [] {});
  on("txtMarkSectionFileName_SelChange", rebuild);
  passKey("txtMarkSectionFileName_KeyDown");
  on("LittleArrows4_Up", [this] { fnc_EinenHochOderRunter(field("edfldAutoStart"), true); });
  on("LittleArrows4_Down", [this] { fnc_EinenHochOderRunter(field("edfldAutoStart"), false); });
  on("LittleArrows5_Up", [this] { fnc_EinenHochOderRunter(field("edfldAutoIncrement"), true); });
  on("LittleArrows5_Down", [this] { fnc_EinenHochOderRunter(field("edfldAutoIncrement"), false); });
  on("LittleArrows1_Up", [this] { fnc_EinenHochOderRunter(field("txtCropNCharsRight"), true); });
  on("LittleArrows1_Down", [this] { fnc_EinenHochOderRunter(field("txtCropNCharsRight"), false); });
  on("LittleArrows2_Up", [this] { fnc_EinenHochOderRunter(field("txtCropNCharsLeft"), true); });
  on("LittleArrows2_Down", [this] { fnc_EinenHochOderRunter(field("txtCropNCharsLeft"), false); });
  on("LittleArrows3_Up", [this] { fnc_EinenHochOderRunter(field("txtFadeInSamples"), true); });
  on("LittleArrows3_Down", [this] { fnc_EinenHochOderRunter(field("txtFadeInSamples"), false); });
  on("PushButton1_Action", [this] { PushButton1_Action(); });
  on("txtInsertBeforeFileName_TextChange", rebuild);
  passKey("txtInsertBeforeFileName_KeyDown");
  on("chkAddRootKeyToFileName_Action", rebuild);
  // A press on either radio button ticks the box as well.
  on("rdoRKNumber_Action", [this] { rdoRK_MouseDown(); });
  on("rdoRKName_Action", [this] { rdoRK_MouseDown(); });
  on("txtSeparatorRK_TextChange", [this] { txtSeparatorRK_TextChange(); });
  passKey("txtSeparatorRK_KeyDown");
  on("txtReplaceThis_TextChange", rebuild);
  passKey("txtReplaceThis_KeyDown");
  on("txtReplaceThat_TextChange", rebuild);
  passKey("txtReplaceThat_KeyDown");
  // This box, like the one below, has no part in names or keys, so ticking it needs no rebuild;
  // fnc_GibtEsProcessing reads both when asked.
  on("chkBoxFadeIn_Action", [] {});
  on("chkTruncateAtLoopEnd_Action", [] {});
  // Any key may go into the fade length; the run reads its leading number.
  passKey("txtFadeInSamples_KeyDown");
  on("btnLinOrLogXFade_Action", [this] { btnLinOrLogXFade_Action(); });
  on("chkBoxOptimzeFileStructure_Action", [this] { chkBoxOptimzeFileStructure_Action(); });
  on("chkBoxReduceChunks_Action", [] {});
  on("btn_Action_Action", [this] { btn_Action_Action(); });
  on("btn_Cancel_Action", [this] { btn_Cancel_Action(); });
  on("edtSearchMask_TextChange", [this] { edtSearchMask_TextChange(); });
  passKey("edtSearchMask_KeyDown");
}

// ---- option buffer ----------------------------------------------------------------

void dlgNewVennor::fnc_HoleWerteAusDialog() {
  // Works on the member itself, so whatever isn't assigned below keeps its value from the previous
  // rebuild.
  batch::Options& o = buffer;
  const std::string insert = field("txtInsertBeforeFileName").text();
  // Leading white space is dropped while trailing space stays: "  Kick " becomes "Kick ". A text
  // of white space alone becomes empty.
  const size_t lead = insert.find_first_not_of(" \t\r\n\v\f");
  o.strInsertBeforeFileName = lead == std::string::npos ? std::string() : insert.substr(lead);
  o.intCropNCharsLeft = batch::NumberOf(field("txtCropNCharsLeft").text());
  o.intCropNCharsRight = batch::NumberOf(field("txtCropNCharsRight").text());
  // 0 adds no key, 1 follows the number button, 2 the name button. With the box ticked but neither
  // button on, the earlier choice stays.
  if (!control<CheckBox>("chkAddRootKeyToFileName").value()) {
    o.caseAddRootKeyToFileName = 0;
  } else if (control<RadioButton>("rdoRKNumber").value()) {
    o.caseAddRootKeyToFileName = 1;
  } else if (control<RadioButton>("rdoRKName").value()) {
    o.caseAddRootKeyToFileName = 2;
  }
  // The position in this array is the mode number stored in the buffer, so the order must not
  // change: btn_Autonumber gives 3, btn_SampleCDMode gives 5.
  const char* modes[] = {"btn_ImportHeader", "btn_ReadFromFileName", "btn_ReadEndOfFileName",
                         "btn_Autonumber",   "btn_ImportSessionFiles", "btn_SampleCDMode"};
  for (int m = 0; m < 6; ++m)
    if (control<RadioButton>(modes[m]).value()) o.caseWieSollUmgerechnetWerden = m;
  // The mark matters to mode 1; in the other modes the last stored mark is left as it was.
  if (o.caseWieSollUmgerechnetWerden == 1) {
    // The field counts UTF-16 units, the rules characters: a character
    // beyond the BMP is two units but one character.
    const TextField& mark = field("txtMarkSectionFileName");
    const QString name = mark.QLineEdit::text();
    const bool selected = mark.hasSelectedText();
    // Without a selection the mark is an empty one at the cursor.
    const int at = selected ? mark.selectionStart() : mark.cursorPosition();
    const int units = selected ? int(mark.selectedText().size()) : 0;
    // The start counts from 1. With "36" marked in "inst_36.wav", `at` is 5 and `units` is 2,
    // which gives start 6 and length 2.
    o.intNameselStart = characters(name.left(at)) + 1;
    o.intNameselLength = characters(name.mid(at, units));
  }
  o.intRKAutonumberStart = batch::NumberOf(field("edfldAutoStart").text());
  o.intRKAutonumberIncrementSteps = batch::NumberOf(field("edfldAutoIncrement").text());
  o.strSeparator = field("txtSeparatorRK").text();
  // Takes the first row that passed the mask, not the first file of the folder; the write-back
  // then shows it in the mark field.
  const Listbox& old = list("listBoxOldFiles");
  strFirstFilename = old.ListCount() > 0 ? old.Cell(0, 0) : std::string();
  o.strSampleCDString = strSampleCDString;
  o.replaceThis = field("txtReplaceThis").text();
  o.replaceThat = field("txtReplaceThat").text();
}

// QLineEdit::setText moves the cursor to the end and drops the selection. Skipping texts that
// compare equal lets the user go on typing in the middle of a field and keeps the mark through a
// rebuild.
void dlgNewVennor::fnc_UpdateEditFieldFallsNoetig(TextField& f, const std::string& text) {
  if (batch::EqualFolded(f.text(), text)) return;
  f.setText(text);
}

void dlgNewVennor::fnc_SchreibeWerteAusPufferInDialog() {
  // Setting the fields can raise their handlers, which lead back to fnc_UpdateNewFileList; while
  // this is set that method returns at once. It must be cleared on every way out, or the preview
  // would stop updating.
  boolUpdateLaueftGerade = true;
  const batch::Options& o = buffer;
  fnc_UpdateEditFieldFallsNoetig(field("txtInsertBeforeFileName"), o.strInsertBeforeFileName);
  // The number fields get back the value that NumberOf made of their text, so they show what the
  // rules work with.
  fnc_UpdateEditFieldFallsNoetig(field("txtCropNCharsLeft"), std::to_string(o.intCropNCharsLeft));
  fnc_UpdateEditFieldFallsNoetig(field("txtCropNCharsRight"), std::to_string(o.intCropNCharsRight));
  fnc_UpdateEditFieldFallsNoetig(field("edfldAutoStart"), std::to_string(o.intRKAutonumberStart));
  fnc_UpdateEditFieldFallsNoetig(field("edfldAutoIncrement"), std::to_string(o.intRKAutonumberIncrementSteps));
  fnc_UpdateEditFieldFallsNoetig(field("txtMarkSectionFileName"), strFirstFilename);
  auto& add = control<CheckBox>("chkAddRootKeyToFileName");
  if (o.caseAddRootKeyToFileName == 0) {
    add.setValue(false);
  } else if (o.caseAddRootKeyToFileName == 1) {
    add.setValue(true);
    control<RadioButton>("rdoRKNumber").setValue(true);
  } else if (o.caseAddRootKeyToFileName == 2) {
    add.setValue(true);
    control<RadioButton>("rdoRKName").setValue(true);
  }
  auto& bar = control<ProgressBar>("ProgressBar1");
  // A filled list sets the maximum to four steps a row, so 10 files give 40, and leaves the bar's
  // current value alone. An empty list resets the bar to 0 of 100.
  const int rows = list("listBoxOldFiles").ListCount();
  if (rows == 0) {
    bar.setMaximumValue(100);
    bar.setNumber(0);
  } else {
    bar.setMaximumValue(4LL * rows);
  }
  boolUpdateLaueftGerade = false;
}

// ---- lists ------------------------------------------------------------------------

bool dlgNewVennor::fnc_GehoertDieseDateiDazu(const std::string& name) const {
  return batch::fnc_GehoertDieseDateiDazu(field("edtSearchMask").text(), name);
}

// Needs strFolderOfFiles to be set. The arrays keep the names and keys before masking, so a new
// mask can be applied without reading the folder again. The preview is left empty; the caller has
// to run fnc_UpdateNewFileList afterwards.
void dlgNewVennor::fnc_FuelleOldFileListe() {
  list("listBoxOldFiles").DeleteAllRows();
  list("listBoxNewFiles").DeleteAllRows();
  const batch::OldFileList l = batch::fnc_FuelleOldFileListe(strFolderOfFiles);
  array_listboxoldfiles = l.names;
  array_listboxoldrootkey = l.keys;
  if (l.skippedLocked)
    editor().ask(Question::message(
        "Read only files are not imported, you can't edit those files! Please check your file list!"));
  fnc_UpdateOldFileList();
}

void dlgNewVennor::fnc_UpdateOldFileList() {
  // Empties both lists but refills the old one alone, so a rebuild of the preview must follow
  // before their rows match again.
  Listbox& old = list("listBoxOldFiles");
  Listbox& neu = list("listBoxNewFiles");
  old.setEnabledState(false);
  neu.setEnabledState(false);
  old.DeleteAllRows();
  neu.DeleteAllRows();
  for (size_t i = 0; i < array_listboxoldfiles.size(); ++i) {
    if (!fnc_GehoertDieseDateiDazu(array_listboxoldfiles[i])) continue;
    old.AddRow(array_listboxoldfiles[i]);
    // A negative key means the file has none; its cell stays blank.
    if (array_listboxoldrootkey[i] >= 0)
      old.setCell(old.ListCount() - 1, 1, batch::KeyText(array_listboxoldrootkey[i]));
  }
  old.setEnabledState(true);
  neu.setEnabledState(true);
}

// The session logic goes in by address, here and in fnc_rename, so the rules work on the same
// value that fnc_TesteAufSessionDaten handed them.
int64_t dlgNewVennor::fnc_rerootkey(const std::string& name, int64_t oldKey, int64_t index) {
  return batch::fnc_rerootkey(buffer, name, oldKey, index, &welcheSampleSessionLogik);
}

std::string dlgNewVennor::fnc_rename(const std::string& name, int64_t oldKey, int64_t index) {
  return batch::fnc_rename(buffer, name, oldKey, index, &welcheSampleSessionLogik);
}

void dlgNewVennor::fnc_UpdateNewFileList() {
  // Turns back calls raised by the write-back at the end of this method, which would otherwise
  // recurse.
  if (boolUpdateLaueftGerade) return;
  fnc_HoleWerteAusDialog();
  Listbox& neu = list("listBoxNewFiles");
  neu.DeleteAllRows();
  // Counts the files that pass the mask, not array positions. If the second of three files is
  // masked out, the others get 0 and 1, so numbering has no gap and the rows line up with the old
  // list.
  int64_t j = 0;
  for (size_t i = 0; i < array_listboxoldfiles.size(); ++i) {
    const std::string& name = array_listboxoldfiles[i];
    const int64_t oldKey = array_listboxoldrootkey[i];
    if (!fnc_GehoertDieseDateiDazu(name)) continue;
    neu.AddRow(fnc_rename(name, oldKey, j));
    const int64_t k = fnc_rerootkey(name, oldKey, j);
    if (k >= 0) neu.setCell(neu.ListCount() - 1, 1, batch::KeyText(k));
    ++j;
  }
  fnc_SchreibeWerteAusPufferInDialog();
}

// Copies the first column from top to bottom, so callers see the names left after masking.
std::vector<std::string> dlgNewVennor::column0(std::string_view listName) const {
  const Listbox& l = list(listName);
  std::vector<std::string> out;
  for (int r = 0; r < l.ListCount(); ++r) out.push_back(l.Cell(r, 0));
  return out;
}

// ---- status and checks --------------------------------------------------------------

void dlgNewVennor::fnc_CurrentProgressStatus(int64_t index) { control<ProgressBar>("ProgressBar1").setNumber(index); }

void dlgNewVennor::fnc_StatusText(const std::string& text, int64_t index) {
  fnc_CurrentProgressStatus(index);
  control<Label>("statusZeileRK").setText(Trim(text));
}

bool dlgNewVennor::fnc_GibtEsProcessing() const {
  if (control<CheckBox>("chkTruncateAtLoopEnd").value()) return true;
  return control<CheckBox>("chkBoxFadeIn").value();
}

bool dlgNewVennor::fnc_CheckObRenamingGewuenscht() const {
  return batch::fnc_CheckObRenamingGewuenscht(column0("listBoxOldFiles"), column0("listBoxNewFiles"));
}

// Passes the unmasked names as well as the two lists, which gives the rule the files that the mask
// hides.
bool dlgNewVennor::fnc_testeobrenamemoeglich() const {
  return batch::fnc_testeobrenamemoeglich(array_listboxoldfiles, column0("listBoxOldFiles"),
                                          column0("listBoxNewFiles"));
}

// ---- sample session -----------------------------------------------------------------

bool dlgNewVennor::fnc_TesteObAlleDateienSoSind(const std::string& prefix) const {
  return batch::fnc_TesteObAlleDateienSoSind(column0("listBoxOldFiles"), prefix);
}

void dlgNewVennor::fnc_TesteAufSessionDaten() {
  const std::string question = "Do you want to import these files as sample session?";
  Question q;
  q.kind = Question::Kind::YesNo;
  q.icon = Question::Icon::Question;
  q.title = question;
  q.defaultAnswer = Answer::Yes;
  q.text = question + "\n\ninst_36_4_001.wav, inst_36_4_002.wav, inst_36_4_003.wav...\n\nwould be renamed to\n\n"
                      "inst_36.wav, inst_40.wav, inst_44.wav...";
  const std::vector<std::string> names = column0("listBoxOldFiles");
  // Without rows there is no first name to judge, so nothing is asked.
  if (names.empty()) return;
  const std::string& first = names[0];
  // The first name alone decides whether the question appears; a result below 1 means it doesn't.
  // This call comes before the common part is worked out because that step reads
  // welcheSampleSessionLogik.
  if (batch::fnc_intRKImportSessionFilesFromName(first, &welcheSampleSessionLogik) < 1) return;
  if (editor().ask(q) != Answer::Yes) return;
  const std::string common = batch::fnc_strRKNeuerKompletterDateiname(first, welcheSampleSessionLogik);
  if (common.empty()) return;
  const bool all = fnc_TesteObAlleDateienSoSind(common);
  // The common part goes into the insert field when every listed name passes the prefix test;
  // otherwise the field is emptied.
  field("txtInsertBeforeFileName").setText(all ? common : std::string());
  int64_t longest = 0;
  for (const std::string& n : names) longest = std::max<int64_t>(longest, batch::CharCount(n));
  // With a longest name of 17 characters and a common part of 5, the crop is 17 when all names
  // share the prefix, and 17 - 5 - 4 = 8 when they don't.
  const int64_t crop = all ? longest : longest - batch::CharCount(common) - 4;
  field("txtCropNCharsRight").setText(std::to_string(crop));
  control<CheckBox>("chkAddRootKeyToFileName").setValue(true);
  auto& session = control<RadioButton>("btn_ImportSessionFiles");
  session.setValue(true);
  session.setFocus();
  control<PushButton>("btn_Action").setDefaultButton(false);
  // Program changes raise no change events here: one rebuild shows the preset.
  fnc_UpdateNewFileList();
}

// ---- working folder, open and close ---------------------------------------------------

bool dlgNewVennor::fnc_SetPathToFiles(const std::string& path) {
  // Accepts a folder or an existing file, whose folder is then taken: "/snd/a.wav" gives "/snd/".
  // On failure the stored folder is cleared, while the label and title keep their old text.
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    strFolderOfFiles.clear();
    return false;
  }
  std::string folder = path;
  if (!S_ISDIR(st.st_mode)) {
    folder = parentOf(path);
    if (folder.empty() || !isFolder(folder)) {
      strFolderOfFiles.clear();
      return false;
    }
  }
  // The stored folder ends in a slash on every successful path; "/" stays as it is.
  if (folder.back() != '/') folder += '/';
  strFolderOfFiles = folder;
  control<Label>("txtCurrentDirDisplay").setText(folder);
  const App* app = App::instance();
  const std::string name = app ? app->strAppNameAndVersion.toStdString() : std::string("Tevral WAV");
  // Built from the stored title rather than the current one, so repeated calls don't pile up
  // prefixes. Event_Open must have stored it before.
  setWindowTitle(qs(name + " - " + strOriginalWindowTitle));
  return true;
}

void dlgNewVennor::fnc_StoreWindowTitle() {
  // Has to run while the design title is still showing: after fnc_SetPathToFiles the application
  // name would be stored with it and appear twice.
  strOriginalWindowTitle = windowTitle().toStdString() + (tevral::App().boolC4isSixty ? " (C4=60) " : " (C3=60) ");
}

void dlgNewVennor::Event_Open() {
  // Below the menu bar of the screen the window opens on.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Moves the window down but not up: with the usable area starting at 25 and the frame at 10,
    // the frame lands at 25.
    const int top = screen->availableGeometry().top();
    if (frameGeometry().top() < top) move(x(), top + (y() - frameGeometry().top()));
  }
  // Read once when the window is built, so a later change of this setting shows in the next new
  // window. Unticking the box also keeps fnc_GibtEsProcessing from counting it.
  if (tevral::App().intAddSamplesAfterLoopEnd > 0) {
    auto& truncate = control<CheckBox>("chkTruncateAtLoopEnd");
    truncate.setText("Truncate not possible with current preferences");
    truncate.Control::setToolTip(
        "Sorry, with current preferences / settings it is not possible to truncate at loop end! Please disable the "
        "'Fill up valid data points / samples after loop end' setting in preferences!");
    truncate.setValue(false);
    truncate.setEnabledState(false);
  }
  control<CheckBox>("chkBoxReduceChunks").setValue(tevral::App().bolReduceChunks);
  control<CheckBox>("chkBoxOptimzeFileStructure")
      .setText(tevral::App().boolSchreibeSMPLBeforeDATA ? "Optimize structure, SMPL/INST before DATA"
                                                        : "Optimize structure, SMPL/INST after DATA");
  fnc_StoreWindowTitle();
}

void dlgNewVennor::closeEvent(QCloseEvent* e) {
  if (running_) {
    // Closing mid-run stops the run between files; the window closes after.
    cancelRun_ = true;
    // fnc_StarteAction is still on the call stack and uses this window; accepting the close would
    // let Qt delete it during the run. btn_Action_Action calls close() again once the run has
    // returned.
    e->ignore();
    return;
  }
  // Runs before the base handler, while the controls that the report is read from still exist.
  Event_Close();
  QWidget::closeEvent(e);
}

void dlgNewVennor::Event_Close() {
  CloseReport r;
  // Judged by the masked list: if the mask hides every file, this is false although the folder has
  // some.
  r.listed = list("listBoxOldFiles").ListCount() > 0;
  r.folder = strFolderOfFiles;
  r.editorFile = strGeoffneteDatei;
  r.processing = fnc_GibtEsProcessing();
  // An installed hook replaces the default return to the main window; the two don't both run.
  if (auto& hook = closeHook()) hook(r);
  else BatchWindowReturnsToMainWindow(r);
  // The main window is back: what was asked of it meanwhile runs now.
  standAside(false);
}

// ---- handlers -------------------------------------------------------------------------

bool dlgNewVennor::DigitFilter(const KeyPress& key) {
  // "7" gives false and reaches the field, "a" gives true and is swallowed. A key whose text isn't
  // exactly one character gets code -1 and is swallowed too.
  const int c = keyCode(key);
  if (c == 8 || c == 29 || c == 28 || c == 127) return false;
  if (c >= '0' && c <= '9') return false;
  return true;
}

void dlgNewVennor::fnc_EinenHochOderRunter(TextField& f, bool up) {
  // Up stops at INT64_MAX instead of overflowing. Down goes from 1 to 0 and then stops: at 0 or
  // below it returns without touching the field or rebuilding.
  const int64_t n = batch::NumberOf(f.text());
  if (up) {
    f.setText(std::to_string(n == INT64_MAX ? n : n + 1));
  } else if (n > 0) {
    f.setText(std::to_string(n - 1));
  } else {
    return;
  }
  // A program change raises no TextChange: the step rebuilds like typing does.
  if (&f != &field("txtFadeInSamples")) fnc_UpdateNewFileList();
}

void dlgNewVennor::rdoRK_MouseDown() {
  // The box must be ticked before the rebuild, which otherwise reads it as "no key" and ignores
  // the chosen button.
  auto& add = control<CheckBox>("chkAddRootKeyToFileName");
  if (!add.value()) add.setValue(true);
  fnc_UpdateNewFileList();
}

void dlgNewVennor::txtSeparatorRK_TextChange() {
  auto& add = control<CheckBox>("chkAddRootKeyToFileName");
  if (!add.value()) add.setValue(true);
  fnc_UpdateNewFileList();
}

void dlgNewVennor::edtSearchMask_TextChange() {
  // The old list comes first: the rebuild takes the first file name and the row count for the
  // progress bar from it.
  fnc_UpdateOldFileList();
  fnc_UpdateNewFileList();
}

void dlgNewVennor::btnLinOrLogXFade_Action() {
  auto& b = control<BevelButton>("btnLinOrLogXFade");
  b.setPicture(pictureSource()(b.value() ? "fadelinear2" : "fadelinear"));
}

void dlgNewVennor::chkBoxOptimzeFileStructure_Action() {
  // Unticking the structure box greys out the other one but leaves its tick as it was.
  control<CheckBox>("chkBoxReduceChunks").setEnabledState(control<CheckBox>("chkBoxOptimzeFileStructure").value());
}

void dlgNewVennor::PushButton1_Action() {
  const int rows = list("listBoxOldFiles").ListCount();
  // The expected number of keys is the count of rows left after masking. The confirmed list comes
  // back through SampleCDConfirmed.
  if (auto& open = configureSampleCD()) open(*this, strSampleCDString, rows < 1 ? 0 : rows);
}

void dlgNewVennor::SampleCDConfirmed(const std::string& keyList) {
  strSampleCDString = Trim(keyList);
  // The mode is switched before the rebuild, because that reads the mode from the buttons.
  control<RadioButton>("btn_SampleCDMode").setValue(true);
  fnc_UpdateNewFileList();
}

void dlgNewVennor::btn_Cancel_Action() {
  if (running_) {
    // Just leaves a request; the run asks for it through its `cancelled` hook.
    cancelRun_ = true;
    return;
  }
  close();
}

void dlgNewVennor::btn_Action_Action() {
  // The run pumps events, so this handler could be entered again while it works.
  if (running_) return;
  if (list("listBoxOldFiles").ListCount() == 0) {
    close();
    return;
  }
  // The conflict test matters only when the first check reports a wanted rename. On a conflict the
  // window stays open with its settings.
  if (fnc_CheckObRenamingGewuenscht() && !fnc_testeobrenamemoeglich()) {
    editor().ask(Question::message(
        "Sorry, renaming of files is not possible with current settings! Some filenames conflict with each other, "
        "please correct your settings and try again!! No contents have been changed!"));
    return;
  }
  auto& ok = control<PushButton>("btn_Action");
  auto& cancel = control<PushButton>("btn_Cancel");
  const std::string caption = ok.text();
  ok.setText("Processing...");
  fnc_StatusText(ok.text(), 0);
  ok.setEnabledState(false);
  // Cancel stays usable: it stops the run between two files.
  fnc_StarteAction();
  // The run has returned and running_ is false again, so the close() below is accepted. This point
  // is also reached after a cancel, so the window closes then too.
  ok.setEnabledState(true);
  cancel.setEnabledState(true);
  ok.setText(caption);
  fnc_StatusText("", 0);
  close();
}

void dlgNewVennor::fnc_StarteAction() {
  const Listbox& old = list("listBoxOldFiles");
  const Listbox& neu = list("listBoxNewFiles");
  std::vector<batch::RunRow> rows;
  // Rows are paired by position, so unequal lists can't be matched and the run doesn't start. The
  // texts are copied, which makes the run independent of later changes to the lists.
  if (old.ListCount() == neu.ListCount()) {
    for (int r = 0; r < neu.ListCount(); ++r)
      rows.push_back({old.Cell(r, 0), old.Cell(r, 1), neu.Cell(r, 0), neu.Cell(r, 1)});
  } else {
    control<ProgressBar>("ProgressBar1").setMaximumValue(neu.ListCount());
    return;
  }
  batch::RunHooks hooks;
  hooks.status = [this](std::string_view text, int64_t index) { fnc_StatusText(std::string(text), index); };
  hooks.setMaximum = [this](int64_t m) { control<ProgressBar>("ProgressBar1").setMaximumValue(m); };
  // The hooks capture this window, which must outlive the run; closeEvent sees to that by refusing
  // to close.
  hooks.cancelled = [this] { return cancelRun_; };
  // Without this, clicks wouldn't be handled until the run is over, and Cancel could not set its
  // flag in time.
  hooks.pump = [] { DoEvents(0); };
  // The options stay as the run found them while it pumps events.
  const char* options[] = {"GroupBox2", "GroupBox4", "GroupBox5", "edtSearchMask"};
  for (const char* o : options) find(o)->setEnabledState(false);
  running_ = true;
  // Clears a request left from an earlier run, which would otherwise stop this one.
  cancelRun_ = false;
  {
    BusyScope busy;
    // The editor's file name goes in by address, so a change made by the run reaches the report
    // that Event_Close builds.
    batch::fnc_StarteAction(strFolderOfFiles, rows, field("edtSearchMask").text(), hooks, &strGeoffneteDatei);
  }
  running_ = false;
  for (const char* o : options) find(o)->setEnabledState(true);
}

// ---- the openers' entry sequence ------------------------------------------------------------

bool OpenBatchWindowOn(const std::string& target, const std::string& editorFile, QWidget* from) {
  const std::string t = Trim(target);
  if (t.empty()) {
    dlgNewVennor::Get(from).show();
    return true;
  }
  // The editor's file may be gone from disk (deleted from the file list while
  // the document stays open); its folder is still the one to work on.
  struct stat st{};
  const bool folder = ::stat(t.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  // A deleted "/snd/kick.wav" still leads to "/snd". If that folder is gone too, the method
  // returns before Get(), so a failed opening creates no window.
  const std::string workingFolder = folder ? t : parentOf(t);
  if (!folder && (workingFolder.empty() || !isFolder(workingFolder))) return false;
  dlgNewVennor& w = dlgNewVennor::Get(from);
  // Hidden while it is filled, so the session question comes before the window shows.
  w.hide();
  // Gets the folder, not the target, because fnc_SetPathToFiles rejects a file that no longer
  // exists. The order of these calls matters: the folder is read into the lists, then the preview
  // is built, and the session test needs the listed names.
  w.fnc_SetPathToFiles(workingFolder);
  w.fnc_FuelleOldFileListe();
  w.fnc_UpdateNewFileList();
  // A folder target means that no editor file takes part, so a name left from an earlier opening
  // is cleared.
  w.strGeoffneteDatei = folder ? std::string() : editorFile;
  w.fnc_TesteAufSessionDaten();
  w.show();
  w.raise();
  w.activateWindow();
  return true;
}

void ShowBatchWindow(const std::string& target, const std::string& editorFile, QWidget* from) {
  // The main window is prepared before the folder is read, and only when there is a target. It is
  // left only if the batch window did open.
  if (!Trim(target).empty()) BatchWindowPreparesMainWindow();
  if (OpenBatchWindowOn(target, editorFile, from)) BatchWindowLeavesMainWindow();
}

}  // namespace tevral::gui
