// Resources.cpp: the tables of dialog templates, strings and icons, looked up by id.
#include "platform/Resources.h"

#include <QPixmap>
#include <map>
#include <memory>

#include "platform/CWinApp.h"
#include "platform/Qt_Widgets.h"

namespace {
// Built on first use, so a registration made from another file's static initialiser still finds
// the map constructed.
std::map<UINT, const DialogTemplate*>& Templates() {
  static std::map<UINT, const DialogTemplate*> t;
  return t;
}
std::map<UINT, const wchar_t*>& Strings() {
  static std::map<UINT, const wchar_t*> s;
  return s;
}
struct IconEntry {
  const char* const* xpm = nullptr;
  std::unique_ptr<IconRecord> record;
};
// Kept for the whole process (pixmaps must not outlive the window system at exit).
std::map<UINT, IconEntry>& Icons() {
  static auto* i = new std::map<UINT, IconEntry>;
  return *i;
}
}  // namespace

void AfxRegisterDialogTemplate(const DialogTemplate* tmpl) {
  // A null template is ignored, and a second template with the same id replaces the first.
  if (tmpl) Templates()[tmpl->id] = tmpl;
}

const DialogTemplate* AfxFindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : it->second;
}

void AfxRegisterStringResource(UINT id, const wchar_t* text) { Strings()[id] = text; }

const wchar_t* AfxFindStringResource(UINT id) {
  auto it = Strings().find(id);
  return it == Strings().end() ? nullptr : it->second;
}

void AfxRegisterIconResource(UINT id, const char* const* xpm) {
  IconEntry& e = Icons()[id];
  e.xpm = xpm;
  // Dropping the cached record makes the next lookup build the pixmap from the new data.
  e.record.reset();
}

HICON AfxFindIconResource(UINT id) {
  auto it = Icons().find(id);
  if (it == Icons().end() || !it->second.xpm) return nullptr;
  // The pixmap is built only on the first lookup, after the window system exists; every later
  // lookup returns the same record.
  if (!it->second.record) {
    AfxEnsureWindowSystem();
    it->second.record.reset(new IconRecord{QPixmap(it->second.xpm)});
  }
  return it->second.record.get();
}

void AfxDialogBaseUnits(const DialogTemplate& tmpl, int* baseX, int* baseY) {
  // Average character width and height of the template's font at 96 dpi.
  QString face = ToQt(tmpl.fontFace);
  // A missing or non-positive size counts as 8 points.
  int points = tmpl.fontPoints > 0 ? tmpl.fontPoints : 8;
  int x = 6, y = 13;
  if (face.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0 ||
      face == QString::fromUtf16(u"宋体")) {
    // Integer division: a 9-point SimSun template gives 6 by 12.
    x = 6 * points / 9;
    y = 12 * points / 9;
  } else {
    // 8 points gives 6 by 13; 10 points gives 60/8 = 7 by 130/8 = 16.
    x = 6 * points / 8;
    y = 13 * points / 8;
  }
  *baseX = x > 0 ? x : 1;
  *baseY = y > 0 ? y : 1;
}
