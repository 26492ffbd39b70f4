/*
 * Loads pictures by name and keeps them in a cache shared by all callers. picture asks the cache
 * first, then load, which tries the override folder before the built-in resources, and render
 * turns the file found into a pixmap. Cache and folder sit in one static state without a lock.
 */
#include "gui/app/pictures.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <map>
#include <string>

// The resources live in a static library; registering them by hand keeps the
// linker from dropping them.
static void initPictureResources() {
  // The static makes the registration run once, however often load asks for it. The function
  // stands outside the namespace because Q_INIT_RESOURCE does not work inside one.
  static const bool done = [] {
    Q_INIT_RESOURCE(pictures);
    return true;
  }();
  (void)done;
}

namespace tevral::gui {

namespace {

struct PictureState {
  // std::less<> lets picture search with a string_view without building a std::string first.
  std::map<std::string, QPixmap, std::less<>> cache;
  QString folder;
};

PictureState& state() {
  static PictureState s;
  return s;
}

QPixmap render(const QString& file) {
  if (!QFileInfo::exists(file)) return {};
  if (!file.endsWith(".svg", Qt::CaseInsensitive)) return QPixmap(file);
  QSvgRenderer r(file);
  if (!r.isValid()) return {};
  QSize size = r.defaultSize();
  // An SVG is drawn at its own default size; without one there is nothing to size the pixmap by,
  // and the load counts as failed.
  if (size.isEmpty()) return {};
  QPixmap pm(size);
  // A new pixmap has undefined content, so parts the SVG leaves unpainted would show garbage
  // without this.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  r.render(&p);
  return pm;
}

QPixmap load(std::string_view name) {
  const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  // Names are looked up exactly as written, extension and letter case included.
  if (n.isEmpty() || n.contains('/') || n.contains('\\')) return {};
  const QString& folder = state().folder;
  if (!folder.isEmpty()) {
    // The SVG wins over a file with the bare name: "loop_e.bmp" tries "loop_e.bmp.svg" first and
    // then "loop_e.bmp".
    for (const QString& f : {folder + "/" + n + ".svg", folder + "/" + n}) {
      QPixmap pm = render(f);
      if (!pm.isNull()) return pm;
    }
  }
  initPictureResources();
  return render(":/pictures/" + n + ".svg");
}

}  // namespace

const std::array<std::string_view, kPictureCount>& pictureNames() {
  static const std::array<std::string_view, kPictureCount> names = {
    "einrastenmovetoloopstart.bmp",
    "zoombuttons_e_x_27x10",
    "loopx",
    "loops",
    "looppfeil",
    "rechts",
    "links",
    "linksrechts",
    "x4",
    "schloss",
    "einrastennull",
    "loopxfadelin",
    "loopxfadelog",
    "loopxfadelinx2",
    "xfadedisplay",
    "cutc",
    "cutf",
    "cutpfeil",
    "looponoff",
    "btnplay",
    "btnplaynoloop",
    "btnstop",
    "btnplayloop",
    "einrastenlevel",
    "matchend",
    "filenext",
    "fileprev",
    "theloopend",
    "loopmix",
    "undomix",
    "matchstartend",
    "logadd",
    "toolsnormalize",
    "toolsgainchange",
    "filerevert",
    "toolsdcoffset",
    "toolsinvert",
    "toolsswapchannels",
    "erroclipping",
    "toolslines4gain",
    "toolsdcdifference",
    "toolscheckwatermark",
    "toolscreatewatermark",
    "btnedit",
    "imagedovan",
    "loopverbinder",
    "toolslinesloop",
    "btninfodlgfileingo",
    "ctrlshift",
    "tevral_wav_2_64x64",
    "buffera_21px",
    "bufferb_21px",
    "bufferc_21px",
    "openthefile_28px",
    "savethefile_28px",
    "savethefileas_28px",
    "toolsgainmin3dB_38_18",
    "toolsgainpls3dB_38_18",
    "cmbfade",
    "fadelinear2",
    "fadelinear",
    "fadelinear_18x13",
    "fadelinear2_18x13",
    "btn_eins_10x10",
    "btn_minus_10x10",
    "btn_plus_10x10",
    "loopmove_plusnull_18x10",
    "loopmove_minusnull_18x10",
    "zoombuttons_e_10x10",
    "zoombuttons_s_10x10",
    "zoombuttons_f_c_27x10",
    "zoombuttons_s_e_27x10",
    "zoombuttons_s_x_27x10",
    "attention",
    "loop_e.bmp"};
  return names;
}

QPixmap picture(std::string_view name) {
  auto& cache = state().cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  QPixmap pm = load(name);
  if (!pm.isNull()) cache.emplace(std::string(name), pm);
  return pm;
}

// Pictures already cached keep coming from the cache, so call clearPictureCache as well when the
// new folder should apply to them.
void setPictureFolder(const QString& folder) { state().folder = folder; }

void clearPictureCache() { state().cache.clear(); }

}  // namespace tevral::gui
