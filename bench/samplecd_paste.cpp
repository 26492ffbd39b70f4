// A large paste into the Sample CD window's key list as Ctrl+V makes it: the
// clipboard read once, the text put in, the counter refreshed, and the
// window drawn after it. Key lists of 100 KB and 1 MB: keys on one line
// between blanks, one key a line, and keys run together without a blank
// (one word of the whole size, broken over its lines anywhere).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "gui/batch/samplecd_window.h"
#include "gui/controls/controls.h"

namespace {

QApplication& app() {
  static int argc = 1;
  static char arg0[] = "bench_samplecd_paste";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *a;
}

enum Shape { OneLine, KeyALine, NoBlank };

QString keyList(qsizetype bytes, Shape shape) {
  static const char* const keys[] = {"c4", "d#4", "60", "61", "f#3", "127", "a0", "b7"};
  const QLatin1String between(shape == OneLine ? " " : shape == KeyALine ? "\n" : "");
  QString text;
  text.reserve(bytes + 8);
  for (int i = 0; text.size() < bytes; ++i) {
    if (i > 0) text += between;
    text += QLatin1String(keys[i % 8]);
  }
  text.truncate(bytes);
  return text;
}

void PasteIntoKeyList(benchmark::State& state) {
  app();
  const QString text = keyList(state.range(0), Shape(state.range(1)));
  auto& window = tevral::gui::dlgSampleCD::Get();
  auto& keys = window.control<tevral::gui::TextArea>("EditField1");
  for (auto _ : state) {
    state.PauseTiming();
    keys.setText("");
    keys.setFocus();
    auto* source = new QMimeData;
    source->setText(text);
    QGuiApplication::clipboard()->setMimeData(source);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    tevral::gui::editText(keys, "paste");
    window.repaint();
    QCoreApplication::processEvents();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PasteIntoKeyList)
    ->ArgNames({"bytes", "shape"})
    ->ArgsProduct({{100 << 10, 1 << 20}, {OneLine, KeyALine, NoBlank}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
