/*
 * Turns what Qt reports about the system into plain values and small actions for the windows.
 * Version text goes from QSysInfo through versionTextFrom, and screen sizes go from screenSizes
 * into the two maxima, so the parsing and the arithmetic work on whatever they are passed. A
 * sibling program is first resolved to an absolute path, then started with it.
 */
#include "platform/app_helpers.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>

namespace tevral::platform {

// "22.04" gives 22.4.0, and "6.8.0-45" gives 6.8.0 because the loop ends after three runs.
QString versionTextFrom(const QString& raw) {
  static const QRegularExpression digits("[0-9]+");
  qint64 parts[3] = {0, 0, 0};
  int i = 0;
  auto it = digits.globalMatch(raw);
  while (i < 3 && it.hasNext()) {
    bool ok = false;
    // A run of digits too long for qint64 counts as 0 but still takes its place among the three.
    qint64 v = it.next().captured(0).toLongLong(&ok);
    parts[i++] = ok ? v : 0;
  }
  return QString("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
}

QString osVersionText() {
  QString raw = QSysInfo::productVersion();
  if (raw == "unknown" || raw.isEmpty()) raw = QSysInfo::kernelVersion();
  return versionTextFrom(raw);
}

std::optional<QString> siblingApplication(const SettingsStore& store, std::string_view identifier) {
  if (identifier.empty()) return std::nullopt;
  auto path = store.get(settings_detail::lowerKey(identifier));
  if (!path || settings_detail::trim(*path).empty()) return std::nullopt;
  QFileInfo fi(QString::fromStdString(settings_detail::trim(*path)));
  if (!fi.exists() || !fi.isFile() || !fi.isExecutable()) return std::nullopt;
  return fi.absoluteFilePath();
}

bool launchSibling(const QString& program, const QString& path) {
  if (program.isEmpty()) return false;
  return QProcess::startDetached(program, {path});
}

void attachChildWindow(QWidget* parent, QWidget* child) {
  if (!parent || !child || parent == child) return;
  // winId() forces the native window into being; without it windowHandle() can be null and no link
  // would be made.
  parent->winId();
  child->winId();
  if (child->windowHandle() && parent->windowHandle())
    child->windowHandle()->setTransientParent(parent->windowHandle());
  child->setAttribute(Qt::WA_MacAlwaysShowToolWindow, true);
}

void detachChildWindow(QWidget* parent, QWidget* child) {
  if (!parent || !child) return;
  // A child that has since been attached to another parent keeps that link.
  if (child->windowHandle() && child->windowHandle()->transientParent() == parent->windowHandle())
    child->windowHandle()->setTransientParent(nullptr);
}

void fillGrid(QImage* picture, const QColor& colour) {
  if (!picture || picture->isNull()) return;
  const int h = picture->height(), w = picture->width();
  if (h < 1 || w < 1) return;
  // The rows are written as 32-bit QRgb values below, so a picture of another pixel format is
  // replaced by a converted one first.
  if (picture->format() != QImage::Format_ARGB32 && picture->format() != QImage::Format_ARGB32_Premultiplied)
    *picture = picture->convertToFormat(QImage::Format_ARGB32);
  const QRgb c = picture->format() == QImage::Format_ARGB32_Premultiplied ? qPremultiply(colour.rgba()) : colour.rgba();
  auto* row0 = reinterpret_cast<QRgb*>(picture->scanLine(0));
  for (int x = 0; x < w; x += 2) row0[x] = c;
  for (int y = 1; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture->scanLine(y));
    // With w = 5, even rows colour x = 0, 2, 4 and odd rows x = 1, 3.
    const int shift = (y % 2) ? 1 : 0;
    // Row 0 moved right by shift; only its coloured pixels land, so the
    // others keep what this row had.
    for (int x = 0; x + shift < w; x += 2) row[x + shift] = c;
  }
}

int64_t largestWidth(const QList<QSize>& screens) {
  int64_t m = 0;
  for (const QSize& s : screens) m = std::max<int64_t>(m, s.width());
  return m;
}

int64_t largestHeight(const QList<QSize>& screens) {
  int64_t m = 0;
  for (const QSize& s : screens) m = std::max<int64_t>(m, s.height());
  return m;
}

QList<QSize> screenSizes() {
  QList<QSize> out;
  // Without an application object the list stays empty, and both maxima are then 0.
  if (!qGuiApp) return out;
  for (QScreen* s : QGuiApplication::screens()) out.push_back(s->geometry().size());
  return out;
}

}  // namespace tevral::platform
