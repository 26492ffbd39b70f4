#include "gui/filelist/header_listing_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTreeWidget>

#include <algorithm>

#include "core/filelist/header_listing.h"
#include "gui/controls/anchors.h"
#include "gui/controls/design_fonts.h"
#include "gui/controls/pump.h"
#include "gui/filelist/file_list_window.h"

namespace tevral::gui {

namespace {

constexpr Size kDesign{327, 442};

constexpr ControlRow kRows[] = {
    {.name = "PushButton1", .kind = Kind::PushButton, .rect = {258, 419, 69, 22}, .locks = LockRight | LockBottom,
     .tabIndex = 0, .caption = "OK", .fontSize = 12, .events = "Action", .defaultButton = true},
    {.name = "EditField1", .kind = Kind::TextArea, .rect = {0, 0, 327, 421}, .locks = LockAll, .tabIndex = 1,
     .fontSize = 12, .events = "KeyDown", .readOnly = true},
    {.name = "StaticText1", .kind = Kind::Label, .rect = {0, 422, 253, 20},
     .locks = LockLeft | LockRight | LockBottom, .tabIndex = 2, .fontSize = 12, .bold = true,
     .textColor = 0xFF0000},
};

QPointer<dlgFileInfo>& openWindow() {
  static QPointer<dlgFileInfo> w;
  return w;
}

}  // namespace

dlgFileInfo::dlgFileInfo()
    : QWidget(nullptr, Qt::Dialog), ControlWindow("dlgFileInfo", *this), parent_(QApplication::activeWindow()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Header listing"));
  resize(kDesign.width, kDesign.height);
  setMinimumSize(327, 350);
  setMaximumSize(32000, 32000);
  dir_.windowDesign = kDesign;
  handlers().on("PushButton1_Action", [this](const EventArgs&) {
    PushButton1_Action();
    return false;
  });
  // Every key goes on to the read-only text area, which changes nothing.
  handlers().on("EditField1_KeyDown", [](const EventArgs&) { return false; });
  build(kRows);

  TextArea& text = EditField1();
  // Texts from the file are shown as they are: plain text, never markup or links.
  text.setUndoRedoEnabled(false);
  text.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A vertical scroll bar only: a line longer than the window wraps, at a
  // blank where it has one, so that every character stays in view.
  text.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  text.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(12);
  // The listing's columns line up only in letters of one width. The system's
  // fixed font can name a family that the font system does not mark as fixed
  // pitch, so fixed pitch is asked for as well.
  fixed.setFixedPitch(true);
  fixed.setStyleHint(QFont::TypeWriter);
  text.setFont(fixed);
  // At the design's size a separator line of the listing fits the window.
  fontsInDesignUnits(directory());
  QPalette pal = text.palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  text.setPalette(pal);
  StaticText1().setTextFormat(Qt::PlainText);
  StaticText1().setTextInteractionFlags(Qt::NoTextInteraction);
}

void dlgFileInfo::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // Closed is gone: the next listing makes a new window, even before this
  // one is deleted.
  if (e->isAccepted() && openWindow() == this) openWindow() = nullptr;
  ++fillGeneration_;
}

void dlgFileInfo::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!opened_) {
    opened_ = true;
    Event_Open();
  }
}

void dlgFileInfo::placeOverParent() {
  // The window the listing was asked from; without one, the file list.
  const QWidget* parent = parent_ && parent_ != this ? parent_.data() : nullptr;
  if (!parent && HasFileList() && FileList().isVisible()) parent = &FileList();
  if (!parent) return;
  QRect r(QPoint(), size());
  r.moveCenter(parent->geometry().center());
  setGeometry(r);
  keepOnScreen(*this, parent);
}

void dlgFileInfo::Event_Open() {
  placeOverParent();
  // Below the menu bar of the main display, whatever display it opens on.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const int availableTop = screen->availableGeometry().top();
  QRect frame = frameGeometry();
  if (frame.top() < availableTop) move(frame.left(), availableTop);
}

void dlgFileInfo::PushButton1_Action() {
  close();
  if (HasFileList()) FileList().ListBox1().setFocus();
}

void dlgFileInfo::fill(const std::string& text) {
  // A hostile file can give a listing of tens of megabytes: it goes in piece
  // by piece, with the event loop running in between, so the program keeps
  // answering. A newer listing or a close ends an unfinished one.
  const uint64_t generation = ++fillGeneration_;
  QPointer<dlgFileInfo> self(this);
  TextArea& area = EditField1();
  QTextCursor end(area.document());
  size_t at = 0;
  while (at < text.size()) {
    size_t n = std::min(fillPiece, text.size() - at);
    // Never split a UTF-8 character.
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromUtf8(text.data() + at, qsizetype(n)));
    at += n;
    if (at < text.size()) {
      DoEvents(1);
      if (!self || fillGeneration_ != generation) return;
    }
  }
  area.moveCursor(QTextCursor::Start);
}

dlgFileInfo& dlgFileInfo::instance() {
  if (!openWindow()) openWindow() = new dlgFileInfo();
  return *openWindow();
}

dlgFileInfo* dlgFileInfo::current() { return openWindow().data(); }

bool ShowHeaderListing(const std::string& path, bool quiet) {
  const headerlisting::Listing l = headerlisting::ShowDetailFileInfo(path);
  // A file that could not be read shows nothing; a path that names nothing
  // (a listed file deleted meanwhile) shows the empty listing.
  if (l.exists && !l.opened) return false;
  if (quiet) return l.result;
  dlgFileInfo& w = dlgFileInfo::instance();
  w.hide();
  w.StaticText1().setText(l.status());
  w.EditField1().clear();
  const QString title = QString::fromStdString(l.title).trimmed();
  if (!title.isEmpty()) w.setWindowTitle(title);
  w.show();
  w.raise();
  w.fill(l.text);
  return l.result;
}

}  // namespace tevral::gui
