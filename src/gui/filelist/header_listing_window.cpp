#include "gui/filelist/header_listing_window.h"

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
#include "gui/controls/pump.h"
#include "gui/filelist/file_list_window.h"

namespace tevral::gui {

namespace {

constexpr Size kDesign{327, 442};
constexpr Rect kButton{258, 419, 69, 22};
constexpr Rect kText{0, 0, 327, 421};
constexpr Rect kLabel{0, 422, 253, 20};

QPointer<dlgFileInfo>& openWindow() {
  static QPointer<dlgFileInfo> w;
  return w;
}

void place(QWidget* w, Rect design, Size now, unsigned locks) {
  const Rect r = anchoredRect(design, kDesign, now, locks);
  w->setGeometry(r.left, r.top, r.width, r.height);
}

}  // namespace

dlgFileInfo::dlgFileInfo() : QWidget(nullptr, Qt::Dialog) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Header listing"));
  resize(kDesign.width, kDesign.height);
  setMinimumSize(327, 350);
  setMaximumSize(32000, 32000);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("PushButton1"));
  ok_->setDefault(true);
  ok_->setAutoDefault(true);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("EditField1"));
  // Texts from the file are shown as they are: never as markup or links.
  text_->setReadOnly(true);
  text_->setUndoRedoEnabled(false);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Long lines would make the whole text lay out anew; a line stays a line.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QPalette pal = text_->palette();
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Text, Qt::black);
  text_->setPalette(pal);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StaticText1"));
  status_->setTextFormat(Qt::PlainText);
  status_->setTextInteractionFlags(Qt::NoTextInteraction);
  QFont bold = status_->font();
  bold.setBold(true);
  status_->setFont(bold);
  status_->setStyleSheet(QStringLiteral("color: #FF0000"));

  setTabOrder(ok_, text_);
  QObject::connect(ok_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  place(ok_, kButton, kDesign, LockRight | LockBottom);
  place(text_, kText, kDesign, LockAll);
  place(status_, kLabel, kDesign, LockLeft | LockRight | LockBottom);
}

void dlgFileInfo::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const Size now{width(), height()};
  place(ok_, kButton, now, LockRight | LockBottom);
  place(text_, kText, now, LockAll);
  place(status_, kLabel, now, LockLeft | LockRight | LockBottom);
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

void dlgFileInfo::Event_Open() {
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
  QTextCursor end(text_->document());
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
  text_->moveCursor(QTextCursor::Start);
}

dlgFileInfo& dlgFileInfo::instance() {
  if (!openWindow()) openWindow() = new dlgFileInfo();
  return *openWindow();
}

dlgFileInfo* dlgFileInfo::current() { return openWindow().data(); }

bool ShowHeaderListing(const std::string& path, bool quiet) {
  const headerlisting::Listing l = headerlisting::ShowDetailFileInfo(path);
  if (!l.exists || !l.opened) return false;
  if (quiet) return l.result;
  dlgFileInfo& w = dlgFileInfo::instance();
  w.hide();
  w.StaticText1().setText(QString::fromStdString(l.status()));
  w.EditField1().clear();
  const QString title = QString::fromStdString(l.title).trimmed();
  if (!title.isEmpty()) w.setWindowTitle(title);
  w.show();
  w.raise();
  w.fill(l.text);
  return l.result;
}

}  // namespace tevral::gui
