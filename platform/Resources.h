// Resources.h: the program's resources as tables: dialog templates, strings and icons by id.
//
// A dialog template lists the dialog's caption, size, font and controls in dialog units, as a
// resource script would. The layer turns a template into widgets when a dialog is created: one
// dialog unit is a quarter of the font's average character width across and an eighth of its
// height down (9-point SimSun: 6 x 12 pixels at 96 dpi, so 1.5 pixels each way; 8-point MS Shell
// Dlg: 6 x 13). The program registers its tables once before its first dialog.
#ifndef ZELKORA_PLATFORM_RESOURCES_H
#define ZELKORA_PLATFORM_RESOURCES_H

#include <vector>

#include "platform/Win_Types.h"

enum class ControlKind {
  Static,      // text label (SS_CENTER centres it)
  Icon,        // static showing an icon resource; text holds nothing, iconId the icon
  GroupBox,    // frame with a title
  PushButton,  // BS_DEFPUSHBUTTON marks the default button, BS_MULTILINE wraps the label
  Edit,        // ES_MULTILINE gives a multi-line edit; WS_HSCROLL a horizontal scroll bar
  RichEdit,    // rich edit with character formats; WS_HSCROLL turns word wrap off
  TabControl,  // tab strip with a frame; the pages' controls are the dialog's own
  TreeView,    // tree of text items
  ComboBox     // drop-down list (CBS_SORT keeps it sorted)
};

struct ControlTemplate {
  ControlKind kind;
  int id;               // -1 for a control nobody addresses
  const wchar_t* text;  // initial text or title
  int x, y, cx, cy;     // dialog units
  DWORD style;          // WS_VISIBLE and the kind's own bits
  UINT iconId = 0;      // ControlKind::Icon only
};

struct DialogTemplate {
  UINT id;
  const wchar_t* caption;
  int cx, cy;               // dialog units
  const wchar_t* fontFace;  // the Windows face name; the layer maps it to an installed face
  int fontPoints;
  DWORD style;                            // WS_SYSMENU, WS_MAXIMIZEBOX, WS_THICKFRAME, WS_VISIBLE
  std::vector<ControlTemplate> controls;  // in creation (and tab) order
};

// Registration keeps the pointer: the tables must live as long as the program.
void AfxRegisterDialogTemplate(const DialogTemplate* tmpl);
const DialogTemplate* AfxFindDialogTemplate(UINT id);
void AfxRegisterStringResource(UINT id, const wchar_t* text);
// Null when no string has the id.
const wchar_t* AfxFindStringResource(UINT id);
// An icon given as XPM rows (the classic text image format).
void AfxRegisterIconResource(UINT id, const char* const* xpm);
// Null when no icon has the id. The handle lives as long as the program.
HICON AfxFindIconResource(UINT id);

// Pixels of one dialog unit for a template's font, as x and y factors (pixels per 4 and per 8
// units).
void AfxDialogBaseUnits(const DialogTemplate& tmpl, int* baseX, int* baseY);

#endif
