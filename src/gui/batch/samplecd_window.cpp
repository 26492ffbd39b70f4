/*
 * Lets the user edit a list of root keys and passes it to the batch window. Get() builds the
 * single window, shows it and runs Event_Open, which fills the counter and switches drops on.
 * Typing, loading, dropping, converting and importing all change the one text area, and each
 * change leads to PruefeBeschrifte, which compares the keys with intMaxFiles. SetMaxFiles only
 * stores its number, so a caller that sets it on an open window has to call PruefeBeschrifte
 * afterwards to refresh the display. OK sends the trimmed text through the batch link and closes
 * the window.
 */
#include "gui/batch/samplecd_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <vector>

#include "core/app/file_types.h"
#include "core/batch/samplecd.h"
#include "gui/app/file_dialogs.h"
#include "gui/controls/design_fonts.h"

namespace tevral::gui {
namespace {

// Locking both side edges makes a control widen with the window, while LB keeps its size and its
// distance from the left and bottom edges.
constexpr unsigned LTR = LockLeft | LockTop | LockRight;
constexpr unsigned LB = LockLeft | LockBottom;

constexpr std::string_view kHelp =
    "This function allows you to add pitch information to the exported file names. Please enter the MIDI note "
    "numbers / note names of the samples. Use a space to separate the values. The number of values should match "
    "the number of files.\n\nExample: c0 d0 e0 f#0 g#0 a0 b0 c1... or 24 28 32...";
constexpr std::string_view kGetTip =
    "If you want to manually edit root keys, this function imports root keys from the file list. Your text will be "
    "replaced by the imported numbers.";

// A row's name and event form the handler key used in _CreateControls0: EditField1 with KeyDown
// gives "EditField1_KeyDown". Renaming a row means changing that key too, as well as the control
// lookups by name. The caption of txtCounting is replaced as soon as Event_Open runs.
constexpr ControlRow kRows0[] = {
    {.name = "StaticText1", .kind = Kind::Label, .rect = {20, 14, 568, 86}, .locks = LTR, .tabIndex = 0,
     .caption = kHelp, .fontSize = 12, .allowFocus = false, .align = Align::Left, .multiline = true},
    {.name = "EditField1", .kind = Kind::TextArea, .rect = {20, 112, 569, 115}, .locks = LockAll, .tabIndex = 1,
     .tooltip = "Enter root keys, that will be used as reference for each file. Use space as separator between the "
                "text descriptions. Number of items must match the number of files, otherwise not all files will get "
                "new values.",
     .events = "TextChange KeyDown", .align = Align::Left, .multiline = true},
    {.name = "PushButton1", .kind = Kind::PushButton, .rect = {364, 325, 224, 22}, .locks = LockRight | LockBottom,
     .tabIndex = 2, .caption = "OK", .fontSize = 12, .events = "Action", .defaultButton = true},
    {.name = "PushButton2", .kind = Kind::PushButton, .rect = {475, 232, 113, 22}, .locks = LB, .tabIndex = 3,
     .caption = "Clear text",
     .tooltip = "Clears all information. Please remember to save your text if you might need it again!",
     .fontSize = 12, .events = "Action"},
    {.name = "PushButton3", .kind = Kind::PushButton, .rect = {19, 232, 140, 22}, .locks = LB, .tabIndex = 4,
     .caption = "Load textfile", .tooltip = "Loads a list with sample numbers or names...", .fontSize = 12,
     .events = "Action"},
    {.name = "PushButton4", .kind = Kind::PushButton, .rect = {171, 232, 140, 22}, .locks = LB, .tabIndex = 5,
     .caption = "Save textfile", .tooltip = "Saves the current list text as textfile...", .fontSize = 12,
     .events = "Action"},
    {.name = "PushButton5", .kind = Kind::PushButton, .rect = {19, 255, 140, 22}, .locks = LB, .tabIndex = 6,
     .caption = "Convert name to nr",
     .tooltip = "This function converts names (c3 c#3 d3) to numbers (60 61 62).", .fontSize = 12,
     .events = "Action"},
    {.name = "PushButton6", .kind = Kind::PushButton, .rect = {171, 255, 140, 22}, .locks = LB, .tabIndex = 7,
     .caption = "Convert nr to name",
     .tooltip = "This function converts numbers (60 61 62) to names (c3 c#3 d3).", .fontSize = 12,
     .events = "Action"},
    {.name = "ProgressBar1", .kind = Kind::ProgressBar, .rect = {20, 292, 572, 12},
     .locks = LockLeft | LockRight | LockBottom, .tabIndex = 8, .minimum = 0, .maximum = 100, .value = 0},
    {.name = "txtCounting", .kind = Kind::Label, .rect = {20, 326, 331, 20}, .locks = LB, .tabIndex = 9,
     .caption = "Untitled", .fontSize = 12, .allowFocus = false, .align = Align::Left},
    {.name = "PushButton7", .kind = Kind::PushButton, .rect = {323, 232, 140, 22}, .locks = LB, .tabIndex = 10,
     .caption = "Get from old filelist", .tooltip = kGetTip, .fontSize = 12, .events = "Action"},
    {.name = "PushButton8", .kind = Kind::PushButton, .rect = {323, 255, 140, 22}, .locks = LB, .tabIndex = 11,
     .caption = "Get from new filelist", .tooltip = kGetTip, .fontSize = 12, .events = "Action"},
};

// The QPointer turns null by itself when Qt deletes the closed window, so Open() then returns null
// and Get() builds a new one.
QPointer<dlgSampleCD>& theWindow() {
  static QPointer<dlgSampleCD> w;
  return w;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Compares only the part after the last dot, without regard to case: "keys.v2.TXT" is tested as
// ".txt". The entries in Extensions are separated by semicolons and have to carry their dot to
// match.
bool isTextFileName(const QString& path) {
  const QString suffix = "." + QFileInfo(path).suffix().toLower();
  for (const QString& ext : qs(FileTypes::Textfile().Extensions).split(';', Qt::SkipEmptyParts))
    if (suffix == ext.toLower()) return true;
  return false;
}

}  // namespace

// Both functions start out empty, so a caller tests each one before calling it.
SampleCdBatchLink& sampleCdBatchLink() {
  static SampleCdBatchLink link;
  return link;
}

// The function is returned by reference, so assigning to it replaces the dialog for every later
// call.
std::function<QString(QWidget*)>& dlgSampleCD::OpenDialog() {
  static std::function<QString(QWidget*)> f = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QString(), QString(), dialogFilter(FileTypes::Textfile()));
  };
  return f;
}

