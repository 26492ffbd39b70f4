#pragma once
// What a window built on the control layer needs, in one base: its control
// directory, its handler registry, the builder, and its entry in the window
// registry, through which the engine's seam reaches its controls by name
// ("dlgNewVennor.chkBoxReduceChunks"; a name without a window is Window1's).
//
// How to use it:
//
//   class dlgFoo : public QDialog, public ControlWindow {
//    public:
//     using ControlWindow::find;  // QWidget has a find(WId) of its own
//     dlgFoo() : QDialog(nullptr), ControlWindow("dlgFoo", *this) {
//       handlers().on("btnOK_Action", [this](const EventArgs&) { ...; return false; });
//       build(kRows0);   // one call per creation batch, handlers first
//       build(kRows1);
//     }
//   };
//
// The rows' rectangles are in the coordinates of the content area: the
// window itself, or the area below a menu bar given with setContentArea().
// Locks follow the content area's size. Handlers look controls up with
// control<T>("name") (the wrong kind or an unknown name throws) or find("name").

#include <QWidget>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/directory.h"

namespace tevral::gui {

class ControlWindow {
 public:
  ControlWindow(std::string name, QWidget& window);
  virtual ~ControlWindow();
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  const std::string& windowName() const { return name_; }
  ControlDirectory& directory() { return dir_; }
  const ControlDirectory& directory() const { return dir_; }
  HandlerRegistry& handlers() { return handlers_; }
  template <class T>
  T& control(std::string_view name) const { return dir_.get<T>(name); }
  // The control, or nullptr for a table's control not built yet; a name
  // that the window's tables do not hold fails as unknownControl() says.
  Control* find(std::string_view name) const { return dir_.lookup(name); }

  // Builds one batch of rows into the content area with the shared pictures.
  void build(std::span<const ControlRow> rows);

  // For a window of a fixed size, built into the window itself, that may be
  // taller than the screen: where the available height of the caller's
  // screen (the window's own without a caller) cannot hold the window and
  // the frame the caller has, the window takes that height. Its controls
  // then scroll in a page of their design size, and the controls named stay
  // in a band at the window's bottom, always in view. On that page the
  // wheel gives no control the focus, the wheel over a control without the
  // focus scrolls the page instead of changing the control, and a control
  // that takes the focus, however it came, is scrolled into view. Where the
  // window fits nothing changes.
  // Called once, after the last build().
  void scrollWhereTallerThanScreen(const QWidget* caller, std::span<const std::string_view> keptInView);

  // Where the builder and the looks of every window take named pictures from.
  static PictureSource& pictureSource();

 protected:
  // The widget that holds the controls, when it is not the window itself.
  void setContentArea(QWidget& area);
  QWidget& contentArea() const { return *content_; }

  ControlDirectory dir_;
  HandlerRegistry handlers_;

 private:
  std::string name_;
  QWidget* content_;
  QObject* lockWatch_ = nullptr;
};

// ---- placement ----

// A window's place when it opens from another: centred over that window's
// frame, then kept on screen (keepOnScreen). Without `over` the window is
// left where it is.
void placeOver(QWidget& window, const QWidget* over);

// Moves the window, frame included, just enough to lie inside the available
// area of the caller's screen (without a caller, of its own); a window
// larger than that area keeps its top-left corner inside.
void keepOnScreen(QWidget& window, const QWidget* caller);

// Shows a window that was hidden where it stood before. A window manager
// places a window shown again anew unless the program gave its position.
void showWhereItWas(QWidget& window);

// ---- the window registry ----

// The directory of the open window of that name, or nullptr.
ControlDirectory* openWindow(std::string_view windowName);

// A control by its seam name: "window.control", or "control" of
// defaultWindow. A window of the program that is not open gives nullptr;
// a control name that its tables do not hold fails as unknownControl()
// says, and so does a window name the program does not have.
Control* resolveControl(std::string_view id, std::string_view defaultWindow = "Window1");

// Control names of a window's tables, for checking names while it is closed.
// A window that has been open once is known without this.
void declareWindowControls(std::string_view windowName, std::span<const std::string_view> names);

}  // namespace tevral::gui
