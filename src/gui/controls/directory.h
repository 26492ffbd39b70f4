#pragma once
// The window's control directory: controls registered by name while they are
// built, the handler registry that maps "<control>_<Event>" to the window's
// methods, and the builder that ties rows, pictures and handlers together.

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <map>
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

class ControlDirectory {
 public:
  // Registers c under its name; a second control of the same name is refused.
  void add(Control* c);
  Control* find(std::string_view name) const;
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
// after it are not built. No handler runs during the build.
void buildControls(QWidget& window, ControlDirectory& dir, std::span<const ControlRow> rows,
                   const HandlerRegistry& handlers, const PictureSource& pictures);

}  // namespace tevral::gui
