#pragma once
// A fresh main window per test, with pictures drawn here and a scripted
// answer for every question the window asks.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/settings.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "gui/mainwindow/window1.h"
#include "qt_app.h"

namespace tevral::test {

// Named pictures for tests: one shared object per name, coloured by name.
inline QPixmap testPicture(std::string_view name) {
  static std::map<std::string, QPixmap, std::less<>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  QImage img(10, 10, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  const uint h = uint(std::hash<std::string_view>{}(name));
  const QColor c(int(h & 0xff), int((h >> 8) & 0xff), int((h >> 16) & 0xff));
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 8; ++x) img.setPixelColor(x, y, c);
  QPixmap p = QPixmap::fromImage(img);
  cache.emplace(std::string(name), p);
  return p;
}

// Little-endian PCM WAV with optional extra chunks after "data".
inline QByteArray wavBytes(int channels, int bits, int frames, int rate = 44100, const QByteArray& extra = {}) {
  auto u32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [](QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
  };
  const int bpf = channels * bits / 8;
  QByteArray data(frames * bpf, '\0');
  for (int i = 0; i < data.size(); ++i) data[i] = char((i * 7) & 0x7f);
  QByteArray out("RIFF");
  u32(out, 0);
  out.append("WAVE");
  out.append("fmt ");
  u32(out, 16);
  u16(out, 1);
  u16(out, quint16(channels));
  u32(out, quint32(rate));
  u32(out, quint32(rate * bpf));
  u16(out, quint16(bpf));
  u16(out, quint16(bits));
  out.append("data");
  u32(out, quint32(data.size()));
  out.append(data);
  if (data.size() % 2) out.append('\0');
  out.append(extra);
  const quint32 riff = quint32(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = char((riff >> (8 * i)) & 0xff);
  return out;
}

// A file's bytes as they are on disk; empty when it cannot be read.
inline QByteArray fileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The unity note, and loop start and inclusive end of the first loop, of
// the file's smpl chunk, read straight from the bytes.
struct FileLoop {
  bool found = false;
  quint32 start = 0, end = 0, playCount = 0, unityNote = 0;
};
inline FileLoop readSmplLoop(const std::string& path) {
  const QByteArray b = fileBytes(path);
  auto u32 = [&](qsizetype at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v |= quint32(quint8(b[at + i])) << (8 * i);
    return v;
  };
  qsizetype p = 12;
  while (p + 8 <= b.size()) {
    const QByteArray id = b.mid(p, 4);
    const quint32 size = u32(p + 4);
    if (id == "smpl" && size >= 36 + 24 && p + 8 + 36 + 24 <= b.size() && u32(p + 8 + 28) >= 1) {
      const qsizetype loop = p + 8 + 36;
      return {true, u32(loop + 8), u32(loop + 12), u32(loop + 20), u32(p + 8 + 12)};
    }
    p += 8 + size + (size & 1);
  }
  return {};
}

struct WindowTest {
  QTemporaryDir dir;
  std::unique_ptr<gui::Window1> w;
  std::vector<Question> questions;
  std::deque<Answer> answers;
  int quits = 0;

  WindowTest() {
    qtApp();
    ResetWindow1ForTests();
    wavedit::ResetModuleForTests();
    ::Window1::ResetSaveHooksForTests();
    ResetApp();
    gui::Window1::pictureSource() = testPicture;
    makeWindow();
  }
  // A new main window whose questions the test answers.
  void makeWindow() {
    w = std::make_unique<gui::Window1>();
    w->questionHandler = [this](const Question& q) {
      questions.push_back(q);
      if (answers.empty()) return Answer::Cancel;
      Answer a = answers.front();
      answers.pop_front();
      return a;
    };
    w->services.quit = [this] { ++quits; };
    // "CTRLO" would wait in a modal file dialog: tests choose nothing.
    w->services.chooseOpenFile = [] { return std::optional<std::string>(); };
  }
  ~WindowTest() {
    w.reset();
    ResetWindow1ForTests();
    wavedit::ResetModuleForTests();
  }
  std::string write(const QString& name, const QByteArray& bytes) {
    const QString p = dir.filePath(name);
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    return p.toStdString();
  }
};

}  // namespace tevral::test
