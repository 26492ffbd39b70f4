#pragma once
// The window's control directory: controls registered by name while they are
// built, the handler registry that maps "<control>_<Event>" to the window's
// methods, and the builder that ties rows, pictures and handlers together.

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/control_row.h"
#include "gui/controls/controls.h"

namespace tevral::gui {

// A failed construction step or a lookup of the wrong kind. The first one
// stops the construction of the window.
struct ControlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A control name that no window holds is a programming error. In strict mode
// it throws ControlError; otherwise it is logged once per name and the caller
// goes on with no control ("", false, 0). Debug builds start strict, release
// builds not; the tests switch strict mode on, so they fail loudly in both.
void unknownControl(std::string_view window, std::string_view name);
void setStrictControlNames(bool on);
bool strictControlNames();

class ControlDirectory {
 public:
  // Registers c under its name; a second control of the same name, or one
  // the window did not expect, is refused.
  void add(Control* c);
  // The control under name, or nullptr; never complains.
  Control* find(std::string_view name) const;
  // Like find, for names a program writes: a name that is neither built
  // nor expected goes to unknownControl().
  Control* lookup(std::string_view name) const;
  // Names of the window's tables that are not built yet (a batch still to
  // come): looking them up gives nullptr without a complaint. Once a window
  // has named its controls, add() refuses any other name.
  void expect(std::span<const std::string_view> names);
  bool holds(std::string_view name) const { return find(name) || expected_.count(name); }
  // Every name built or expected.
  std::vector<std::string> names() const;
  // What unknownControl() reports as the window.
  std::string windowName = "window";
  // Like an accessor: the control under name as T, or ControlError.
  template <class T>
  T& get(std::string_view name) const {
    Control* c = find(name);
    if (!c) throw ControlError("nil object: no control \"" + std::string(name) + "\"");
    auto* t = dynamic_cast<T*>(c);
    if (!t) throw ControlError("cast error: \"" + std::string(name) + "\" is a " + std::string(kindName(c->kind())));
    return *t;
  }
  // Creation order; parents come before their children.
  const std::vector<Control*>& all() const { return order_; }
  size_t size() const { return order_.size(); }

  // Design size of the window the rows were laid out for.
  Size windowDesign;

  // Applies every control's locks for the current sizes of their parents.
  void applyLocks() const;

 private:
  std::map<std::string, Control*, std::less<>> byName_;
  std::vector<Control*> order_;
  std::set<std::string, std::less<>> expected_;
};

class HandlerRegistry {
 public:
  // key: "<control>_<Event>", as the window names its methods.
  void on(std::string key, Handler h) { map_[std::move(key)] = std::move(h); }
  const Handler* find(std::string_view key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Handler, std::less<>> map_;
};

using PictureSource = std::function<QPixmap(std::string_view)>;

// Builds the rows into window, in order: create, register, picture, design
// values, then the events, each to the handler "<name>_<Event>". A row whose
// parent is not built yet, a duplicate name, an event the control cannot
// deliver or that has no handler stops the build with ControlError; the rows
// after it are not built. No handler runs during the build. Once all rows
// are built, the focus chain of the window follows the tab indices (within
// each parent, creation order among equals) and each control of the batch
// gets its Open event, in creation order.
void buildControls(QWidget& window, ControlDirectory& dir, std::span<const ControlRow> rows,
                   const HandlerRegistry& handlers, const PictureSource& pictures);

// Puts the focus chain of the directory's controls in tab-index order.
void applyTabOrder(const ControlDirectory& dir);

}  // namespace tevral::gui
