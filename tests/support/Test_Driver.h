// Test_Driver.h: user input for tests, delivered as real mouse and key events to the widgets, so
// that it travels the same road as the user's: widget, notification, message map, handler.
//
// Windows are found by their dialog and control id. Everything runs on the calling thread;
// handlers run before these functions return, except commands queued by popup menus, which run
// at the next PumpEvents().
#ifndef ZELKORA_TESTS_SUPPORT_TEST_DRIVER_H
#define ZELKORA_TESTS_SUPPORT_TEST_DRIVER_H

#include "platform/CWnd.h"

class CRichEditCtrl;
class CTreeCtrl;

namespace test_driver {

enum Key { kEnter, kEscape, kF1, kAltSpace, kTab };

// Clicks the push button with the id (left press and release over it).
void PressButton(CWnd& dlg, int nID);
// Presses a key in the window that has the focus inside the dialog (the dialog itself when none).
void PressKey(CWnd& dlg, Key key);
// Presses a key at the keyboard: it goes where the user's key would, to the widget that has the
// application's focus (the active window when none has), whichever window that is.
void PressKeyAtFocus(Key key);
// Gives the control the focus and types the text at its caret, as the user would (or pastes it).
void TypeText(CWnd& dlg, int nID, LPCTSTR text);
// Gives the control the focus and types the text key by key: one key press and release for each
// character, carrying that character, as a keyboard (or an input method) delivers it.
void TypeKeys(CWnd& dlg, int nID, LPCTSTR text);
// Gives the control the focus, puts the text on the clipboard and pastes it with Ctrl+V.
void PasteText(CWnd& dlg, int nID, LPCTSTR text);
// Clicks the tab at index nItem of the tab control.
void ClickTab(CWnd& dlg, int nID, int nItem);
// Chooses entry nIndex of a combo box as the user would.
void ChooseComboItem(CWnd& dlg, int nID, int nIndex);
// Clicks a tree item with the left (bRight false) or right button.
void ClickTreeItem(CTreeCtrl& tree, HTREEITEM hItem, bool bRight);
// Sends a mouse message (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE)
// over the middle of character nIndex of a rich edit.
void MouseOnChar(CRichEditCtrl& edit, long nIndex, UINT msg);
// Right-clicks the dialog's background (opens its window menu).
void RightClickBackground(CWnd& dlg);
// Closes the window with its close box.
void CloseBox(CWnd& dlg);
// Handles queued events: commands of popup menus, deferred pane updates.
void PumpEvents();

// What the widget of a rich edit shows at a character, after pending updates are pushed.
struct ShownFormat {
  CString family;      // the installed face the widget draws with
  double points = 0;   // size in points
  COLORREF color = 0;  // text colour
  bool link = false;   // drawn and reacting as a link
  bool bold = false, italic = false, underline = false;
};
ShownFormat ShownFormatAt(CRichEditCtrl& edit, long nIndex);
// The text the widget of a rich edit shows, paragraphs joined by "\n".
CString ShownText(CRichEditCtrl& edit);
// True when the widget of a rich edit draws some of its text as selected (in the highlight
// colour); it does so only while it has the focus.
bool ShowsSelection(CRichEditCtrl& edit);
// True when the widget of a rich edit shows all of its text without scrolling either way.
bool ShowsAllWithoutScrolling(CRichEditCtrl& edit);
// The lightness (0 to 255) of the thumb of a control's horizontal scroll bar and of its trough
// beside the thumb, read from the drawn bar; both -1 when the bar is not shown.
struct ShownScrollBar {
  int thumb = -1;
  int trough = -1;
};
ShownScrollBar ShownHorizontalScrollBar(CWnd& wnd);
// True when the widget's font for the control resolves to a face that has glyphs for all of text.
bool CanRender(CWnd& wnd, LPCTSTR text);
// Saves a picture of the window as PNG; false when it cannot.
bool SaveScreenshot(CWnd& wnd, const char* path);

}  // namespace test_driver

#endif