std::function<QString(QWidget*)>& dlgSampleCD::SaveDialog() {
  static std::function<QString(QWidget*)> f = [](QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QString(), QStringLiteral("Names.txt"),
                                        filterFromExtensions(FileTypes::Textfile().Extensions));
  };
  return f;
}

std::function<void(QWidget*, const std::string&)>& dlgSampleCD::Report() {
  static std::function<void(QWidget*, const std::string&)> f = [](QWidget* parent, const std::string& text) {
    QMessageBox::warning(parent, QStringLiteral("Sample CD Mode"), QString::fromStdString(text));
  };
  return f;
}

dlgSampleCD* dlgSampleCD::Open() { return theWindow().data(); }

dlgSampleCD& dlgSampleCD::Get(QWidget* over) {
  // A window already open is returned as it is: `over` is ignored and neither the position nor the
  // text changes.
  if (auto* w = theWindow().data()) return *w;
  auto* w = new dlgSampleCD();
  // Registered before it is shown, so code that runs during show() or Event_Open already finds
  // this window through Open().
  theWindow() = w;
  placeOver(*w, over);
  w->show();
  w->Event_Open();
  return *w;
}

// QWidget has to stay the first base: ControlWindow installs an event filter on *this while it is
// being constructed, and its destructor needs the controls before QWidget deletes them.
dlgSampleCD::dlgSampleCD() : QWidget(nullptr), ControlWindow("dlgSampleCD", *this) {
  // Closing destroys the window, so a reference from Get() must not be kept beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();
}

void dlgSampleCD::Layout() {
  setWindowTitle("Sample CD Mode");
  // CustomizeWindowHint turns off the default title bar buttons, so just those named here appear
  // and there is no maximize button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  // Not resizable: the limits of the design hold only for code that resizes.
  setFixedSize(608, 370);
}

void dlgSampleCD::CreateControls() { _CreateControls0(); }

