#pragma once
// Small platform services the application object offers to the windows.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>
#include <string_view>

#include "core/app/settings.h"

class QWidget;

namespace tevral::platform {

// The running system's version as "major.minor.bugfix"; a part that cannot
// be found is 0.
QString osVersionText();
// "major.minor.bugfix" from whatever version text the system reports: the
// first three runs of digits, missing ones 0, leading zeros dropped.
QString versionTextFrom(const QString& raw);

// A sibling application is found through a setting holding the path of its
// executable, stored under its identifier. None when the identifier is empty,
// nothing is stored, or the path is not an existing executable file.
std::optional<QString> siblingApplication(const SettingsStore& store, std::string_view identifier);
// Starts program with the one argument path, never through a shell.
bool launchSibling(const QString& program, const QString& path);

// Keeps child above parent and with it; the child stays visible when the
// program is in the background.
void attachChildWindow(QWidget* parent, QWidget* child);
void detachChildWindow(QWidget* parent, QWidget* child);

// One-pixel checkerboard: the pixel at (x, y) gets colour exactly when x + y
// is even; the others keep what they had. Nothing for a null or empty picture.
void fillGrid(QImage* picture, const QColor& colour);

// Largest full width and height over the given screen sizes (0 with none);
// they may come from different screens.
int64_t largestWidth(const QList<QSize>& screens);
int64_t largestHeight(const QList<QSize>& screens);
// The full sizes of the screens attached now (needs a QGuiApplication).
QList<QSize> screenSizes();

}  // namespace tevral::platform
