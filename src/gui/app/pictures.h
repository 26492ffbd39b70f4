#pragma once
// The program's named pictures: our own artwork among the Qt resources,
// loaded by name on first use and shared by every user from then on.

#include <QPixmap>
#include <QString>
#include <array>
#include <string_view>

namespace tevral::gui {

inline constexpr size_t kPictureCount = 75;
// Every name a control or a view asks for, in a fixed order.
const std::array<std::string_view, kPictureCount>& pictureNames();

// The picture of that name, or a null pixmap when it cannot be loaded. A
// loaded picture is kept and every later request returns the same object
// (equal cacheKey); a failed load is tried again at the next request.
QPixmap picture(std::string_view name);

// A folder looked at before the built-in resources, "<name>.svg" or <name>
// itself; empty for none.
void setPictureFolder(const QString& folder);
// Forgets every loaded picture.
void clearPictureCache();

}  // namespace tevral::gui