void dlgSampleCD::_CreateControls0() {
  // The handlers are registered before build(), which passes the handler table on to the controls
  // it creates.
  handlers().on("EditField1_TextChange", [this](const EventArgs&) {
    EditField1_TextChange();
    return false;
  });
  handlers().on("EditField1_KeyDown", [this](const EventArgs& a) { return EditField1_KeyDown(a.key.key); });
  const std::pair<const char*, void (dlgSampleCD::*)()> buttons[] = {
      {"PushButton1_Action", &dlgSampleCD::PushButton1_Action}, {"PushButton2_Action", &dlgSampleCD::PushButton2_Action},
      {"PushButton3_Action", &dlgSampleCD::PushButton3_Action}, {"PushButton4_Action", &dlgSampleCD::PushButton4_Action},
      {"PushButton5_Action", &dlgSampleCD::PushButton5_Action}, {"PushButton6_Action", &dlgSampleCD::PushButton6_Action},
      {"PushButton7_Action", &dlgSampleCD::PushButton7_Action}, {"PushButton8_Action", &dlgSampleCD::PushButton8_Action},
  };
  // The method pointer is captured by value because the table of buttons is gone when this
  // function returns.
  for (auto [key, method] : buttons)
    handlers().on(key, [this, method](const EventArgs&) {
      (this->*method)();
      return false;
    });
  build(kRows0);

  // From here on the code needs the controls to exist, so it has to follow build().
  fontsInDesignUnits(directory());
  auto& edit = control<TextArea>("EditField1");
  // Tab moves on to the next control instead of putting a tab character into the list.
  edit.setTabChangesFocus(true);
  edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The text area reports typing; a text set by any other way refreshes the
  // counter here, so every change counts once.
  connect(&edit, &QPlainTextEdit::textChanged, this, [this, &edit] {
    if (!edit.hasFocus()) EditField1_TextChange();
  });
  // Drops reach the text area's viewport; they are taken here, and only once
  // the Open event has switched them on.
  edit.setAcceptDrops(false);
  edit.viewport()->setAcceptDrops(false);
  edit.viewport()->installEventFilter(this);
}

std::string dlgSampleCD::keyText() const { return control<TextArea>("EditField1").text(); }

void dlgSampleCD::setKeyText(std::string_view text) { control<TextArea>("EditField1").setText(text); }

int64_t dlgSampleCD::check(std::string_view text, int64_t max) { return samplecd::check(text, max); }

void dlgSampleCD::PruefeBeschrifte() {
  const int64_t files = intMaxFiles;
  const int64_t keys = check(keyText(), files);
  auto& bar = control<ProgressBar>("ProgressBar1");
  // The range is set before the value, so that the new count is measured against the new number of
  // files. With no files the old maximum stays, which is 100 from the table if none was set since;
  // the bar never gets an empty range from here.
  if (files > 0 && bar.Maximum() != files) bar.setMaximumValue(files);
  bar.setNumber(keys);
  control<Label>("txtCounting").setText(samplecd::counterText(keys, files));
}

// Needs the window to be shown already, because the frame's position is read here.
void dlgSampleCD::Event_Open() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect frame = frameGeometry();
    const int available = screen->availableGeometry().top();
    // Moves the window down if its frame starts above the usable area, and keeps its left edge.
    // With a usable top of 25, a frame at 10 goes to 25 and one at 200 stays.
    move(frame.left(), available > frame.top() ? available : frame.top());
  }
  PruefeBeschrifte();
  auto& edit = control<TextArea>("EditField1");
  // Qt sends drag events only to a widget that accepts drops, and eventFilter refuses them until
  // dropsAccepted_ is set, so both are needed.
  edit.setAcceptDrops(true);
  edit.viewport()->setAcceptDrops(true);
  dropsAccepted_ = true;
  edit.setFocus();
}

void dlgSampleCD::changeEvent(QEvent* e) {
  // Qt sends ActivationChange on gaining and on losing activation; isActiveWindow() picks out the
  // gain.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Event_Activate();
  QWidget::changeEvent(e);
}

void dlgSampleCD::closeEvent(QCloseEvent* e) {
  // Event_Close gets no event and returns nothing, so it cannot stop the window from closing.
  Event_Close();
  QWidget::closeEvent(e);
}

// Returns the local files with a text extension, in their dropped order. firstIsFile tells whether
// the first item is a local file of whatever type, and is set even when there is no data. A
// picture followed by keys.txt gives keys.txt and true; a web address followed by keys.txt gives
// keys.txt and false, which the callers refuse.
QStringList dlgSampleCD::textFiles(const QMimeData* data, bool* firstIsFile) {
  QStringList out;
  *firstIsFile = false;
  if (!data || !data->hasUrls()) return out;
  const QList<QUrl> urls = data->urls();
  *firstIsFile = !urls.isEmpty() && urls.first().isLocalFile();
  for (const QUrl& u : urls)
    if (u.isLocalFile() && isTextFileName(u.toLocalFile())) out << u.toLocalFile();
  return out;
}

// Returning true for the drag and drop events keeps them from the text area, which would otherwise
// apply its own drop handling. Other events pass through unchanged.
bool dlgSampleCD::eventFilter(QObject* watched, QEvent* e) {
  auto& edit = control<TextArea>("EditField1");
  if (watched != edit.viewport()) return false;
  switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves both
      // cases.
      auto* d = static_cast<QDropEvent*>(e);
      bool first = false;
      // The order of this test matters: textFiles() has to run before `first` is read, because it
      // sets it.
      if (dropsAccepted_ && !textFiles(d->mimeData(), &first).isEmpty() && first) d->acceptProposedAction();
      else d->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      bool first = false;
      const QStringList files = textFiles(d->mimeData(), &first);
      if (dropsAccepted_ && first && !files.isEmpty()) {
        d->acceptProposedAction();
        EditField1_DropObject(files);
      } else {
        d->ignore();
      }
      return true;
    }
    default: return false;
  }
}

// Adds the files to the present text one after another. A file that fails is noted and skipped, so
// the rest still arrive, and the failures are reported together in one message at the end.
void dlgSampleCD::EditField1_DropObject(const QStringList& paths) {
  std::vector<std::string> unread;
  for (const QString& path : paths) {
    std::string error;
    const auto text = samplecd::LoadKeyList(path.toStdString(), &error);
    if (!text) {
      unread.push_back(QFileInfo(path).fileName().toStdString() + ": " + error);
      continue;
    }
    setKeyText(samplecd::appendDropped(keyText(), *text));
  }
  if (!unread.empty()) {
    std::string message = "These files could not be read:";
    for (const auto& u : unread) message += "\n" + u;
    Report()(this, message);
  }
}

void dlgSampleCD::EditField1_TextChange() { PruefeBeschrifte(); }

bool dlgSampleCD::EditField1_KeyDown(const QString& key) { return samplecd::swallowsKey(key.toStdString()); }

void dlgSampleCD::PushButton1_Action() {
  // The batch window this list belongs to is gone: nothing to hand over,
  // and the list stays here rather than going into a new, empty window.
  if (!openWindow("dlgNewVennor")) return;
  // An empty text is not refused here; it is handed over like a filled one.
  const std::string list = samplecd::trimmed(keyText());
  if (auto& set = sampleCdBatchLink().setSampleCDString) set(list);
  if (Control* mode = resolveControl("dlgNewVennor.btn_SampleCDMode")) mode->setValue(true);
  // Runs after the list and the mode have been set, so that the update can work with both.
  if (auto& update = sampleCdBatchLink().fnc_UpdateNewFileList) update();
  // Stays last, since closing hands this window to Qt for deletion.
  close();
}

void dlgSampleCD::PushButton2_Action() { setKeyText(""); }

void dlgSampleCD::PushButton3_Action() {
  const QString path = OpenDialog()(this);
  if (path.isEmpty()) return;
  std::string error;
  const auto text = samplecd::LoadKeyList(path.toStdString(), &error);
  // A failed load returns before the field is touched, so the present list survives.
  if (!text) {
    Report()(this, "The file \"" + QFileInfo(path).fileName().toStdString() + "\" could not be read. " + error);
    return;
  }
  setKeyText("");
  setKeyText(*text);
}

void dlgSampleCD::PushButton4_Action() {
  const QString path = SaveDialog()(this);
  if (path.isEmpty()) return;
  std::string error;
  // Saves the text just as it stands in the field, whereas OK trims it first.
  if (!samplecd::SaveKeyList(path.toStdString(), keyText(), &error))
    Report()(this, "The list could not be saved as \"" + QFileInfo(path).fileName().toStdString() + "\". " + error);
}

void dlgSampleCD::convertNrToName() { setKeyText(samplecd::convertNrToName(keyText())); }

void dlgSampleCD::convertNameToNr() { setKeyText(samplecd::convertNameToNr(keyText())); }

// Replaces the key text with the second column of a batch window list box. If the batch window is
// closed, or the name does not lead to a list box, the text stays as it is.
void dlgSampleCD::keysFromBatchList(std::string_view listName) {
  if (!openWindow("dlgNewVennor")) return;
  auto* list = dynamic_cast<Listbox*>(resolveControl("dlgNewVennor." + std::string(listName)));
  if (!list) return;
  std::vector<std::string> cells;
  const int rows = list->ListCount();
  // A negative row count would become a huge size in the cast, so it is taken as zero.
  cells.reserve(size_t(rows > 0 ? rows : 0));
  // Every row adds one cell, even an empty one, so the cells keep the order of the files.
  for (int i = 0; i < rows; ++i) cells.push_back(list->Cell(i, 1));
  setKeyText(samplecd::keysFromCells(cells));
}

void dlgSampleCD::PushButton7_Action() { keysFromBatchList("listBoxOldFiles"); }

void dlgSampleCD::PushButton8_Action() { keysFromBatchList("listBoxNewFiles"); }

}  // namespace tevral::gui
